-- What a script must not be able to do to the engine's memory, however it calls the bindings.

local notHeld = "CCObject retained by the script"

case("a script gives back only the references it took", function()
    local parent = running_node()
    local child = CCNode:create()
    parent:addChild(child)
    test.drainPool()
    check_eq(child:retainCount(), 1, "only the parent holds the child")
    check_error(argerr("release", 1, "CCNode", notHeld), child.release, child)
    check_error(argerr("autorelease", 1, "CCNode", notHeld), child.autorelease, child)
    child:retain()
    child:release()
    check_eq(child:retainCount(), 1)

    -- a second release in an exit handler would free the node while its parent still walks it
    local refused = nil
    local leaving = CCNode:create()
    leaving:retain()
    leaving:registerScriptHandler(function(event)
        if event == "exit" then
            leaving:release()
            refused = select(2, pcall(leaving.release, leaving))
        end
    end)
    parent:addChild(leaving)
    parent:removeChild(leaving, true)
    check_eq(refused, argerr("release", 1, "CCNode", notHeld))
    check_eq(parent:getChildrenCount(), 1)

    -- new, copies and what a container gives up without releasing are the script's to release
    local made = CCNodeRGBA:new()
    made:release()
    check_error("invalid 'self' in function 'getOpacity'", made.getOpacity, made)
    local copy = CCString:create("x"):copy()
    copy:release()
    local array = CCArray:create()
    local kept = CCString:create("kept")
    array:addObject(kept)
    array:removeObject(kept, false)
    array:removeObject(kept, false) -- no longer in the array: nothing more to give up
    kept:release()
    check_error(argerr("release", 1, "CCString", notHeld), kept.release, kept)
end)

case("a timer released in its own handler finishes its tick", function()
    local calls = 0
    local timer
    timer = CCTimer:timerWithScriptHandler(function()
        calls = calls + 1
        timer:release()
    end, 0.5)
    timer:retain()
    test.drainPool()
    timer:update(0) -- the first tick only starts the count
    timer:update(1)
    check_eq(calls, 1)
    check_error("invalid 'self' in function 'update'", timer.update, timer, 1)
end)

case("casts type only what a value really is", function()
    local p = CCPoint(1, 2)
    check_eq(tolua.cast(p, "CCRect"), nil, "a point is no rectangle")
    check_eq(tolua.cast(p, "CCSize"), nil)
    check(rawequal(tolua.cast(p, "CCPoint"), p))
    check_eq(tolua.cast(CCNode:create(), "CCPoint"), nil, "an engine object is no plain record")

    -- light user data: only an address the runtime already holds a value of that type for
    local holder = CCNode:create()
    holder:setUserData(CCNode:create())
    check_eq(tolua.cast(holder:getUserData(), "CCRect"), nil, "a node's address")
    holder:setUserData(p)
    check(rawequal(tolua.cast(holder:getUserData(), "CCPoint"), p), "the point's own value")
    check_eq(tolua.cast(holder:getUserData(), "CCSize"), nil)

    -- the address of a freed node
    holder:setUserData(CCNode:create())
    local address = holder:getUserData()
    holder:setUserData(nil)
    test.drainPool()
    check_eq(tolua.cast(address, "CCNode"), nil)
    check_eq(tolua.cast(address, "CCPoint"), nil)
end)

case("a value keeps its class whatever metatable a script gives it", function()
    local node = CCNode:create()
    local nodeClass = getmetatable(node)
    local p = CCPoint(1, 2)
    local pointClass = getmetatable(p)
    debug.setmetatable(p, nodeClass)
    check_error("invalid 'self' in function 'getPositionX'", p.getPositionX, p)
    check_error("invalid 'self' in function 'getPositionX'", CCNode.getPositionX, p)
    check_eq(tolua.cast(p, "CCNode"), nil)
    local parent = CCNode:create()
    parent:addChild(p) -- reaches the engine as null, which refuses it
    check_eq(parent:getChildrenCount(), 0)
    local array = CCArray:create()
    check_error(argerr("addObject", 2, "CCNode", "CCObject"), array.addObject, array, p)
    check_eq(array:count(), 0)
    debug.setmetatable(p, pointClass) -- its own collector frees it

    -- among engine classes: a sprite dressed as a label is no label
    local sprite = CCSprite:create()
    debug.setmetatable(sprite, getmetatable(CCLabelTTF:create("x", "DejaVu Sans", 12)))
    check_error("invalid 'self' in function 'setString'", sprite.setString, sprite, "text")

    -- a user datum of another kind
    local proxy = newproxy(false)
    debug.setmetatable(proxy, nodeClass)
    check_error("invalid 'self' in function 'getPositionX'", proxy.getPositionX, proxy)
    check_eq(tolua.cast(proxy, "CCNode"), nil)
    local file = io.tmpfile()
    local fileClass = getmetatable(file)
    debug.setmetatable(file, getmetatable(CCPoint(0, 0)))
    check_error("invalid 'self' in function 'equals'", CCPoint.equals, file, CCPoint(0, 0))
    debug.setmetatable(file, fileClass)
    file:close()
end)

case("a value passes only for what it is, whatever a script does to class tables and accessors", function()
    local parent = CCNode:create()
    local node = CCNode:create()
    local nodeClass = getmetatable(node)
    local pointClass = getmetatable(CCPoint(0, 0))
    local rectClass = getmetatable(CCRect(0, 0, 1, 1))
    local holder = CCNode:create()
    -- Some rows run frames, which drain the autorelease pool: the case's own objects stay.
    for _, object in ipairs({ parent, node, holder }) do
        object:retain()
    end
    holder:setUserData(node)
    local nodeAddress = holder:getUserData()
    local matrix = test.matrix(5)
    local rows = matrix.mat
    local rowsOwner = rawget(rows, ".self")

    -- checks of these classes have run; class tables keep names only
    node:setPosition(1, 2)
    parent:addChild(node)
    check(CCPoint(1, 2):equals(CCPoint(1, 2)))
    for _, class in ipairs({ nodeClass, pointClass, rectClass, getmetatable(CCSprite:create()) }) do
        for key in pairs(class) do
            check_eq(type(key), "string", "a key of a class table")
        end
        check_eq(rawget(class, "tolua_ubox"), nil, "a class table holds no box")
    end
    -- and nothing stored there under other keys makes a point pass for a node
    for key, value in pairs(nodeClass) do
        if type(key) ~= "string" then
            rawset(pointClass, key, value)
        end
    end
    local planted = { 1, -1, -0x40000000, -0x40000001, 2 ^ 40, true, nodeAddress, nodeClass }
    for _, key in ipairs(planted) do
        rawset(pointClass, key, {})
    end

    local function selfError(name)
        return "invalid 'self' in accessing variable '" .. name .. "'"
    end
    local collectPoint = rawget(pointClass, ".collector")
    local rowsOf = getmetatable(rows)
    local function addressOf(value)
        holder:setUserData(value)
        local address = holder:getUserData()
        holder:setUserData(node)
        return address
    end
    -- Runs fn with value stored as the class tables' "tolua_ubox" (by store, else rawset), then takes
    -- it out again.
    local function withBox(classes, value, fn, store)
        for _, class in ipairs(classes) do
            (store or rawset)(class, "tolua_ubox", value)
        end
        local ok, result = pcall(fn)
        for _, class in ipairs(classes) do
            rawset(class, "tolua_ubox", nil)
        end
        if not ok then
            error(result, 0)
        end
        return result
    end
    local function assign(t, k, v)
        t[k] = v
    end
    -- An engine object's rectangle read through its fields after the object went with its frame's
    -- pool: the values point into copies that the values of the rectangle share, not into the object
    -- or a newer one.
    local function insetsPastOwner(class, set, get)
        return function()
            local owner = class:create()
            owner[set](owner, CCRect(1, 2, 3, 4))
            local origin = owner[get](owner).origin
            local size = owner[get](owner).size
            local insets = owner[get](owner)
            owner = nil
            test.collect()
            test.frame(0)
            test.frame(0)
            local newer = class:create()
            newer[set](newer, CCRect(5, 6, 7, 8))
            origin.x = 12345
            size.height = 40
            return table.concat({ origin.x, insets.origin.x, origin.y, size.width, insets.size.height,
                newer[get](newer).origin.x }, " ")
        end
    end
    rawset(rows, ".self", nodeAddress)
    -- What each call ends in: its error, or what it returns once the values were left alone.
    local attempts = {
        { "a point as a node's self", argerr("setPosition", 1, "CCPoint", "CCNode"),
            CCNode.setPosition, CCPoint(1, 2), 5, 6 },
        { "a point as a child", argerr("addChild", 2, "CCPoint", "CCNode"), parent.addChild, parent, CCPoint(3, 4) },
        { "a rectangle's size written in a point", selfError("size"),
            rawget(rectClass, ".set").size, CCPoint(1, 2), CCSize(3, 4) },
        { "a rectangle's size read from a point", selfError("size"), rawget(rectClass, ".get").size, CCPoint(1, 2) },
        { "a point's x written in a node", selfError("x"), rawget(pointClass, ".set").x, node, 5 },
        { "a point's x read from a node", selfError("x"), rawget(pointClass, ".get").x, node },
        { "a point whose class has a rectangle as its base", selfError("size"), function()
            local base = getmetatable(pointClass)
            setmetatable(pointClass, rectClass)
            local p = CCPoint(1, 2)
            local ok, err = pcall(function() p.size = CCSize(3, 4) end)
            local read = select(2, pcall(function() return p.size end))
            setmetatable(pointClass, base)
            check_eq(read, selfError("size"), "read")
            error(err, 0)
        end },
        { "matrix rows whose table names a node", selfError("mat"), rowsOf.__index, rows, 0 },
        { "matrix rows written in a node", selfError("mat"), rowsOf.__newindex, rows, 0, 1 },
        { "matrix rows of a table of the script's", selfError("mat"), rowsOf.__index, {}, 0 },
        { "matrix rows of a number", selfError("mat"), rowsOf.__newindex, 7, 0, 1 },
        { "a point collected by a script, twice", selfError("x"), function()
            local p = CCPoint(1, 2)
            collectPoint(p)
            collectPoint(p)
            return p.x
        end },
        { "a rectangle given to the point's collector, and a point to the rectangle's", 1, function()
            local r = CCRect(1, 2, 3, 4)
            collectPoint(r)
            rawget(rectClass, ".collector")(CCPoint(5, 6))
            return r.origin.x
        end },
        { "a rectangle's own point given to the collector", 1, function()
            local r = CCRect(1, 2, 3, 4)
            collectPoint(r.origin)
            return r.origin.x
        end },
        { "a rectangle's point kept past the rectangle", 1, function()
            local origin = CCRect(1, 2, 3, 4).origin
            test.collect()
            return origin.x
        end },
        { "a rectangle's size once a script collected the rectangle", selfError("width"), function()
            local r = CCRect(1, 2, 3, 4)
            local size = r.size
            rawget(rectClass, ".collector")(r)
            return size.width
        end },
        { "a quad's corner colour once a script collected the quad", selfError("r"), function()
            local quad = ccV3F_C4B_T2F_Quad()
            local colour = quad.tl.colors
            rawget(getmetatable(quad), ".collector")(quad)
            return colour.r
        end },
        { "a quad's corner colour kept past the quad and the corner", 7, function()
            local quad = ccV3F_C4B_T2F_Quad()
            quad.tl.colors.r = 7
            local colour = quad.tl.colors
            quad = nil
            test.collect()
            test.collect()
            return colour.r
        end },
        { "a quad's corner and its colour kept past the quad", "9 9 0.5", function()
            local quad = ccV3F_C4B_T2F_Quad()
            local corner = quad.tl
            local colour = corner.colors
            quad = nil
            test.collect()
            corner.colors.r = 9
            local texture = corner.texCoords
            texture.u = 0.5
            local seen = corner.colors.r
            corner = nil
            test.collect()
            test.collect()
            return seen .. " " .. colour.r .. " " .. texture.u
        end },
        { "a layout's cap insets read through fields past the layout", "12345 12345 2 3 40 5",
            insetsPastOwner(Layout, "setBackGroundImageCapInsets", "getBackGroundImageCapInsets") },
        { "a button's cap insets read through fields past the button", "12345 12345 2 3 40 5",
            insetsPastOwner(Button, "setCapInsetsNormalRenderer", "getCapInsetNormalRenderer") },
        { "ownership of a rectangle's size", "false 3", function()
            local r = CCRect(1, 2, 3, 4)
            local owned = tolua.takeownership(r.size)
            test.collect()
            return tostring(owned) .. " " .. r.size.width
        end },
        { "ownership of a record native code keeps", false, tolua.takeownership, test.constPoint(1, 2) },
        { "a colour planted for a rectangle's address, pushed as its origin", "CCPoint ccColor3B 1 " .. 2 ^ 100, function()
            local r, c = CCRect(1, 2, 3, 4), ccc3(1, 2, 3)
            return withBox({ pointClass, CCPoint }, { [addressOf(r)] = c, [addressOf(c)] = c }, function()
                local o = r.origin
                o.x = 2 ^ 100
                o.y = 2 ^ 101
                return tolua.type(o) .. " " .. tolua.type(c) .. " " .. c.r .. " " .. r.origin.x
            end)
        end },
        { "a colour planted for a parent's address, pushed as a method's result", "CCNode 5", function()
            local parent, child, c = CCNode:create(), CCNode:create(), ccc3(1, 2, 3)
            parent:addChild(child)
            return withBox({ nodeClass, CCNode, CCObject }, { [addressOf(parent)] = c }, function()
                local found = child:getParent()
                check(rawequal(found, parent), "the parent's own value")
                found:setPosition(5, 6)
                return tolua.type(found) .. " " .. parent:getPositionX()
            end)
        end },
        { "a colour planted for a point's and a rectangle's addresses, cast to", "true ccColor3B nil nil", function()
            local p, r, c = CCPoint(1, 2), CCRect(1, 2, 3, 4), ccc3(1, 2, 3)
            local address = addressOf(r)
            return withBox({ pointClass, getmetatable(c) }, { [addressOf(p)] = c, [address] = c }, function()
                local cast = tolua.cast(p, "CCPoint")
                return tostring(rawequal(cast, p)) .. " " .. tolua.type(c) .. " " ..
                    tostring(tolua.cast(address, "CCPoint")) .. " " .. tostring(tolua.cast(address, "ccColor3B"))
            end)
        end },
        { "a colour planted for the address an array's table names", 5, function()
            local c = ccc3(1, 2, 3)
            rawset(rows, ".self", rowsOwner)
            return withBox({ getmetatable(matrix) }, { [rowsOwner] = c }, function()
                return rowsOf.__index(rows, 0)
            end)
        end },
        { "a sprite cast to a type without a class, once the sprite is freed", "true nil", function()
            local sprite = CCSprite:create()
            local cast = tolua.cast(sprite, "CCTextureProtocol")
            local before = tostring(cast ~= nil)
            test.drainPool()
            check(gone(sprite), "freed")
            return before .. " " .. tostring(tolua.cast(cast, "CCTextureProtocol"))
        end },
        { "a number as the boxes of the node classes", "CCNode", function()
            return withBox({ nodeClass, CCNode, CCObject }, 42, function()
                return tolua.type(CCNode:create()) -- made, then pushed
            end)
        end },
        { "a number assigned to the node class's box", "CCNode", function()
            return withBox({ CCNode }, 42, function()
                return tolua.type(CCNode:create())
            end, assign)
        end },
        { "a text as the point class's box", 2, function()
            return withBox({ CCPoint }, "x", function()
                return CCPoint(1, 2).y + CCRect(1, 2, 3, 4).origin.x - 1
            end)
        end },
        { "a socket collected by a script, twice", -1, function()
            local socket = WebSocket:create("ws://127.0.0.1:9")
            local collect = rawget(getmetatable(socket), ".collector")
            collect(socket)
            collect(socket)
            return socket:getReadyState()
        end },
    }
    for _, attempt in ipairs(attempts) do
        local _, outcome = pcall(unpack(attempt, 3))
        check_eq(outcome, attempt[2], attempt[1])
        test.collect()
    end

    for _, key in ipairs(planted) do
        rawset(pointClass, key, nil)
    end
    rawset(rows, ".self", rowsOwner)
    matrix.mat[3] = 2
    check_eq(matrix.mat[3], 2, "the rows of the matrix itself")
    for _, object in ipairs({ parent, node, holder }) do
        object:release()
    end
end)

case("a record read through its fields goes in the collection that frees it otherwise, or the next", function()
    -- How many full collections the record that make returns takes to go.
    local function collectionsToGo(make)
        local weak = setmetatable({}, { __mode = "v" })
        weak[1] = make()
        for count = 1, 10 do
            collectgarbage()
            if weak[1] == nil then
                return count
            end
        end
        return math.huge
    end
    local unread = collectionsToGo(function() return CCRect(1, 2, 3, 4) end)
    local node = CCNode:create()
    node:setContentSize(CCSize(5, 6))
    local kept = {}
    local records = {
        { "a rectangle whose point was read", function()
            local r = CCRect(1, 2, 3, 4)
            return r, r.origin.x
        end },
        { "a rectangle whose point is held elsewhere", function()
            local r = CCRect(1, 2, 3, 4)
            kept.origin = r.origin
            return r
        end },
        { "a rectangle holding its own size", function()
            local r = CCRect(1, 2, 3, 4)
            r.own = r.size
            return r
        end },
        { "a quad whose corner colour was read", function()
            local q = ccV3F_C4B_T2F_Quad()
            return q, q.tl.colors.r
        end },
        { "a node's bounding box whose size was read", function()
            local box = node:boundingBox()
            return box, box.size.width
        end },
    }
    for _, record in ipairs(records) do
        local count = collectionsToGo(record[2])
        check(count <= unread + 1, record[1] .. ": " .. count .. " collections, " .. unread .. " unread")
    end
    check_eq(kept.origin.x, 1, "the point held elsewhere")
end)

case("label boxes of any size", function()
    for _, size in ipairs({ 1e30, -1e30, 0 / 0, math.huge }) do
        local boxed = CCLabelTTF:create("Hi", "DejaVu Sans", 12, CCSize(size, size), 0)
        check(boxed ~= nil, "a label whatever its box")
        local label = CCLabelTTF:create("Hi", "DejaVu Sans", 12)
        label:setDimensions(CCSize(size, 20))
        label:setDimensions(CCSize(20, size))
        local field = CCTextFieldTTF:textFieldWithPlaceHolder("Hi", CCSize(size, size), 2, "DejaVu Sans", 12)
        check(field ~= nil)
    end
end)

case("handlers nested without end are cut off and reported once", function()
    local reports = {}
    local saved = __G__TRACKBACK__
    __G__TRACKBACK__ = function(message)
        table.insert(reports, tostring(message))
        return message
    end
    local deepest, resumed = 0, 0
    local function grow(parent, depth)
        local child = CCNode:create()
        child:registerScriptHandler(function(event)
            if event == "enter" then
                deepest = math.max(deepest, depth)
                grow(child, depth + 1)
                resumed = resumed + 1 -- only where nothing was cut off below
            end
        end)
        parent:addChild(child)
    end
    local root = running_node()
    grow(root, 1)
    __G__TRACKBACK__ = saved
    check_eq(#reports, 1)
    check_eq(reports[1], "script calls nested deeper than 40")
    check_eq(deepest, 40)
    check_eq(resumed, 0, "every nested handler was unwound")

    -- handlers run again afterwards
    local entered = false
    local again = CCNode:create()
    again:registerScriptHandler(function(event) entered = entered or event == "enter" end)
    root:addChild(again)
    check(entered, "a later handler runs")
    root:removeFromParentAndCleanup(true)
end)

case("time scales and long repeats keep frames short", function()
    local s = CCNode:create():getScheduler()
    for _, scale in ipairs({ 0 / 0, math.huge, -math.huge, 1e30, -1 }) do
        s:setTimeScale(scale)
        check_eq(s:getTimeScale(), 1, "refused: " .. tostring(scale))
    end
    s:setTimeScale(1000)
    check_eq(s:getTimeScale(), 1000)
    s:setTimeScale(1)

    local node = running_node()
    local rounds = CCRepeat:create(CCMoveBy:create(1, ccp(1, 0)), 1e9)
    node:runAction(rounds)
    test.tick(0)
    test.tick(1e30)
    check_eq(node:getPositionX(), 10000, "one tick finishes a bounded number of rounds")
    test.tick(1e30)
    check_eq(node:getPositionX(), 20000, "the rest follow on later ticks")
    node:stopAllActions()

    node:runAction(CCRepeat:create(CCMoveBy:create(1, ccp(1, 0)), 3))
    test.tick(0)
    test.tick(10)
    check_eq(node:numberOfRunningActions(), 0, "a short repeat still ends in one long tick")
end)

-- A user datum that only claims a class: its metatable is the class's, its contents nothing.
local function claims(class)
    local value = newproxy(false)
    debug.setmetatable(value, class)
    return value
end

case("a value that only claims a structure type is refused wherever one is read", function()
    local node = CCNode:create()
    local sprite = CCSprite:create()
    local widget = Widget:create()
    local cases = {
        -- by value and by reference, in the engine and the editor-file modules
        { node, "setPosition", 2, CCPoint, "CCPoint" },
        { node, "setContentSize", 2, CCSize, "const CCSize" },
        { sprite, "setColor", 2, ccColor3B, "ccColor3B" },
        { sprite, "setBlendFunc", 2, ccBlendFunc, "ccBlendFunc" },
        { widget, "setSize", 2, CCSize, "const CCSize" },
        { widget, "setColor", 2, ccColor3B, "const ccColor3B" },
        { CCParticleSystemQuad:create(), "setBlendFunc", 2, ccBlendFunc, "ccBlendFunc" },
        { CCParticleBatchNode:create("missing.png", 1) or CCParticleBatchNode:new_local(), "setBlendFunc", 2,
            ccBlendFunc, "ccBlendFunc" },
        { CCArmature:create(), "setBlendFunc", 2, ccBlendFunc, "ccBlendFunc" },
        { CCPoint(1, 2), "equals", 2, CCPoint, "const CCPoint" },
    }
    for _, c in ipairs(cases) do
        local object, name, index, class, expected = c[1], c[2], c[3], c[4], c[5]
        check_error(argerr(name, index, tolua.type(claims(class)), expected), object[name], object, claims(class))
    end
    check_error(argerr("ccpNeg", 1, "CCPoint", "const CCPoint"), ccpNeg, claims(CCPoint))
    check_error(argerr("create", 2, "CCSize", "CCSize"), CCTableView.create, CCTableView, claims(CCSize))
    local rect = CCRect(1, 2, 3, 4)
    check_error(varerr("CCPoint", "CCPoint"), function() rect.origin = claims(CCPoint) end)
    check_eq(rect.origin.x, 1)

    -- real values go through as before
    node:setPosition(CCPoint(3, 4))
    check_eq(node:getPositionY(), 4)
    sprite:setColor(ccc3(1, 2, 3))
    check_eq(sprite:getColor().g, 2)
    rect.origin = CCPoint(7, 8)
    check_eq(rect.origin.y, 8)
end)

case("hand-written node-graph functions check self as generated ones do", function()
    local p = CCPoint(1, 2)
    local pointClass = getmetatable(p)
    debug.setmetatable(p, CCBReader)
    check_error("invalid 'self' in function 'readUTF8'", CCBReader.readUTF8, p)
    check_error("invalid 'self' in function 'load'", CCBReader.load, p, "x.ccbi")
    debug.setmetatable(p, CCBAnimationManager)
    check_error("invalid 'self' in function 'setAnimationCompletedCallback'",
        CCBAnimationManager.setAnimationCompletedCallback, p, function() end)
    debug.setmetatable(p, pointClass)
    check_error("invalid 'self' in function 'readUTF8'", CCBReader.readUTF8, claims(CCBReader))
    check_eq(CCBProxy:create():createCCBReader():readUTF8(), nil, "a real reader with nothing to read")
end)

case("a cast to a type the host does not know gives nil", function()
    local holder = CCNode:create()
    holder:setUserData(CCPoint(1, 2))
    check_eq(tolua.cast(holder:getUserData(), "NoSuchType"), nil)
    check_eq(tolua.cast(holder, "NoSuchType"), nil)
    check_eq(tolua.cast(holder, nil), nil)
    check_eq(tolua.cast(holder, 12), nil)
    check(rawequal(tolua.cast(holder, "CCNode"), holder), "a known type as before")
end)

-- True when every call through the value is refused (its object is gone, or it has no methods).
local function refused(value)
    return not pcall(function() return value:retainCount() end)
end

-- A finalizer that runs at every allocation a collection step follows, calling fn each time once gate.on
-- is set (setting it allocates nothing), until fn returns true. Returns the function that ends it.
-- makeProxy is newproxy unless given (test.unprotectedProxy: an error fn raises leaves the step).
local function onEveryStep(gate, fn, makeProxy)
    makeProxy = makeProxy or newproxy
    local done = false
    local function arm()
        local proxy = makeProxy(true)
        getmetatable(proxy).__gc = function()
            if not done then
                if gate.on then
                    done = fn() == true
                end
                arm()
            end
        end
    end
    collectgarbage("setpause", 0)
    collectgarbage("setstepmul", 1000000)
    collectgarbage()
    -- Armed in a coroutine that ends: a proxy left in a live frame's slot would stay reachable.
    coroutine.wrap(arm)()
    return function()
        done = true
        gate.on = false
        collectgarbage("setpause", 200)
        collectgarbage("setstepmul", 200)
        collectgarbage()
    end
end

case("no script code runs while an object's end or a push is half done", function()
    -- Each shape runs once for every allocation its call makes: the finalizer acts at the k-th one.
    local function sweep(shape)
        for k = 1, 12 do
            local gate = { on = false }
            local calls = 0
            local act = shape.prepare()
            local stop = onEveryStep(gate, function()
                calls = calls + 1
                if calls == k then
                    return act()
                end
            end)
            gate.on = true
            local ok, result = pcall(shape.call)
            stop()
            -- Past the call's last allocation the finalizer no longer acts within it.
            if calls < k then
                check(k > 1, "the finalizer ran within the call")
                shape.cleanUp()
                return
            end
            shape.check(ok, result, k)
        end
    end

    -- an object's end: a finalizer reaching the dying object through its value is refused, and an
    -- error it raises goes no further than the release
    for _, make in ipairs({ function() return Widget:create() end, function() return CCNode:create() end }) do
        for _, raise in ipairs({ false, true }) do
            local victim
            sweep({
                prepare = function()
                    victim = make()
                    victim:retain()
                    test.drainPool()
                    return function()
                        pcall(function()
                            victim:retain()
                            victim:release()
                        end)
                        if raise and gone(victim) then
                            error("raised by a finalizer")
                        end
                    end
                end,
                call = function() victim:release() end,
                cleanUp = function() end,
                check = function(ok, result, k)
                    check(gone(victim), tolua.type(victim) .. ": freed once, at allocation " .. k)
                end,
            })
        end
    end

    -- a push: the parent's last holder goes while its children's array is pushed
    local parent
    sweep({
        prepare = function()
            parent = CCNode:create()
            parent:addChild(CCNode:create())
            parent:retain()
            test.drainPool()
            return function()
                parent:release()
                return true
            end
        end,
        call = function() return parent:getChildren() end,
        cleanUp = function() parent:release() end,
        check = function(ok, children, k)
            test.drainPool()
            check(gone(parent), "at allocation " .. k)
            check(not ok or refused(children), "the array went with its parent, at allocation " .. k)
        end,
    })

    -- a field of a record whose collector a finalizer calls while the field is pushed
    local record
    sweep({
        prepare = function()
            record = CCRect(1, 2, 3, 4)
            local collector = getmetatable(record).__gc
            return function()
                collector(record)
                return true
            end
        end,
        call = function() return record.origin end,
        cleanUp = function() end,
        check = function(ok, origin, k)
            check(not ok or not pcall(function() return origin.x end), "the field went with its record, at " .. k)
        end,
    })

    -- an argument check: an instance table's fields are read raw, never through its metatable
    local owner = CCNode:create()
    owner:retain()
    test.drainPool()
    local asked = false
    local instance = setmetatable({}, { __index = function(_, key)
        asked = true
        owner:release()
        return CCNode:create()
    end })
    check(not pcall(owner.addChild, owner, instance), "a table without an instance is no node")
    check(not asked, "its metatable was not asked")
    check_eq(owner:retainCount(), 1)
    owner:release()
end)

test.resources()
for _, name in ipairs({ "track.png", "progress.png", "thumb.png" }) do
    test.writePNG(name, 16, 16, string.rep("\255", 4 * 16 * 16))
end

case("an engine object has one value whatever class pushes it, and its end reaches it", function()
    test.openGL()
    CCFileUtils:sharedFileUtils():addSearchPath(test.builtResources("extensions"))
    -- classes a script can disown: the family comes from the registered bases, not the class table
    for _, class in ipairs({ CCBProxy, CCBReader, CCString }) do
        local make = {
            [CCBProxy] = function() return CCBProxy:create() end,
            [CCBReader] = function() return CCBProxy:create():createCCBReader() end,
            [CCString] = function() return CCString:create("x") end,
        }
        local classMeta = getmetatable(class)
        setmetatable(class, nil)
        local object = make[class]()
        local array = CCArray:create()
        array:addObject(object)
        local again = array:objectAtIndex(0)
        setmetatable(class, classMeta)
        check(rawequal(again, object), tolua.type(object) .. ": one value")
        test.drainPool()
        check(refused(again) and refused(object), tolua.type(object) .. ": refused once freed")
    end

    -- classes registered without a class table of their own, or below one, pushed as bases too
    local rows = {
        { "hue part", function(p) return p:getHuePicker() end, function() return CCControlColourPicker:create() end },
        { "colour part", function(p) return p:getcolourPicker() end, function() return CCControlColourPicker:create() end },
        { "grid", function(a) return a:getGrid() end, function() return CCShaky3D:create(1, CCSize(2, 2), 1, false) end },
        { "armature player", function(a) return a:getAnimation() end, function() return CCArmature:create() end },
        { "tween", function(b) return b:getTween() end, function() return CCBone:create("b") end },
    }
    for _, row in ipairs(rows) do
        local name, part, make = row[1], row[2], row[3]
        local holder = make()
        local value = part(holder)
        check(value ~= nil, name)
        local asObject = tolua.cast(value, "CCObject")
        check(rawequal(asObject, value), name .. ": the cast to the root keeps the value")
        local seen = {}
        if holder.getChildren and holder:getChildren() then
            local children = holder:getChildren()
            for i = 0, children:count() - 1 do
                local child = children:objectAtIndex(i)
                seen[#seen + 1] = child
                if child.getTag then
                    seen[#seen + 1] = holder:getChildByTag(child:getTag())
                end
            end
        end
        test.drainPool()
        check(refused(asObject) and tolua.cast(value, "CCObject") == nil, name .. ": refused once freed")
        for _, child in ipairs(seen) do
            check(refused(child), name .. ": every child value refused once freed")
        end
    end
end)

case("a touch or node the function reads is never nil or forged", function()
    local touchers = {
        CCControlButton:create("x", "Arial", 12),
        CCControlColourPicker:create(),
        CCControlPotentiometer:create("track.png", "progress.png", "thumb.png"),
        CCControlSlider:create("track.png", "progress.png", "thumb.png"),
        CCEditBox:create(CCSize(40, 20), CCScale9Sprite:create("track.png")),
    }
    for _, control in ipairs(touchers) do
        local class = tolua.type(control)
        for _, name in ipairs({ "isTouchInside", "getTouchLocation" }) do
            check_error(argerr(name, 2, "nil", "value"), control[name], control, nil)
            check_error(argerr(name, 2, "CCTouch", "CCTouch"), control[name], control, claims(CCTouch))
        end
        for _, name in ipairs({ "ccTouchBegan", "ccTouchMoved", "ccTouchEnded" }) do
            if control[name] then -- the colour picker's handlers are its parts'
                check_error(argerr(name, 2, "nil", "value"), control[name], control, nil, nil)
            end
        end
        check(control:isTouchInside(tolua.cast(test.touchSet(1):anyObject(), "CCTouch")) ~= nil, class .. ": a real touch")
    end
    for _, view in ipairs({ CCScrollView:create(), CCTableView:create(CCSize(10, 10)) }) do
        check_error(argerr("ccTouchBegan", 2, "nil", "value"), view.ccTouchBegan, view, nil, nil)
        check_error(argerr("isNodeVisible", 2, "nil", "value"), view.isNodeVisible, view, nil)
        check_error(argerr("isNodeVisible", 2, "CCNode", "CCNode"), view.isNodeVisible, view, claims(CCNode))
        check_eq(view:isNodeVisible(CCNode:create()), true, "a real node")
    end
end)

case("delete gives up only a reference the script holds, in every module", function()
    local parent = running_node()
    local made = {
        CCControlButton:create("x", "Arial", 12),
        CCControlColourPicker:create(),
        CCControlSlider:create("track.png", "track.png", "track.png"),
        CCControlStepper:create(CCSprite:create("track.png"), CCSprite:create("track.png")),
        CCControlSwitch:create(CCSprite:create("track.png"), CCSprite:create("track.png"), CCSprite:create("track.png"),
            CCSprite:create("track.png")),
        CCScale9Sprite:create("track.png"),
        CCScrollView:create(),
        CCTableView:create(CCSize(10, 10)),
        CCEditBox:create(CCSize(40, 20), CCScale9Sprite:create("track.png")),
        CCSkin:create(),
        CCBProxy:create(),
    }
    check_eq(#made, 11, "every object made")
    for _, object in ipairs(made) do
        local class = tolua.type(object)
        parent:addChild(object)
        check_error(argerr("delete", 1, class, notHeld), object.delete, object)
    end
    for _, component in ipairs({ CCComAttribute:create(), CCComAudio:create() }) do
        check_error(argerr("delete", 1, tolua.type(component), notHeld), component.delete, component)
    end
    parent:removeFromParentAndCleanup(true)
    test.drainPool()
    for _, object in ipairs(made) do
        check(gone(object), tolua.type(object) .. " freed once, with its parent")
    end

    -- what the script made with new (or retained) is its own to delete
    local own = CCControlButton:new()
    own:delete()
    check(gone(own))
    local kept = CCControlButton:create("y", "Arial", 12)
    kept:retain()
    kept:delete()
    check_eq(kept:retainCount(), 1, "the pool's reference is left")
end)

case("a capacity asked for is only a hint", function()
    for _, capacity in ipairs({ 2 ^ 31, 2 ^ 32 - 1, 1e30 }) do
        local array = CCArray:createWithCapacity(capacity)
        check(array:capacity() <= 65536, "a first block of bounded size")
        array:addObject(CCNode:create())
        check_eq(array:count(), 1)
    end
    check_eq(CCArray:createWithCapacity(100):capacity(), 100)
end)

case("particle counts and atlas capacities beyond their limits are refused", function()
    check_eq(CCTextureAtlas:create("track.png", 2 ^ 31), nil)
    local system = CCParticleFire:create()
    system:setTotalParticles(10)
    system:setTotalParticles(2 ^ 31)
    check_eq(system:getTotalParticles(), 10, "left as it was")
    system:setTotalParticles(20)
    check_eq(system:getTotalParticles(), 20)
    check(CCParticleBatchNode:create("track.png", 100) ~= nil)
end)

case("a purge gives up only the shared instance's own reference", function()
    local shared = {
        { GUIReader, "shareReader", "purge" },
        { ActionManager, "shareManager", "purge" },
        { CCArmatureDataManager, "sharedArmatureDataManager", "purge" },
        { CCTextureCache, "sharedTextureCache", "purgeSharedTextureCache" },
        { CCSpriteFrameCache, "sharedSpriteFrameCache", "purgeSharedSpriteFrameCache" },
        { CCAnimationCache, "sharedAnimationCache", "purgeSharedAnimationCache" },
        { CCNotificationCenter, "sharedNotificationCenter", "purgeNotificationCenter" },
    }
    for _, entry in ipairs(shared) do
        local class, get, purge = entry[1], entry[2], entry[3]
        local kept = class[get](class)
        local holder = CCArray:create()
        holder:addObject(kept)
        holder:retain()
        class[purge](class)
        check(not gone(kept), get .. ": a holder keeps the purged instance")
        check_eq(kept:retainCount(), 1, get)
        check(not rawequal(class[get](class), kept), get .. ": the accessor makes a new one")
        holder:release()
        test.drainPool()
        check(gone(kept), get .. ": freed with its last holder")
        class[purge](class)
    end

    -- the scene reader's purge ends the sound engine, not the facade scripts hold
    local audio = SimpleAudioEngine:sharedEngine()
    SceneReader:sharedSceneReader():purge()
    check(rawequal(SimpleAudioEngine:sharedEngine(), audio), "the same facade after a purge")
    audio:setEffectsVolume(0.5)
    check_eq(audio:getEffectsVolume(), 0.5)
end)

case("an object's parts, and its casts to types without a class, are refused once the object is gone", function()
    local function part(name)
        return function(object) return object[name] end
    end
    local function cast(type)
        return function(object) return tolua.cast(object, type) end
    end
    local function opacity(view)
        return view:getOpacity()
    end
    local function castsTo(type)
        return function(view) return tolua.cast(view, type) ~= nil end
    end
    local refusedOpacity = "invalid 'self' in function 'getOpacity'"
    local views = {
        -- a new object, its view, and what a probe of the view gives while the object lives and after
        { "a sprite's colour part", function() return CCSprite:create() end, part("__CCRGBAProtocol__"), opacity,
            255, refusedOpacity },
        { "a colour layer's colour part", function() return CCLayerRGBA:create() end, part("__CCRGBAProtocol__"),
            opacity, 255, refusedOpacity },
        { "a particle batch's texture part", function() return CCParticleBatchNode:create("track.png", 1) end,
            part("__CCTextureProtocol__"), castsTo("CCTextureProtocol"), true, false },
        { "an armature's blend part", function() return CCArmature:create() end, part("__CCBlendProtocol__"),
            castsTo("CCBlendProtocol"), true, false },
        { "a scroll view's scroll part", function() return ScrollView:create() end, part("__UIScrollInterface__"),
            castsTo("UIScrollInterface"), true, false },
        { "a controller's input part", function() return CCComController:create() end, part("__CCInputDelegate__"),
            castsTo("CCInputDelegate"), true, false },
        { "a sprite cast to a type without a class", function() return CCSprite:create() end,
            cast("CCTextureProtocol"), castsTo("CCTextureProtocol"), true, false },
        { "a layer cast to a type without a class", function() return CCLayerRGBA:create() end,
            cast("CCBlendProtocol"), castsTo("CCBlendProtocol"), true, false },
    }
    local objects = setmetatable({}, { __mode = "v" })
    local taken = {}
    for i, view in ipairs(views) do
        objects[i] = view[2]()
        taken[i] = view[3](objects[i])
        check_eq(select(2, pcall(view[4], taken[i])), view[5], view[1] .. ", while the object lives")
    end
    test.drainPool()
    for i, view in ipairs(views) do
        check(objects[i] == nil or gone(objects[i]), view[1] .. ": the object is gone")
        check_eq(select(2, pcall(view[4], taken[i])), view[6], view[1] .. ", once the object is gone")
    end
end)

case("a const reference result is a copy the script owns", function()
    local function node()
        local n = CCNodeRGBA:new()
        n:autorelease()
        n:setColor(ccc3(1, 2, 3))
        return n
    end
    local function layer()
        local l = CCLayerRGBA:create()
        l:setColor(ccc3(4, 5, 6))
        return l
    end
    local function particles()
        local p = CCParticleSystemQuad:create()
        p:setEmitterMode(kCCParticleModeGravity)
        p:setGravity(ccp(7, 8))
        p:setStartColor(ccc4f(0.25, 0.5, 0.75, 1))
        p:setStartColorVar(ccc4f(0.5, 0.5, 0.5, 0.5))
        p:setEndColor(ccc4f(1, 0.5, 0.25, 1))
        p:setEndColorVar(ccc4f(0.125, 0.125, 0.125, 0.125))
        p:cleanup() -- the scheduler lets it go
        return p
    end
    local manager = CCBAnimationManager:new()
    manager:autorelease()
    manager:setRootContainerSize(CCSize(8, 9))
    local results = {
        -- the result, from objects that go with the pool; its type, a field and its value
        { "a coloured node's colour", function() return node():getColor() end, "const ccColor3B", "g", 2 },
        { "a coloured node's displayed colour", function() return node():getDisplayedColor() end,
            "const ccColor3B", "b", 3 },
        { "a colour part's colour", function() return node().__CCRGBAProtocol__:getColor() end,
            "const ccColor3B", "r", 1 },
        { "a colour part's displayed colour", function() return node().__CCRGBAProtocol__:getDisplayedColor() end,
            "const ccColor3B", "r", 1 },
        { "a colour layer's colour", function() return layer():getColor() end, "const ccColor3B", "g", 5 },
        { "a colour layer's displayed colour", function() return layer():getDisplayedColor() end,
            "const ccColor3B", "b", 6 },
        { "a bitmap label's colour", function()
            local label = CCLabelBMFont:create()
            label:setColor(ccc3(9, 10, 11))
            return label:getColor()
        end, "const ccColor3B", "g", 10 },
        { "a streak's colour", function()
            local streak = CCMotionStreak:create(1, -1, 10, ccc3(12, 13, 14), "track.png")
            streak:cleanup()
            return streak:getColor()
        end, "const ccColor3B", "r", 12 },
        { "a progress timer's colour", function()
            local timer = CCProgressTimer:create(CCSprite:create("track.png"))
            timer:setColor(ccc3(15, 16, 17))
            return timer:getColor()
        end, "const ccColor3B", "b", 17 },
        { "a menu item's disabled colour", function()
            local item = CCMenuItemLabel:create(CCLabelTTF:create("x", "DejaVu Sans", 12))
            item:setDisabledColor(ccc3(18, 19, 20))
            return item:getDisabledColor()
        end, "const ccColor3B", "g", 19 },
        { "a button's title colour", function()
            local button = CCControlButton:create("x", "DejaVu Sans", 12)
            button:setTitleColorForState(ccc3(21, 22, 23), CCControlStateNormal)
            return button:getCurrentTitleColor()
        end, "const ccColor3B", "r", 21 },
        { "a particle system's gravity", function() return particles():getGravity() end, "const CCPoint", "y", 8 },
        { "a particle system's start colour", function() return particles():getStartColor() end,
            "const ccColor4F", "g", 0.5 },
        { "a particle system's start colour range", function() return particles():getStartColorVar() end,
            "const ccColor4F", "a", 0.5 },
        { "a particle system's end colour", function() return particles():getEndColor() end,
            "const ccColor4F", "b", 0.25 },
        { "a particle system's end colour range", function() return particles():getEndColorVar() end,
            "const ccColor4F", "r", 0.125 },
        { "a sprite frame's original size", function()
            return CCSpriteFrame:create("track.png", CCRect(0, 0, 4, 6)):getOriginalSize()
        end, "const CCSize", "height", 6 },
        { "a sprite frame's offset", function()
            return CCSpriteFrame:createWithTexture(CCTextureCache:sharedTextureCache():addImage("track.png"),
                CCRect(2, 2, 4, 2), true, ccp(1, 3), CCSize(6, 6)):getOffset()
        end, "const CCPoint", "y", 3 },
        { "a scroll view's content size, its container's", function()
            local view = CCScrollView:create()
            view:setContentSize(CCSize(30, 40))
            return view:getContentSize()
        end, "const CCSize", "width", 30 },
        { "a node-graph manager's root size", function() return manager:getRootContainerSize() end,
            "const CCSize", "height", 9 },
        { "a node-graph manager's size of a node, the node's", function()
            local node = CCNode:create()
            node:setContentSize(CCSize(24, 25))
            return manager:getContainerSize(node)
        end, "const CCSize", "width", 24 },
    }
    local taken = {}
    for i, result in ipairs(results) do
        taken[i] = result[2]()
        check_eq(tolua.type(taken[i]), result[3], result[1])
    end
    test.drainPool()
    test.frame(0)
    for i, result in ipairs(results) do
        check_eq(taken[i][result[4]], result[5], result[1] .. ", once its owner is gone")
    end
end)

case("a view of an atlas's quads follows them when the atlas moves them, and keeps a copy when they go", function()
    local changes = {
        -- what happens to the atlas, and whether the atlas still lives
        { "a larger capacity", function(atlas) check_eq(atlas:resizeCapacity(64), true) end, true },
        { "a smaller capacity", function(atlas) check_eq(atlas:resizeCapacity(1), true) end, true },
        { "no capacity", function(atlas) check_eq(atlas:resizeCapacity(0), true) end, false },
        { "the atlas's end", function(atlas)
            test.drainPool()
            check(gone(atlas), "the atlas went with the pool")
        end, false },
    }
    for _, change in ipairs(changes) do
        local atlas = CCTextureAtlas:createWithTexture(nil, 4)
        local quad = ccV3F_C4B_T2F_Quad()
        quad.tl.vertices.x = 7
        quad.br.colors.g = 9
        atlas:updateQuad(quad, 0)
        local quads = atlas:getQuads()
        local corner = quads.br
        local vertex = quads.tl.vertices
        change[2](atlas)
        check_eq(vertex.x .. " " .. corner.colors.g, "7 9", change[1] .. ": parts read before")
        check_eq(quads.tl.vertices.x .. " " .. quads.br.colors.g, "7 9", change[1] .. ": the view")
        vertex.x = 8
        corner.colors.g = 10
        check_eq(quads.tl.vertices.x .. " " .. quads.br.colors.g, "8 10", change[1] .. ": the views still share")
        if change[3] then
            check(rawequal(atlas:getQuads(), quads), change[1] .. ": the atlas's view")
            check_eq(atlas:getQuads().tl.vertices.x, 8, change[1] .. ": written through the view")
        end
        atlas = nil
        test.drainPool()
    end
end)

case("a field value made by a finalizer while its owner's values move goes with them", function()
    local button = Button:create()
    button:retain()
    local insets = {}
    for i, state in ipairs({ "Normal", "Pressed", "Disabled" }) do
        button["setCapInsets" .. state .. "Renderer"](button, CCRect(i, 2, 3, 4))
        insets[i] = button["getCapInset" .. state .. "Renderer"](button)
    end
    test.drainPool()
    -- A chain of finalizers, each letting the next proxy go: with every allocation running a whole
    -- collection, one runs at each allocation of the button's end, and reads a new field of its insets.
    local fields = {}
    local links = {}
    for i = 1, 6 do
        local proxy = newproxy(true)
        getmetatable(proxy).__gc = function()
            local rect = insets[math.ceil(i / 2)]
            fields[i] = i % 2 == 1 and rect.origin or rect.size
            links[i + 1] = nil
        end
        links[i] = proxy
    end
    collectgarbage("setpause", 0)
    collectgarbage("setstepmul", 1000000)
    collectgarbage()
    links[1] = nil
    button:release()
    collectgarbage("setpause", 200)
    collectgarbage("setstepmul", 200)
    for _ = 1, 8 do
        collectgarbage()
    end
    check_eq(#fields, 6, "every finalizer ran")
    local read = {}
    for i, field in ipairs(fields) do
        read[i] = i % 2 == 1 and field.x or field.height
    end
    check_eq(table.concat(read, " "), "1 4 2 4 3 4", "the fields the finalizers read")
end)

-- ---- Errors inside the engine's own calls into scripts ----------------------------------------------

test.useView(320, 480)

-- Runs fn with __G__TRACKBACK__ recording what it is given; returns fn's results after the records.
local function withReports(fn)
    local reports = {}
    local saved = __G__TRACKBACK__
    __G__TRACKBACK__ = function(message)
        reports[#reports + 1] = tostring(message)
        return message
    end
    local ok, err = pcall(fn, reports)
    __G__TRACKBACK__ = saved
    if not ok then
        error(err, 0)
    end
    return reports
end

-- A finalizer that raises "raised at step k" at the k-th collection step once the gate is on; the
-- function that ends it, and the count of steps seen.
local function raiseAtStep(k)
    local gate, seen = { on = false }, { calls = 0 }
    local stop = onEveryStep(gate, function()
        seen.calls = seen.calls + 1
        if seen.calls == k then
            error("raised at step " .. k, 0)
        end
    end, test.unprotectedProxy)
    return gate, seen, stop
end

case("a finalizer raising in the push of the next call-func's target is reported, and the actions go on", function()
    local node = running_node()
    local reached = {}
    local reports = withReports(function()
        -- Made in a coroutine that ends: a proxy left in a live frame's slot would stay reachable.
        local raiseAtNextStep = coroutine.wrap(function()
            local proxy = test.unprotectedProxy(true)
            getmetatable(proxy).__gc = function()
                error("raised after a callback", 0)
            end
        end)
        node:runAction(CCSequence:createWithTwoActions(
            CCCallFuncN:create(function()
                reached[#reached + 1] = "first"
                collectgarbage("setpause", 0)
                collectgarbage("setstepmul", 1000000)
                collectgarbage() -- the next step starts a cycle of its own
                raiseAtNextStep()
            end),
            CCSequence:createWithTwoActions(
                CCCallFuncN:create(function(n)
                    check(rawequal(n, node))
                    reached[#reached + 1] = "second"
                end),
                CCCallFuncN:create(function()
                    collectgarbage("setpause", 200)
                    collectgarbage("setstepmul", 200)
                    reached[#reached + 1] = "third"
                end))))
        local ok, err = pcall(function()
            test.tick(0)
            test.tick(0.1)
        end)
        collectgarbage("setpause", 200)
        collectgarbage("setstepmul", 200)
        check(ok, "the error stayed inside the engine's call: " .. tostring(err))
    end)
    check_eq(table.concat(reports, "|"), "raised after a callback")
    check_eq(reached[1], "first")
    check_eq(reached[#reached], "third", "the callbacks after it ran")
    check_eq(node:numberOfRunningActions(), 0)
end)

case("a menu item's tap keeps its holds and goes on when a finalizer raises in the push of the item", function()
    local item = CCMenuItemFont:create("tap")
    item:registerScriptTapHandler(function() end)
    item:retain()
    test.drainPool()
    local before = item:retainCount()
    withReports(function(reports)
        for k = 1, 30 do
            local gate, seen, stop = raiseAtStep(k)
            local reported = #reports
            gate.on = true
            local ok = pcall(item.activate, item)
            stop()
            check_eq(item:retainCount(), before, "after an error at step " .. k)
            if seen.calls < k then
                break
            end
            check(ok, "the tap went on past the error of step " .. k)
            check_eq(#reports - reported, 1, "reported once, step " .. k)
        end
    end)
    item:release()
end)

-- Each kind of engine call into a script handler, fired from native code (a tick, a frame, a touch, a
-- key, a sample) or by a bound method whose own steps are counted apart. A finalizer raises at each
-- collection step of the call in turn: the call returns, the error is reported as a handler's error,
-- and the next event of the kind arrives.
case("an error raised at any step of the engine's call of a handler is reported, and the next event arrives", function()
    local director = CCDirector:sharedDirector()
    local function tap(x, y)
        test.touch("began", 1, x, y)
        test.touch("ended", 1, x, y)
    end
    local kinds = {
        { "scheduled function", numbers = true, function(handler)
            local id = director:getScheduler():scheduleScriptFunc(handler, 0, false)
            test.tick(0)
            return { id = id }
        end, fire = function() test.tick(0.1) end,
            stop = function(s) director:getScheduler():unscheduleScriptEntry(s.id) end },
        { "node update", numbers = true, function(handler)
            local node = running_node()
            node:scheduleUpdateWithPriorityLua(handler, 0)
            test.tick(0)
            return { node = node }
        end, fire = function() test.tick(0.1) end, stop = function(s) s.node:unscheduleUpdate() end },
        { "call-func action", function(handler)
            return { node = running_node(), handler = handler }
        end, arm = function(s)
            s.node:runAction(CCCallFuncN:create(s.handler))
        end, fire = function() test.tick(0) end, stop = function(s) s.node:stopAllActions() end },
        { "node event", function(handler)
            return { handler = handler }
        end, arm = function(s)
            local scene = test.newScene()
            scene:registerScriptHandler(s.handler)
            director:replaceScene(scene)
        end, fire = function() test.frame(0) end, stop = function() end },
        { "menu tap", function(handler)
            local scene = test.runningScene()
            local item = CCMenuItemFont:create("tap")
            item:registerScriptTapHandler(handler)
            local menu = CCMenu:createWithItem(item)
            menu:setPosition(160, 240)
            scene:addChild(menu)
            item:retain()
            test.frame(0)
            return { item = item, count = item:retainCount() }
        end, fire = function() tap(160, 240) end, whole = function(s, k)
            check_eq(s.item:retainCount(), s.count, "menu tap: the item's holds, step " .. k)
        end, stop = function(s) s.item:release() end },
        { "touch", function(handler)
            local scene = test.runningScene() -- drains the pool: first
            local layer = CCLayer:create()
            layer:registerScriptTouchHandler(function(...)
                handler(...)
                return true
            end)
            layer:setTouchEnabled(true)
            scene:addChild(layer)
            return {}
        end, fire = function() tap(10, 20) end, stop = function() end },
        { "several touches", function(handler)
            local scene = test.runningScene()
            local layer = CCLayer:create()
            layer:registerScriptTouchHandler(handler, true)
            layer:setTouchEnabled(true)
            scene:addChild(layer)
            return {}
        end, fire = function() tap(10, 20) end, stop = function() end },
        { "control event", function(handler)
            local scene = test.runningScene()
            local button = CCControlButton:create("Touch", "DejaVu Sans", 12)
            button:setPreferredSize(CCSizeMake(100, 40))
            button:setPosition(160, 240)
            button:addHandleOfControlEvent(handler, CCControlEventTouchUpInside)
            scene:addChild(button)
            return {}
        end, fire = function() tap(160, 240) end, stop = function() end },
        { "widget touch", function(handler)
            local scene = test.runningScene()
            local button = Button:create()
            button:ignoreContentAdaptWithSize(false)
            button:setSize(CCSize(80, 40))
            button:setPosition(CCPoint(160, 240))
            button:setTouchEnabled(true)
            button:addTouchEventListener(handler)
            local group = TouchGroup:create()
            group:addWidget(button)
            scene:addChild(group)
            test.frame(0)
            return {}
        end, fire = function() tap(160, 240) end, stop = function() end },
        { "keypad", function(handler)
            local scene = test.runningScene()
            local layer = CCLayer:create()
            layer:registerScriptKeypadHandler(handler)
            scene:addChild(layer)
            layer:setKeypadEnabled(true)
            return {}
        end, fire = function() test.key("back") end, stop = function() end },
        { "accelerometer", numbers = true, function(handler)
            local scene = test.runningScene()
            local layer = CCLayer:create()
            layer:registerScriptAccelerateHandler(handler)
            scene:addChild(layer)
            layer:setAccelerometerEnabled(true)
            return {}
        end, fire = function() test.accelerate(0.5, -0.25, 1, 3.5) end, stop = function() end },
        { "notification", function(handler)
            local target = CCNode:create()
            target:retain()
            CCNotificationCenter:sharedNotificationCenter():registerScriptObserver(target, handler, "heard")
            return { target = target }
        end, fire = function()
            CCNotificationCenter:sharedNotificationCenter():postNotification("heard")
        end, own = function()
            CCNotificationCenter:sharedNotificationCenter():postNotification("unheard")
        end, stop = function(s)
            CCNotificationCenter:sharedNotificationCenter():unregisterScriptObserver(s.target, "heard")
            s.target:release()
        end },
        { "table view data source", function(handler)
            local view = CCTableView:create(CCSizeMake(100, 100))
            view:registerScriptHandler(function(...)
                handler(...)
                return 0
            end, CCTableView.kNumberOfCellsInTableView)
            view:retain()
            local plain = CCTableView:create(CCSizeMake(100, 100))
            plain:retain()
            return { view = view, plain = plain }
        end, fire = function(s) s.view:reloadData() end, own = function(s) s.plain:reloadData() end,
            stop = function(s)
                s.view:release()
                s.plain:release()
            end },
    }
    for _, kind in ipairs(kinds) do
        local name = kind[1]
        local arrived = 0
        local s = kind[2](function()
            arrived = arrived + 1
        end)
        local own = 0
        if kind.own then
            local gate, seen, stop = raiseAtStep(math.huge)
            gate.on = true
            kind.own(s)
            stop()
            own = seen.calls
        end
        local reported = 0
        withReports(function(reports)
            for k = own + 1, own + 200 do
                if kind.arm then
                    kind.arm(s)
                end
                local before = #reports
                local gate, seen, stop = raiseAtStep(k)
                gate.on = true
                local ok, err = pcall(kind.fire, s)
                stop()
                if seen.calls < k then
                    break
                end
                check(ok, name .. ": the engine's call returned, error at step " .. k .. ": " .. tostring(err))
                check_eq(#reports - before, 1, name .. ": reported once, step " .. k)
                if #reports > before then
                    check_eq(reports[#reports], "raised at step " .. k, name)
                    reported = reported + 1
                end
                if kind.whole then
                    kind.whole(s, k)
                end
                if kind.arm then
                    kind.arm(s)
                end
                local last = arrived
                kind.fire(s)
                check(arrived > last, name .. ": the next event arrived, after step " .. k)
            end
        end)
        -- Numbers are pushed without an allocation: such a call has no step of its own to raise at.
        check(kind.numbers or reported > 0, name .. ": an error inside the call was reported")
        kind.stop(s)
    end
end)

-- LuaJIT's unwinder crashes when a finalizer's error is thrown out of a collection step taken at a
-- trace exit: every finalizer a script installs runs protected and reports its error instead.
case("a finalizer's error is reported and goes no further, also with the JIT compiling", function()
    check(jit.status(), "the JIT is on")
    local function bombs(n)
        for _ = 1, n do
            local p = newproxy(true)
            getmetatable(p).__gc = function() error("finalizer raised", 0) end
        end
    end
    local reports = withReports(function()
        -- Plain scripts: the library's own finalizer errors, at trace exits.
        local function f() return os.date("%H") end
        for i = 1, 300 do
            pcall(bombs, i % 7)
            pcall(f)
        end
        for _ = 1, 400 do if pcall(collectgarbage, "collect") then break end end
        -- Through the bindings: a node released after the same.
        local node = CCSprite:create()
        node:retain()
        for i = 1, 300 do
            bombs(i % 7)
            pcall(function() local p = CCPoint(1, 2) return p.x, p end)
        end
        for _ = 1, 400 do if pcall(collectgarbage, "collect") then break end end
        node:release()
        collectgarbage()
    end)
    check(#reports > 0, "the finalizers' errors were reported")
    for _, message in ipairs(reports) do
        check_eq(message, "finalizer raised")
    end
end)

-- The deepest n for which rec(n) completes.
local function deepest(rec)
    local lo, hi = 1, 1
    while pcall(rec, hi) do
        lo, hi = hi, hi * 2
    end
    while hi - lo > 1 do
        local mid = math.floor((lo + hi) / 2)
        if pcall(rec, mid) then
            lo = mid
        else
            hi = mid
        end
    end
    return lo
end

-- A recursion whose bottom lets go of the values in holder.values and allocates, with every allocation
-- taking a whole collection step; (rec, holder). The bottom takes no call, so the deepest recursion that
-- completes leaves no room beyond its own frames.
local function recursionAllocatingAtTheBottom()
    local holder = {}
    local sink
    local function rec(d)
        if d == 0 then
            holder.values = nil
            for i = 1, 200 do
                sink = { i }
            end
            return 0
        end
        return rec(d - 1) + 1
    end
    return rec, holder
end

-- Runs rec(depth) with count finalizers due, made by make (newproxy or the library's own), each calling fin.
local function withFinalizersDue(rec, holder, depth, count, make, fin)
    local values = {}
    for i = 1, count do
        local p = make(true)
        getmetatable(p).__gc = fin
        values[i] = p
    end
    holder.values = values
    values = nil
    collectgarbage("setpause", 0)
    collectgarbage("setstepmul", 1000000)
    collectgarbage()
    local ok, err = pcall(rec, depth)
    collectgarbage("setpause", 200)
    collectgarbage("setstepmul", 200)
    return ok, err
end

-- A finalizer due where the stack has no room left even to enter it: LuaJIT's collector threw that error
-- out of the collection step, and its unwinder crashed when the step was taken in compiled code.
case("finalizers due at the stack's very limit with the JIT compiling leave the state sound", function()
    check(jit.status(), "the JIT is on")
    for _, make in ipairs({ newproxy, test.unprotectedProxy }) do
        local rec, holder = recursionAllocatingAtTheBottom()
        local depth = deepest(rec)
        local ran = 0
        local function fin()
            ran = ran + 1
        end
        for round = 1, 3 do
            -- A trace's exit rebuilds frames, which can overflow the stack of its own.
            local ok, err = withFinalizersDue(rec, holder, depth - 2, 300, make, fin)
            check(ok or string.find(err, "stack overflow", 1, true), "round " .. round .. ": " .. tostring(err))
        end
        collectgarbage()
        check(ran > 0 and ran <= 900, "finalizers ran, each at most once: " .. ran)
        local node = CCNode:create()
        node:setPosition(3, 4)
        check_eq(node:getPositionY(), 4, "the engine answers")
    end
end)

case("finalizers due near the stack's limit all run, each once", function()
    -- 300 due ten frames from the limit, the JIT off, each with a frame of 200 slots: those with no room
    -- wait for a later step
    jit.off()
    local rec, holder = recursionAllocatingAtTheBottom()
    local depth = deepest(rec)
    local ran = 0
    local names = {}
    for i = 1, 200 do
        names[i] = "v" .. i
    end
    local wide = assert(loadstring("local count = ... return function() local " .. table.concat(names, ", ")
        .. " count() end"))(function()
        ran = ran + 1
    end)
    local ok, err = withFinalizersDue(rec, holder, depth - 10, 300, newproxy, wide)
    jit.on()
    check(ok, tostring(err))
    collectgarbage()
    collectgarbage()
    check_eq(ran, 300, "finalizers run")

    -- finalizers that each take a whole collection: collections nest until the stack is full, and the
    -- finalizers with no room left wait for a later step
    local runs, total = {}, 8000
    local depth, deepestNesting = 0, 0
    coroutine.wrap(function()
        for i = 1, total do
            local p = newproxy(true)
            getmetatable(p).__gc = function()
                runs[i] = (runs[i] or 0) + 1
                depth = depth + 1
                deepestNesting = math.max(deepestNesting, depth)
                collectgarbage()
                depth = depth - 1
            end
        end
    end)()
    local reports = withReports(function()
        for _ = 1, 10 do
            collectgarbage()
        end
    end)
    check_eq(#reports, 0, "nothing reported: " .. tostring(reports[1]))
    local once, more = 0, 0
    for i = 1, total do
        if runs[i] == 1 then
            once = once + 1
        elseif runs[i] then
            more = more + 1
        end
    end
    check_eq(once, total, "finalizers run once")
    check_eq(more, 0, "finalizers run more than once")
    check(deepestNesting < total, "the collections nested until the stack was full: " .. deepestNesting)
end)

-- Runs fn as a scheduled function for the given number of frames; the reports made meanwhile.
local function reportsOfFrames(frames, fn)
    local scheduler = CCDirector:sharedDirector():getScheduler()
    return withReports(function()
        local id = scheduler:scheduleScriptFunc(fn, 0, false)
        for _ = 1, frames do
            test.frame(1 / 60)
        end
        scheduler:unscheduleScriptEntry(id)
        collectgarbage()
    end)
end

-- (Proxies stand for bound values here: a bound value whose finalizer cannot be entered is not freed.)
case("a handler recursing without end while finalizers come due reports each overflow", function()
    check(jit.status(), "the JIT is on")
    local function due()
        coroutine.wrap(function()
            getmetatable(newproxy(true)).__gc = function() end
        end)()
    end
    local function runaway(n, acc)
        local t = { n, acc }
        if n % 3 == 0 then
            due()
        end
        return runaway(n + 1, t) + 1
    end
    local frames, ran = 20, 0
    local reports = reportsOfFrames(frames, function()
        ran = ran + 1
        for _ = 1, 2000 do
            due()
        end
        for _ = 1, 50 do
            CCNode:create()
        end
        runaway(1, nil)
    end)
    check(ran > frames / 2, "the handler ran: " .. ran)
    -- each frame's own, and those of finalizers that could not be entered
    check(#reports >= ran, "one report a frame at least: " .. #reports)
    for _, message in ipairs(reports) do
        check(string.find(message, "stack overflow", 1, true), message)
    end
end)

-- A class table is the metatable of its values: a __gc stored there replaces the runtime's own, and the
-- collector calls it directly.
case("a class table's raising finalizer is reported, and the code that allocated goes on", function()
    check(jit.status(), "the JIT is on")
    local class = getmetatable(CCPoint(0, 0))
    local collect = rawget(class, "__gc")
    local raised = 0
    class.__gc = function(p)
        collect(p)
        raised = raised + 1
        error("a class finalizer raised", 0)
    end
    local started, finished = 0, 0
    local reports = reportsOfFrames(10, function()
        started = started + 1
        for i = 1, 5000 do
            local _ = CCPoint(i, i)
        end
        finished = finished + 1
    end)
    class.__gc = collect
    check(started > 5, "the handler ran: " .. started)
    check_eq(finished, started, "the allocating handler finished every time")
    check(raised > 0, "the finalizer ran")
    check_eq(#reports, raised, "each error reported once")
    for _, message in ipairs(reports) do
        check_eq(message, "a class finalizer raised")
    end
end)

-- Leaves one value unreachable whose finalizer raises err: an ffi.gc finalizer, a class table's (set on
-- CCPoint's class table; the function returned puts the runtime's back) or a proxy's.
local ffi = require("ffi")
local raisingFinalizers = {
    { "an ffi.gc finalizer", function(err)
        coroutine.wrap(function()
            ffi.gc(ffi.new("int[1]"), function() error(err, 0) end)
        end)()
    end },
    { "a class table's finalizer", function(err)
        local class = getmetatable(CCPoint(0, 0))
        local collect = rawget(class, "__gc")
        local armed = true
        class.__gc = function(p)
            collect(p)
            if armed then
                armed = false
                error(err, 0)
            end
        end
        coroutine.wrap(function() local _ = CCPoint(1, 1) end)()
        return function() class.__gc = collect end
    end },
    { "a proxy's finalizer", function(err)
        coroutine.wrap(function()
            getmetatable(newproxy(true)).__gc = function() error(err, 0) end
        end)()
    end },
}

case("a finalizer's error is reported once, and no handler of the call it ran in sees it", function()
    local ways = {
        { "pcall", function() return pcall(collectgarbage) end },
        { "xpcall with the reporter", function()
            return xpcall(function() collectgarbage() end, __G__TRACKBACK__)
        end },
        { "xpcall with a handler of its own", function(handled)
            return xpcall(function() collectgarbage() end, function(m)
                handled[#handled + 1] = m
                return m
            end)
        end },
    }
    for _, kind in ipairs(raisingFinalizers) do
        for _, way in ipairs(ways) do
            local what = kind[1] .. ", collected in " .. way[1]
            local handled, ok, err = {}, nil, nil
            local reports = withReports(function()
                local undo = kind[2]("raised: " .. what)
                ok, err = way[2](handled)
                if undo then
                    undo()
                end
            end)
            check(ok, what .. ": the call went on: " .. tostring(err))
            check_eq(#handled, 0, what .. ": the call's own handler saw " .. tostring(handled[1]))
            check_eq(table.concat(reports, " | "), "raised: " .. what, what)
        end
    end
end)

case("a finalizer's error raised while the reporter reports another is reported once, as is the other", function()
    local firsts = {
        { "a class table's finalizer", function()
            local undo = raisingFinalizers[2][2]("first")
            pcall(collectgarbage)
            undo()
        end },
        { "an ffi.gc finalizer", function()
            raisingFinalizers[1][2]("first")
            pcall(collectgarbage)
        end },
        { "a frame callback", function()
            local scheduler = CCDirector:sharedDirector():getScheduler()
            local raised = false
            local id = scheduler:scheduleScriptFunc(function()
                if not raised then
                    raised = true
                    error("first", 0)
                end
            end, 0, false)
            for _ = 1, 5 do
                test.frame(1 / 60)
            end
            scheduler:unscheduleScriptEntry(id)
            check(raised, "the frame callback ran")
        end },
    }
    -- what the reporter does while it reports the first error
    local meanwhile = {
        { "collects, finalizing a raising proxy", function()
            raisingFinalizers[3][2]("second")
            collectgarbage()
        end },
        { "runs a coroutine in which an ffi.gc finalizer raises", function()
            coroutine.wrap(function()
                raisingFinalizers[1][2]("second")
                collectgarbage()
            end)()
        end },
    }
    for _, first in ipairs(firsts) do
        for _, during in ipairs(meanwhile) do
            local what = first[1] .. ", reported while the reporter " .. during[1]
            local reports = withReports(function()
                local record = __G__TRACKBACK__
                __G__TRACKBACK__ = function(message)
                    record(message)
                    if message == "first" then
                        during[2]()
                    end
                    return message
                end
                first[2]()
            end)
            table.sort(reports)
            check_eq(table.concat(reports, " "), "first second", what)
        end
    end
end)

case("finalizers due in a coroutine that stays deep run there, each once", function()
    -- 30 levels from the stack's end: room for a small finalizer, not for the largest frame a function has
    local perFrame, frames = 2000, 60
    local made, ran, runs = 0, 0, {}
    local co = coroutine.create(function()
        local function bottom(search)
            if search then
                return collectgarbage("count")
            end
            while made < perFrame * frames do
                for _ = 1, perFrame do
                    made = made + 1
                    local i = made
                    getmetatable(newproxy(true)).__gc = function()
                        ran = ran + 1
                        runs[i] = (runs[i] or 0) + 1
                    end
                end
                collectgarbage()
                coroutine.yield()
            end
            return 0
        end
        local function rec(d, search)
            if d == 0 then
                return bottom(search)
            end
            return rec(d - 1, search) + 1
        end
        rec(deepest(function(n) return rec(n, true) end) - 30, false)
    end)
    local mostWaiting = 0
    for frame = 1, frames do
        local ok, err = coroutine.resume(co)
        check(ok, "frame " .. frame .. ": " .. tostring(err))
        mostWaiting = math.max(mostWaiting, made - ran)
    end
    check(mostWaiting <= perFrame / 10, "finalizers waiting at a frame's end: " .. mostWaiting)
    check_eq(coroutine.resume(co), true)
    collectgarbage()
    collectgarbage()
    local once = 0
    for i = 1, made do
        once = once + (runs[i] == 1 and 1 or 0)
    end
    check_eq(once, perFrame * frames, "finalizers run once")
    check_eq(ran, made, "finalizer runs")
end)

case("a finalizer runs protected however a script sets it, and the proxy's other metamethods work", function()
    local ran = {}
    local reports = withReports(function()
        local function made(set)
            coroutine.wrap(function()
                local p = newproxy(true)
                set(p, getmetatable(p))
            end)()
        end
        made(function(_, mt) mt.__gc = function() ran[#ran + 1] = "set"; error("set", 0) end end)
        made(function(_, mt) rawset(mt, "__gc", function() ran[#ran + 1] = "raw"; error("raw", 0) end) end)
        made(function(_, mt)
            mt.__gc = function() error("first", 0) end
            mt.__gc = function() ran[#ran + 1] = "replaced"; error("replaced", 0) end
        end)
        made(function(p, mt)
            mt.__gc = function() ran[#ran + 1] = "shared"; error("shared", 0) end
            local _ = newproxy(p) -- made from a proxy: the same metatable
        end)
        made(function(p, mt)
            mt.__index = function(_, k) return k .. "!" end
            mt.__len = function() return 7 end
            mt.__tostring = function() return "proxy" end
            mt.__gc = function(q) ran[#ran + 1] = q.key .. #q .. tostring(q) end
            check_eq(p.key, "key!")
            check_eq(mt.__len(), 7, "the script reads back what it set")
            check_eq(mt.__gc ~= nil, true)
            check_eq(mt.__metatable, nil)
            mt.__metatable = "locked"
            check_eq(getmetatable(p), "locked")
        end)
        collectgarbage()
        collectgarbage()
    end)
    table.sort(ran)
    check_eq(table.concat(ran, " "), "key!7proxy raw replaced set shared shared")
    table.sort(reports)
    check_eq(table.concat(reports, " "), "raw replaced set shared shared")
end)

-- ---- Objects in their end, and pointers the engine keeps without holding them

-- A finalizer at every collection step from the call on, which asks child for its parent and, when it
-- has one, takes and gives back a reference on it. Returns the stopper and the counts seen.
local function askParentAtEveryStep(child)
    local gate = { on = false }
    local seen = { runs = 0, parents = 0 }
    local stop = onEveryStep(gate, function()
        seen.runs = seen.runs + 1
        local parent = child:getParent()
        if parent ~= nil then
            seen.parents = seen.parents + 1
            check(parent:retainCount() > 0, "a parent met in a finalizer is alive")
            parent:retain()
            parent:release()
        end
    end)
    gate.on = true
    return stop, seen
end

case("no finalizer meets an object while what it releases in its end ends", function()
    test.resources()
    test.writePNG("end.png", 4, 4, string.rep("\255", 4 * 4 * 4))
    -- what each object releases in its end (a value the script met, and so may be finalized then)
    local rows = {
        { "a node's user object", function(node) node:setUserObject(CCNode:create()) end },
        { "a sprite's texture", function() end, function() return CCSprite:create("end.png") end },
        { "a node's grid", function(node) node:setGrid(CCShaky3D:create(1, CCSize(2, 2), 1, false):getGrid()) end },
        { "a node's handler", function(node) node:registerScriptHandler(function() end) end },
        { "a child that goes with it", function(node) node:addChild(CCSprite:create("end.png")) end },
    }
    for _, row in ipairs(rows) do
        local name, give, make = row[1], row[2], row[3] or function() return CCNode:create() end
        local parent = make()
        local child = CCNode:create()
        parent:addChild(child)
        give(parent)
        child:retain()
        parent:retain()
        test.drainPool()
        CCTextureCache:sharedTextureCache():removeAllTextures()
        local stop, seen = askParentAtEveryStep(child)
        parent:release()
        collectgarbage("step")
        stop()
        check(seen.runs > 0, name .. ": the finalizers ran, once the end was over")
        check(gone(parent), name .. ": the object went once")
        check_eq(child:getParent(), nil, name)
        child:release()
    end
end)

case("a getter of a pointer the engine does not hold gives nil or a live object once its object ended", function()
    test.resources()
    test.writePNG("end.png", 4, 4, string.rep("\255", 4 * 4 * 4))
    -- Each row makes the object that keeps the pointer and ends the object it points at (the script
    -- holds only the keeper); then every getter is called.
    local function ranAndStopped(action)
        local node = CCNode:create()
        node:runAction(action)
        node:stopAction(action)
        return action
    end
    local rows = {
        { "an action stopped by its node", function() return ranAndStopped(CCMoveBy:create(1, CCPoint(1, 1))) end,
            { "getTarget", "getOriginalTarget" } },
        { "a sequence stopped by its node", function()
            return ranAndStopped(CCSequence:createWithTwoActions(CCDelayTime:create(1), CCFadeOut:create(1)))
        end, { "getTarget", "getOriginalTarget" } },
        { "a camera action started by hand", function()
            local action = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0)
            action:startWithTarget(CCNode:create())
            return action
        end, { "getTarget", "getOriginalTarget" } },
        { "a grid action stopped by its node", function()
            return ranAndStopped(CCShaky3D:create(1, CCSize(2, 2), 1, false))
        end, { "getTarget", "getOriginalTarget" } },
        { "a sprite of a batch node", function()
            local batch = CCSpriteBatchNode:create("end.png")
            local sprite = CCSprite:create("end.png")
            batch:addChild(sprite)
            return sprite
        end, { "getBatchNode", "getTextureAtlas", "getParent" } },
        { "a particle system of a batch node", function()
            local batch = CCParticleBatchNode:create("end.png", 4)
            local system = CCParticleSystemQuad:create()
            system:initWithTotalParticles(4)
            system:setTexture(batch:getTexture())
            batch:addChild(system)
            return system
        end, { "getBatchNode", "getParent" } },
        { "a component given an owner", function()
            local component = CCComAttribute:create()
            component:setOwner(CCNode:create())
            return component
        end, { "getOwner" } },
        { "a child", function()
            local child = CCNode:create()
            CCNode:create():addChild(child)
            return child
        end, { "getParent" } },
        { "a bone of an armature", function()
            local armature = CCArmature:create()
            local bone = CCBone:create("b")
            armature:addBone(bone, "")
            return bone
        end, { "getArmature", "getParentBone", "getParent" } },
        { "a skin of a bone", function()
            local skin = CCSkin:create()
            local bone = CCBone:create("b")
            skin:setBone(bone)
            return skin
        end, { "getBone" } },
        { "a tween of an armature's bone", function()
            local bone = CCBone:create("b")
            CCArmature:create():addBone(bone, "")
            return bone
        end, { function(bone) return bone:getTween():getAnimation() end } },
        { "a scroll view's container taken out", function()
            local view = CCScrollView:create()
            view:getContainer():removeFromParentAndCleanup(true)
            return view
        end, { "getContainer" } },
        { "an animation manager of a root that went", function()
            local manager = CCBProxy:create():createCCBReader():getAnimationManager()
            manager:setRootNode(CCNode:create())
            return manager
        end, { "getRootNode" } },
    }
    for _, row in ipairs(rows) do
        local name, make, getters = row[1], row[2], row[3]
        local keeper = make()
        keeper:retain()
        test.drainPool()
        CCTextureCache:sharedTextureCache():removeAllTextures()
        -- a getter's name, or a function reaching one through a part of the keeper
        for _, getter in ipairs(getters) do
            local ok, value = pcall(type(getter) == "function" and getter or keeper[getter], keeper)
            getter = type(getter) == "function" and "a part's getter" or getter
            check(ok, name .. ": " .. getter .. " answers")
            if ok and value ~= nil then
                check(not refused(value) and value:retainCount() > 0, name .. ": " .. getter .. " gives a live object")
            end
        end
        keeper:release()
    end
end)

-- Values made for a script and field values, pushed while finalizers raise or move memory -----------

-- Calls call() once for each collection step within it, with a finalizer raising at that step; after(result)
-- ends what the call made. The collector reports the error and the call goes on; whatever the call made is
-- freed (the sanitizer build reports a leak at exit).
local function raisingAtEachStep(what, call, after)
    local done = false
    withReports(function(reports)
        for k = 1, 60 do
            local gate = { on = false }
            local steps = 0
            local stop = onEveryStep(gate, function()
                steps = steps + 1
                if steps == k then
                    error("raised at step " .. k, 0)
                end
            end, test.unprotectedProxy)
            local before = #reports
            gate.on = true
            local ok, result = pcall(call)
            stop()
            check(ok, what .. ": the call went on, error at step " .. k .. ": " .. tostring(result))
            if ok and after then
                after(result)
            end
            if steps < k then
                check(k > 1, what .. ": the call took a collection step")
                done = true
                return
            end
            check_eq(#reports - before, 1, what .. ": reported once, step " .. k)
            check_eq(reports[#reports], "raised at step " .. k, what)
        end
    end)
    check(done, what .. ": more collection steps than the sweep covers")
end

case("a value made for a script while a finalizer raises in its push is handed over or freed", function()
    local sprite = CCSprite:create("track.png")
    sprite:retain()
    local widget = Widget:create()
    widget:retain()
    local text = CCString:create("x")
    text:retain()
    test.drainPool()
    local made = {
        -- what is made, the call, and what ends a value the call gave
        { "a sprite's colour, a reference result", function() return sprite:getColor() end },
        { "a sprite's bounding box, a result by value", function() return sprite:boundingBox() end },
        { "a point of a plain function", function() return ccp(1, 2) end },
        { "an editor widget's world position", function() return widget:getWorldPosition() end },
        { "a point a script makes", function() return CCPoint(1, 2) end },
        { "a point made by new", function() return CCPoint:new(1, 2) end, function(p) tolua.takeownership(p) end },
        { "a label made by new", function() return CCLabelTTF:new() end, function(label) label:release() end },
        { "a node made by new_local", function() return CCNodeRGBA:new_local() end },
        { "a copy of a text", function() return text:copy() end, function(copy) copy:release() end },
        { "a socket", function() return WebSocket:create("ws://127.0.0.1:9") end },
    }
    for _, value in ipairs(made) do
        raisingAtEachStep(value[1], value[2], value[3])
        test.drainPool()
        test.collect()
    end
    for _, object in ipairs({ sprite, widget, text }) do
        object:release()
    end
end)

case("a field value made while a finalizer moves its memory is on the new memory or refused", function()
    local shapes = {
        -- the value made from an atlas of four quads whose first top-left x is 7 (the second after a view
        -- of its quads), and a read of its x
        { "the atlas's quads", function(atlas) return atlas:getQuads() end,
            function(quads) return quads.tl.vertices.x end },
        { "a corner of the quads", function(_, quads) return quads.tl end,
            function(corner) return corner.vertices.x end },
    }
    for i, shape in ipairs(shapes) do
        for k = 1, 40 do
            local atlas = CCTextureAtlas:createWithTexture(nil, 4)
            local quad = ccV3F_C4B_T2F_Quad()
            quad.tl.vertices.x = 7
            atlas:updateQuad(quad, 0)
            local quads = i > 1 and atlas:getQuads() or nil
            local gate = { on = false }
            local steps = 0
            local stop = onEveryStep(gate, function()
                steps = steps + 1
                if steps == k then
                    atlas:resizeCapacity(4000)
                    return true
                end
            end)
            gate.on = true
            local ok, value = pcall(shape[2], atlas, quads)
            stop()
            check(ok, shape[1] .. ": made at step " .. k)
            local read, x = pcall(shape[3], value)
            check(not read or x == 7, shape[1] .. ": read where the quads are, after a move at step " .. k)
            check_eq(atlas:getQuads().tl.vertices.x, 7, shape[1] .. ": the atlas's view, after step " .. k)
            atlas, quads = nil, nil
            test.drainPool()
            if steps < k then
                check(k > 1, shape[1] .. ": the push took a collection step")
                break
            end
        end
    end

    -- a text widget's size is its node's: a finalizer gives it a new node while the size is pushed
    for k = 1, 40 do
        local label = LabelBMFont:create()
        label:retain()
        label:setSize(CCSize(3, 4))
        test.drainPool()
        local gate = { on = false }
        local steps = 0
        local stop = onEveryStep(gate, function()
            steps = steps + 1
            if steps == k then
                label:setFntFile("missing.fnt")
                return true
            end
        end)
        gate.on = true
        local ok, size = pcall(label.getContentSize, label)
        stop()
        check(ok, "a widget's size, at step " .. k)
        test.drainPool()
        test.collect()
        check(pcall(function() return size.width + size.height end), "a widget's size reads, after step " .. k)
        label:release()
        if steps < k then
            break
        end
    end
end)
