-- The update road the game runs at each start: read the local manifest,
-- fetch the content server's, find the modules whose files differ, then for
-- each: download its archive, check the archive's MD5, unpack it, write the
-- module's entries into the local manifest; at the end restart the game into
-- what was unpacked. Any failure says so in one line and leaves the game as
-- it is; nothing waits for an answer that does not come.
local update = {}

-- Downloads land here, below the data folder, and go once used.
local FOLDER = "update/"

local function say(text)
  Util.Log("update: " .. text)
end

local function giveUp(why)
  say(why .. "; playing the current version")
end

local function count(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

-- A JSON object as a table; nil and the reason when the text is not one.
local function decode(text)
  local ok, result = pcall(LuaHelper.GetHashTable, text)
  if not ok then return nil, result end
  if type(result) ~= "table" then return nil, "no JSON object" end
  return result
end

local function drop(file)
  KX_API.DeleteFiles({ [file] = true })
end

-- The modules of the local manifest that the remote one has newer files
-- for, in name order, each with how many of its files changed.
local function stale(localManifest, remote)
  local names = {}
  for name, entries in pairs(localManifest) do
    if type(entries) == "table" and type(remote[name]) == "table" then names[#names + 1] = name end
  end
  table.sort(names)
  local todo = {}
  for _, name in ipairs(names) do
    local need = decode(KX_API.CheckNeedUpdateFiles(remote[name], name, "md5")) or {}
    local changed = count(need)
    if changed > 0 then todo[#todo + 1] = { name = name, changed = changed } end
  end
  return todo
end

-- Download, check, unpack and record one module; `done` runs only when all
-- of it succeeded.
local function updateModule(base, remote, module, done)
  local name = module.name
  local archive = remote.zips and remote.zips[name]
  if type(archive) ~= "table" or type(archive.md5) ~= "string" then
    return giveUp("the server lists no archive for the module " .. name)
  end
  local data = Util.GetDataPath()
  local file = FOLDER .. name .. ".zip"
  local received = 0
  local function progress(_, bytes)
    received = bytes
  end
  KX_API.DownLoad(base .. "/" .. name .. ".zip", file, progress, function(ok)
    if not ok then return giveUp("the download of " .. name .. ".zip failed") end
    say("downloaded " .. name .. ".zip (" .. math.floor(received) .. " bytes, " .. module.changed ..
        " changed file(s))")
    KX_API.CheckFileMD5(data .. file, archive.md5, function(equal)
      if not equal then
        drop(file)
        return giveUp(name .. ".zip does not match its MD5")
      end
      say(name .. ".zip matches its MD5")
      KX_API.UnpackFiles(data .. file, data, nil, function()
        drop(file)
        KX_API.UpdateConfigs(name, remote[name])
        say("unpacked " .. name .. ".zip; manifest updated")
        done()
      end, function(_, reason)
        drop(file)
        giveUp("unpacking " .. name .. ".zip failed (" .. tostring(reason) .. ")")
      end)
    end)
  end)
end

-- Runs the road for the game behaviour `game`; when modules were updated it
-- calls the game's Stop, if it has one, and restarts it.
function update.Run(game)
  local localManifest = KX_API.GetConfigsHt()
  local modules = 0
  for _, entries in pairs(localManifest) do
    if type(entries) == "table" then modules = modules + 1 end
  end
  say("local manifest read (" .. modules .. " module(s)); asking the content server")
  local base = Configs.CdnServer
  local copy = FOLDER .. "config.txt"
  KX_API.DownLoad(base .. "/config.txt", copy, nil, function(ok)
    if not ok then return giveUp("server not reachable or without a manifest") end
    local remote, why = decode(KX_API.GetFile(copy))
    drop(copy)
    if type(remote) ~= "table" then return giveUp("the server's manifest is not readable (" .. tostring(why) .. ")") end
    local todo = stale(localManifest, remote)
    if #todo == 0 then return say("every module is current") end
    local names = {}
    for i, module in ipairs(todo) do names[i] = module.name end
    say("newer files on the server for " .. table.concat(names, ", "))
    local function step(i)
      if i > #todo then
        say("restarting the game into the new version")
        if game.Stop then game.Stop() end
        return game.this:ReStart()
      end
      updateModule(base, remote, todo[i], function() step(i + 1) end)
    end
    step(1)
  end)
end

return update
