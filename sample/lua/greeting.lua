-- A second module of the sample game, loaded through require.
local greeting = {}

function greeting.Text()
  return "hello from the sample package"
end

return greeting
