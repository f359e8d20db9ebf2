-- Checks for the script tests. A failed check is recorded (with the case's name and the line of the
-- check) and the script goes on; the runner reports every recorded failure.

__test_failures = {}
local current_case = nil

local function where(level)
    local info = debug.getinfo(level + 1, "Sl")
    return info and (info.short_src .. ":" .. tostring(info.currentline)) or "?"
end

local function fail(level, message)
    local prefix = current_case and ("[" .. current_case .. "] ") or ""
    table.insert(__test_failures, prefix .. where(level + 1) .. ": " .. message)
end

local function show(v)
    if type(v) == "string" then
        return string.format("%q", v)
    end
    return tostring(v)
end

-- Runs fn as one named case; an error inside it is recorded and ends only that case.
function case(name, fn)
    current_case = name
    local ok, err = xpcall(fn, debug.traceback)
    if not ok then
        table.insert(__test_failures, "[" .. name .. "] " .. tostring(err))
    end
    current_case = nil
end

function check(condition, message)
    if not condition then
        fail(2, message or "check failed")
    end
    return condition
end

function check_eq(actual, expected, message)
    if actual ~= expected then
        fail(2, (message and (message .. ": ") or "") .. "got " .. show(actual) .. ", expected " .. show(expected))
        return false
    end
    return true
end

function check_near(actual, expected, tolerance, message)
    if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-6) then
        fail(2, (message and (message .. ": ") or "") .. "got " .. show(actual) .. ", expected " .. show(expected))
        return false
    end
    return true
end

-- Calls fn(...) in protected mode and checks that it raises exactly the expected message.
function check_error(expected, fn, ...)
    local ok, err = pcall(fn, ...)
    if ok then
        fail(2, "no error, expected " .. show(expected))
        return false
    end
    if err ~= expected then
        fail(2, "error " .. show(err) .. ", expected " .. show(expected))
        return false
    end
    return true
end

-- The message of a failed argument check, as the bindings raise it.
function argerr(fname, index, found, expected)
    return string.format("error in function '%s'.\n     argument #%d is '%s'; '%s' expected.\n",
        fname, index, found, expected)
end

-- The message of a failed variable assignment.
function varerr(found, expected)
    return string.format("invalid type in variable assignment.\n     value is '%s'; '%s' expected.\n", found, expected)
end

-- Calls every function of a class table (but those named in skip, and the internal ones) with each
-- pair of the given values after a fresh instance from make(), after the class table, and with no
-- self at all; none of the calls may crash. Returns how many pairs were tried.
function fuzz_class(class, make, values, skip)
    local count = 0
    for name, fn in pairs(class) do
        if type(fn) == "function" and not skip[name] and not name:find("^[_%.]") then
            for i = 1, #values + 1 do
                for j = 1, #values + 1 do
                    pcall(fn, make(), values[i], values[j])
                    pcall(fn, class, values[i], values[j])
                    pcall(fn, values[i], values[j])
                    count = count + 1
                end
            end
            test.drainPool()
        end
    end
    return count
end

-- How many script functions the script host holds as handlers.
function handler_references()
    local count = 0
    for _ in pairs(debug.getregistry()["toluafix_refid_function_mapping"]) do
        count = count + 1
    end
    return count
end

-- A node in a running scene; its actions run on test.tick.
function running_node()
    local scene = test.runningScene()
    local node = CCNode:create()
    scene:addChild(node)
    return node
end

-- Runs an action on a running node: the first tick only starts it, then one tick per step. Making a
-- running scene drains the autorelease pool, so the action is held meanwhile.
function run_action(action, node, ...)
    action:retain()
    node = node or running_node()
    node:runAction(action)
    action:release()
    test.tick(0)
    for _, dt in ipairs({ ... }) do
        test.tick(dt)
    end
    return node
end

-- The sample game's module scenes.<name>, loaded from the sample's own scripts with the sample's
-- built resources in the file utilities' search paths (the script calls test.resources() first, so
-- that they are put back); the sample modules it pulled in are forgotten again, so that another
-- script's load gets fresh ones.
function sample_module(name)
    local here = debug.getinfo(2, "S").source:match("^@(.*/)")
    local oldPath = package.path
    package.path = here .. "../../samples/wildmarch/?.lua;" .. package.path
    CCFileUtils:sharedFileUtils():addSearchPath(test.builtResources("sample"))
    local loaded = {}
    for key in pairs(package.loaded) do
        loaded[key] = true
    end
    local module = require("scenes." .. name)
    package.path = oldPath
    for key in pairs(package.loaded) do
        if not loaded[key] and key:find("^scenes%.") then
            package.loaded[key] = nil
        end
    end
    return module
end

-- The colour of the pixel at (x, y) of the last frame as "r,g,b", for comparing with a string.
function colour_at(x, y)
    local r, g, b = test.pixel(x, y)
    return string.format("%d,%d,%d", r, g, b)
end

-- Whether an engine object's script value was made inert (its object is gone).
function gone(value)
    local ok, err = pcall(value.retainCount, value)
    return not ok and err == "invalid 'self' in function 'retainCount'"
end
