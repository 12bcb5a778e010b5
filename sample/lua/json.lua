-- A small JSON reader for the manifests the game fetches: objects become
-- tables keyed by text, arrays lists, numbers numbers, null nil. A text that
-- is not JSON gives nil and the reason.
local json = {}

local escapes = { ['"'] = '"', ["\\"] = "\\", ["/"] = "/", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t" }

local function fail(at, what)
  error({ json = "at " .. at .. ": " .. what }, 0)
end

local function skip(text, at)
  return text:find("[^ \t\r\n]", at) or #text + 1
end

local value

local function text(s, at)
  local out, i = {}, at + 1
  while true do
    local c = s:sub(i, i)
    if c == "" then fail(at, "an unfinished text") end
    if c == '"' then return table.concat(out), i + 1 end
    if c == "\\" then
      local e = s:sub(i + 1, i + 1)
      if e == "u" then
        local hex = s:sub(i + 2, i + 5)
        if not hex:match("^%x%x%x%x$") then fail(i, "a bad \\u escape") end
        out[#out + 1] = utf8 and utf8.char(tonumber(hex, 16)) or "?"
        i = i + 6
      elseif escapes[e] then
        out[#out + 1] = escapes[e]
        i = i + 2
      else
        fail(i, "a bad escape")
      end
    else
      out[#out + 1] = c
      i = i + 1
    end
  end
end

local function list(s, at, close, item)
  local i = skip(s, at + 1)
  if s:sub(i, i) == close then return i + 1 end
  while true do
    i = item(skip(s, i))
    i = skip(s, i)
    local c = s:sub(i, i)
    if c == close then return i + 1 end
    if c ~= "," then fail(i, "a missing ',' or '" .. close .. "'") end
    i = i + 1
  end
end

value = function(s, at)
  local c = s:sub(at, at)
  if c == "{" then
    local object = {}
    local after = list(s, at, "}", function(i)
      if s:sub(i, i) ~= '"' then fail(i, "a key that is not a text") end
      local key, j = text(s, i)
      j = skip(s, j)
      if s:sub(j, j) ~= ":" then fail(j, "a missing ':'") end
      local v
      v, j = value(s, skip(s, j + 1))
      object[key] = v
      return j
    end)
    return object, after
  elseif c == "[" then
    local array = {}
    local after = list(s, at, "]", function(i)
      local v, j = value(s, i)
      array[#array + 1] = v
      return j
    end)
    return array, after
  elseif c == '"' then
    return text(s, at)
  end
  for word, v in pairs({ ["true"] = true, ["false"] = false }) do
    if s:sub(at, at + #word - 1) == word then return v, at + #word end
  end
  if s:sub(at, at + 3) == "null" then return nil, at + 4 end
  local number = s:match("^-?%d+%.?%d*[eE]?[-+]?%d*", at)
  if number and tonumber(number) then return tonumber(number), at + #number end
  fail(at, "an unexpected character")
end

function json.decode(s)
  if type(s) ~= "string" then return nil, "not a text" end
  local ok, result, after = pcall(value, s, skip(s, 1))
  if not ok then
    if type(result) == "table" and result.json then return nil, result.json end
    error(result, 0)
  end
  if skip(s, after) <= #s then return nil, "at " .. after .. ": text after the value" end
  return result
end

return json
