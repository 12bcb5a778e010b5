-- The sample game's entry script. It returns its behaviour table; the script
-- starter calls the table's Start once the Lua environment is up.
local greeting = require("greeting")
local update = require("update")

local Game = {}

local function hello(who)
  Util.Log("game: the bus says hello to " .. tostring(who))
end

-- The engine's own classes: the game finds the object it runs on and sets
-- its board out under it, one unit up and two along.
local function placeBoard()
  local manager = GameObject.Find("GameManager")
  if not manager then return nil end
  local board = GameObject("SampleBoard")
  board.transform:SetParent(manager.transform, false)
  board.transform.localPosition = Vector3.up + Vector3.right * 2
  Util.Log("game: " .. board.name .. " placed at " .. tostring(board.transform.position) .. " under " ..
    board.transform.parent.gameObject.name)
  return board
end

function Game.Start()
  Util.Log("game: started, " .. greeting.Text())
  API.AddListener2("game.hello", hello)
  API.Broadcast("game.hello", "the sample")
  Game.board = placeBoard()
  Game.timer = API.AddTimer(500, 1, function()
    Util.Log("game: the timer fired")
  end)
  -- A good start: the next start may use this tree without unpacking.
  ExternalInterface.refreshVerInfo()
  -- Then, as a real game does at each start, bring the modules up to date
  -- from the content server; when something new arrives the game restarts
  -- into it.
  update.Run(Game)
end

-- Before a restart: the bus and the timers outlive the Lua environment, so
-- the game takes back what it gave them.
function Game.Stop()
  API.RemoveListener2("game.hello", hello)
  if Game.timer then API.KillTimer(Game.timer) end
  if Game.board then GameObject.Destroy(Game.board) end
end

return Game
