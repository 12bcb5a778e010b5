-- The greeting as the sample update server serves it: a newer version of
-- the packaged module, which the game downloads and restarts into.
local greeting = {}

function greeting.Text()
  return "hello from the updated sample module"
end

return greeting
