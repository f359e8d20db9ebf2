-- Every function of every class of every script module (found at run time, so that a new class is
-- swept too) called with hostile arguments, on a live instance, on the class table and on forged
-- selves. A call may fail with a script error or do nothing; it must never crash the host or upset
-- the sanitizers.

-- Functions that give the script a reference it owns until it deletes or releases it: a blind call
-- leaks by design (new_local and the class call, collected with their values, are swept).
local owned = { new = true, copy = true, retain = true }

-- Calls that cannot be made blindly: they end the director or the process, or reach the network.
local skip = {
    ["CCDirector.end"] = "ends the director",
    ["CCDirector.endToLua"] = "ends the director",
    ["CCDirector.mainLoop"] = "runs a frame of the director the runner drives",
    ["engine::CCSceneEx.httpRequest"] = "a request to the network",
    ["GameNetClient.connectServer"] = "a connection to the network",
    ["WebSocket.create"] = "a connection to the network",
    ["WebSocket.createByAProtocol"] = "a connection to the network",
    ["WebSocket.createByProtocolArray"] = "a connection to the network",
}

local function forged(class)
    local value = newproxy(false)
    debug.setmetatable(value, class)
    return value
end

-- Every class table the modules registered: the registry maps each class table to its name.
local function classes()
    local registry = debug.getregistry()
    local found, seen = {}, {}
    for name, class in pairs(registry) do
        if type(name) == "string" and type(class) == "table" and registry[class] == name and not seen[class] then
            seen[class] = true
            table.insert(found, { name = name, class = class })
        end
    end
    table.sort(found, function(a, b) return a.name < b.name end)
    return found
end

-- A live instance of the class where one is made without arguments.
local function instance(entry)
    local create = rawget(entry.class, "create")
    if type(create) ~= "function" then
        return nil
    end
    local ok, value = pcall(create, entry.class)
    if ok and tolua.type(value) == entry.name then
        return value
    end
    return nil
end

-- The class whose instances stand in for a class that makes none itself: the first derived class
-- (a class table's metatable is its base's) that makes one, so that inherited functions meet the
-- objects that override them.
local function maker(entry, all)
    if instance(entry) then
        return entry
    end
    for _, other in ipairs(all) do
        local base = getmetatable(other.class)
        while base and base ~= entry.class do
            base = getmetatable(base)
        end
        if base and instance(other) then
            return other
        end
    end
    return nil
end

case("every function of every class survives hostile arguments and forged selves", function()
    local dead = CCNode:create()
    dead:retain()
    test.drainPool()
    dead:release()
    local live = CCNode:create()
    live:retain()
    local kinds = { false, 0, -1, 2 ^ 31, -2 ^ 31 - 1, 0 / 0, math.huge, -math.huge, 1e30, "", "x",
        string.rep("x", 5000), {}, function() end, forged(CCPoint), forged(CCNode), CCPoint(1, 2),
        CCSize(1e30, 1e30), live, dead, n = 21 } -- kinds[21] = nil
    local all = classes()
    local calls, functions = 0, 0
    for _, entry in ipairs(all) do
        local names = {}
        for name, fn in pairs(entry.class) do
            if type(fn) == "function" and not name:find("^[_%.]") and not owned[name] and
                not skip[entry.name .. "." .. name] then
                table.insert(names, name)
            end
        end
        table.sort(names)
        local made = #names > 0 and maker(entry, all)
        for _, name in ipairs(names) do
            local fn = entry.class[name]
            local selves = { entry.class, forged(entry.class), made and instance(made) }
            for i = 1, kinds.n do
                if type(kinds[i]) ~= "userdata" then -- no self at all
                    pcall(fn, kinds[i], kinds[i])
                end
            end
            for _, self in ipairs(selves) do
                pcall(fn, self)
                for i = 1, kinds.n do
                    local k = kinds[i]
                    pcall(fn, self, k)
                    pcall(fn, self, k, k)
                    pcall(fn, self, k, k, k)
                    calls = calls + 3
                end
            end
            functions = functions + 1
        end
        test.drainPool()
    end
    live:release()
    test.collect()
    check(#all > 300, "the classes of every module: " .. #all)
    check(functions > 2500, "their functions: " .. functions)
    check(calls > 300000, "calls: " .. calls)
end)
