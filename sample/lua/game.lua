-- The sample game's entry script. It returns its behaviour table; the script
-- starter calls the table's Start once the Lua environment is up.
local greeting = require("greeting")

local Game = {}

function Game.Start()
  Util.Log("game: started, " .. greeting.Text())
  API.AddListener2("game.hello", function(who)
    Util.Log("game: the bus says hello to " .. tostring(who))
  end)
  API.Broadcast("game.hello", "the sample")
  API.AddTimer(500, 1, function()
    Util.Log("game: the timer fired")
  end)
  -- A good start: the next start may use this tree without unpacking.
  ExternalInterface.refreshVerInfo()
end

return Game
