-- The sample game's entry script. It returns its behaviour table; the script
-- starter calls the table's Start once the Lua environment is up.
local greeting = require("greeting")
local update = require("update")

local Game = {}

local function hello(who)
  Util.Log("game: the bus says hello to " .. tostring(who))
end

-- The sound service gets its clips from the package's built-in sounds; the
-- background music starts once and plays on across restarts of the game.
local function startSound()
  local sounds = SoundsManager.instance
  local music = kx.musicManager
  if music then
    sounds.background = music:LoadAudioClip("Sounds/music")
    sounds.tap = music:LoadAudioClip("Sounds/tap")
  end
  local playing = SoundsManager.musicsource
  if not (playing and playing.isPlaying) then LuaHelper.SetBackGround(true) end
end

function Game.Start()
  Util.Log("game: started, " .. greeting.Text())
  API.AddListener2("game.hello", hello)
  API.Broadcast("game.hello", "the sample")
  startSound()
  Game.timer = API.AddTimer(500, 1, function()
    Util.Log("game: the timer fired")
    SoundsManager.Tap()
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
end

return Game
