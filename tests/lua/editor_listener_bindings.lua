-- Script functions as editor widget listeners and armature callbacks, the asynchronous armature load
-- with its progress function, and a layout parameter's margin as a table.

test.useView(320, 480)

-- A touch-enabled widget (a button unless class is given) of 80 x 40 points in the middle of the view
-- (touches are in view pixels, counted from the top: keep things on the middle line).
local function touchable(class)
    local w = (class or Button):create()
    w:ignoreContentAdaptWithSize(false)
    w:setSize(CCSize(80, 40))
    w:setPosition(CCPoint(160, 240))
    w:setTouchEnabled(true)
    return w
end

-- A touch group on a running scene hosting root (held over the making of the scene, which drains
-- the autorelease pool).
local function host(root)
    root:retain()
    local scene = test.runningScene()
    local group = TouchGroup:create()
    scene:addChild(group)
    group:addWidget(root)
    root:release()
    test.frame()
    return group, scene
end

-- A listener function and the "kind,kind,..." record of what it was called with; each call's sender
-- must be expected_sender.
local function recorder(expected_sender)
    local seen = {}
    local function listener(sender, kind)
        check(rawequal(sender, expected_sender), "the sender is the widget")
        seen[#seen + 1] = tostring(kind)
    end
    return listener, function()
        return table.concat(seen, ",")
    end
end

local function gesture(steps)
    for _, s in ipairs(steps) do
        test.touch(s[1], 1, s[2], s[3])
    end
end

local TAP = { { "began", 160, 240 }, { "ended", 160, 240 } }

case("touch events reach the function with the sender and the event type", function()
    local gestures = {
        { "tap", TAP, "0,2" },
        { "press dragged off", { { "began", 160, 240 }, { "moved", 170, 240 }, { "moved", 300, 40 },
            { "ended", 300, 40 } }, "0,1,1,3" },
        { "press cancelled", { { "began", 160, 240 }, { "cancelled", 160, 240 } }, "0,3" },
        { "touch beside it", { { "began", 20, 20 }, { "ended", 20, 20 } }, "" },
    }
    for _, g in ipairs(gestures) do
        local w = touchable()
        local group, scene = host(w)
        local listener, seen = recorder(w)
        w:addTouchEventListener(listener)
        gesture(g[2])
        check_eq(seen(), g[3], g[1])
        scene:removeChild(group, true)
    end
end)

case("check boxes and sliders report their own events", function()
    local box = touchable(CheckBox)
    local group, scene = host(box)
    local listener, seen = recorder(box)
    box:addEventListenerCheckBox(listener)
    local touches, touches_seen = recorder(box)
    box:addTouchEventListener(touches)
    gesture(TAP)
    gesture(TAP)
    check_eq(seen(), CHECKBOX_STATE_EVENT_SELECTED .. "," .. CHECKBOX_STATE_EVENT_UNSELECTED)
    check_eq(touches_seen(), "0,2,0,2", "the touch listener is a listener of its own")
    scene:removeChild(group, true)

    local slider = touchable(Slider)
    group, scene = host(slider)
    listener, seen = recorder(slider)
    slider:addEventListenerSlider(listener)
    gesture({ { "began", 150, 240 }, { "moved", 170, 240 }, { "ended", 170, 240 } })
    check_eq(seen(), SLIDER_PERCENTCHANGED .. "," .. SLIDER_PERCENTCHANGED)
    scene:removeChild(group, true)
end)

case("a second listener replaces the first, whose function is let go", function()
    local w = touchable()
    local group, scene = host(w)
    local before = handler_references()
    local first, first_seen = recorder(w)
    local second, second_seen = recorder(w)
    w:addTouchEventListener(first)
    check_eq(handler_references(), before + 1)
    w:addTouchEventListener(second)
    test.drainPool()
    check_eq(handler_references(), before + 1, "the first function's id is released")
    gesture(TAP)
    check_eq(first_seen(), "")
    check_eq(second_seen(), "0,2")
    scene:removeChild(group, true)
end)

case("wrong arguments raise the function's own error", function()
    local w = Widget:create()
    local fn = function() end
    check_error(argerr("addTouchEventListener", 2, "number", "[not function]"), w.addTouchEventListener, w, 3)
    check_error(argerr("addTouchEventListener", 2, "[no object]", "[not function]"), w.addTouchEventListener, w)
    check_error(argerr("addTouchEventListener", 3, "number", "[no object]"), w.addTouchEventListener, w, fn, 1)
    check_error(argerr("addTouchEventListener", 1, "CCNode", "Widget"), w.addTouchEventListener, CCNode:create(), fn)
    check_error("invalid 'self' in function 'addTouchEventListener'", w.addTouchEventListener, nil, fn)
    -- every listener function checks its own class and a function argument
    local listeners = {
        { ScrollView, "addEventListenerScrollView" }, { ListView, "addEventListenerScrollView" },
        { ListView, "addEventListenerListView" }, { PageView, "addEventListenerPageView" },
        { rawget(_G, "CheckBox"), "addEventListenerCheckBox" }, { rawget(_G, "Slider"), "addEventListenerSlider" },
        { rawget(_G, "TextField"), "addEventListenerTextField" },
    }
    for _, l in ipairs(listeners) do
        local class, name = l[1], l[2]
        if class then
            local o = class:create()
            check_eq(type(o[name]), "function", name)
            check_error(argerr(name, 2, "string", "[not function]"), o[name], o, "f")
            check_error("invalid 'self' in function '" .. name .. "'", o[name], nil, fn)
        end
    end
    check_eq(Layout:create().addEventListenerScrollView, nil, "only scroll views and their kin")
end)

case("the listener is kept where scripts cannot drop it, and a foreign user object is left alone", function()
    local w = touchable()
    local group, scene = host(w)
    local listener, seen = recorder(w)
    w:addTouchEventListener(listener)
    local shown = tolua.cast(w:getUserObject(), "CCDictionary")
    check(shown and shown:objectForKey("widgetTouchEvent") ~= nil, "shown in the user-object dictionary")
    -- the script drops the dictionary: the listener still works
    w:setUserObject(nil)
    test.drainPool()
    test.collect()
    gesture(TAP)
    check_eq(seen(), "0,2")

    -- a user object that is not a dictionary stays as it is, and the listener works beside it
    local other = touchable()
    other:setPosition(CCPoint(60, 240))
    group:addWidget(other)
    test.frame()
    local tag = CCNode:create()
    other:setUserObject(tag)
    local listener2, seen2 = recorder(other)
    other:addTouchEventListener(listener2)
    check(rawequal(other:getUserObject(), tag), "the user object is kept")
    test.drainPool()
    test.touch("began", 1, 60, 240)
    test.touch("ended", 1, 60, 240)
    check_eq(seen2(), "0,2")
    scene:removeChild(group, true)
end)

case("a widget's listener functions are let go with the widget", function()
    local before = handler_references()
    do
        local list = ListView:create()
        list:addEventListenerScrollView(function() end)
        list:addEventListenerListView(function() end)
        local w = Widget:create()
        w:addTouchEventListener(function() end)
        check_eq(handler_references(), before + 3)
    end
    test.drainPool()
    check_eq(handler_references(), before, "released when the widgets die")
end)

case("a listener may replace itself or remove its widget during its call", function()
    -- replaces itself at the press: the rest of the touch goes to the new function
    local w = touchable()
    local group, scene = host(w)
    local before = handler_references()
    local second, second_seen = recorder(w)
    local first_calls = 0
    w:addTouchEventListener(function(sender, kind)
        first_calls = first_calls + 1
        sender:addTouchEventListener(second)
        collectgarbage()
    end)
    test.drainPool() -- the widget holds the only reference on its listener
    gesture(TAP)
    check_eq(first_calls, 1)
    check_eq(second_seen(), "2")
    test.drainPool()
    check_eq(handler_references(), before + 1)
    scene:removeChild(group, true)

    -- takes its widget out of the tree (which held its last reference) at the press
    local panel = Layout:create()
    local button = touchable()
    panel:addChild(button)
    group, scene = host(panel)
    local kinds = {}
    button:addTouchEventListener(function(sender, kind)
        kinds[#kinds + 1] = kind
        if kind == 0 then
            sender:removeFromParent()
            collectgarbage()
        end
    end)
    test.drainPool()
    gesture(TAP)
    check_eq(table.concat(kinds, ","), "0,2", "the touch still ends on it")
    test.drainPool()
    check_error("invalid 'self' in function 'isFocused'", button.isFocused, button)
    check_eq(handler_references(), before, "its function is let go with it")
    scene:removeChild(group, true)
end)

case("scroll view listeners on list views and plain scroll views", function()
    for _, class in ipairs({ ListView, ScrollView }) do
        local view = class:create()
        view:setSize(CCSize(100, 100))
        view:setPosition(CCPoint(110, 190))
        view:setDirection(SCROLLVIEW_DIR_VERTICAL)
        view:setInnerContainerSize(CCSize(100, 400))
        local group, scene = host(view)
        local seen = {}
        view:addEventListenerScrollView(function(sender, kind)
            check(rawequal(sender, view), "the sender is the view")
            seen[kind] = true
        end)
        gesture({ { "began", 160, 240 }, { "moved", 160, 260 }, { "moved", 160, 290 }, { "ended", 160, 290 } })
        check(seen[SCROLLVIEW_EVENT_SCROLLING], tolua.type(view) .. " reports scrolling")
        scene:removeChild(group, true)
    end

    -- the list's own events: an item pressed, then let go
    local list = ListView:create()
    list:setSize(CCSize(100, 100))
    list:setPosition(CCPoint(110, 190))
    for _ = 1, 3 do
        local item = touchable()
        item:setSize(CCSize(100, 30))
        list:pushBackCustomItem(item)
    end
    local group, scene = host(list)
    local listener, seen = recorder(list)
    list:addEventListenerListView(listener)
    gesture({ { "began", 150, 280 }, { "ended", 150, 280 } })
    check_eq(seen(), LISTVIEW_ONSELECTEDITEM_START .. "," .. LISTVIEW_ONSELECTEDITEM_END)
    scene:removeChild(group, true)
end)

case("a page view reports each page turned", function()
    local view = PageView:create()
    view:setSize(CCSize(100, 100))
    for _ = 1, 2 do
        local page = Layout:create()
        page:setSize(CCSize(100, 100))
        view:addPage(page)
    end
    local group, scene = host(view)
    local listener, seen = recorder(view)
    view:addEventListenerPageView(listener)
    view:scrollToPage(1)
    for _ = 1, 60 do
        test.tick(1 / 60)
    end
    check_eq(seen(), tostring(PAGEVIEW_EVENT_TURNING))
    check_eq(view:getCurPageIndex(), 1)
    scene:removeChild(group, true)
end)

case("a layout parameter's margin as a table", function()
    local defaults = setmetatable({}, { __index = function(_, key) return key == "top" and 7 or nil end })
    local margins = {
        { "left and bottom", { left = 5, bottom = 2 }, { 5, 0, 0, 2 } },
        { "all four", { left = 1, top = 2, right = 3, bottom = 4 }, { 1, 2, 3, 4 } },
        { "text and other values", { left = "3", top = "x", right = true, bottom = -1.5 }, { 3, 0, 0, -1.5 } },
        { "read through metamethods", defaults, { 0, 7, 0, 0 } },
        { "empty", {}, { 0, 0, 0, 0 } },
    }
    for _, class in ipairs({ LayoutParameter, LinearLayoutParameter }) do
        for _, m in ipairs(margins) do
            local param = class:create()
            param:setMargin({ left = 9, top = 9, right = 9, bottom = 9 })
            param:setMargin(m[2])
            local got = param:getMargin()
            check_eq(getmetatable(got), nil, "a plain table")
            local want = m[3]
            check_eq(got.left, want[1], m[1] .. " left")
            check_eq(got.top, want[2], m[1] .. " top")
            check_eq(got.right, want[3], m[1] .. " right")
            check_eq(got.bottom, want[4], m[1] .. " bottom")
        end
    end
    local param = LayoutParameter:create()
    check_error(argerr("setMargin", 2, "number", "table"), param.setMargin, param, 5)
    check_error(argerr("getMargin", 2, "number", "[no object]"), param.getMargin, param, 5)
    check_error("invalid 'self' in function 'getMargin'", param.getMargin, nil)

    -- a widget placed in a linear layout keeps the margin from its left edge
    local layout = Layout:create()
    layout:setLayoutType(LAYOUT_LINEAR_HORIZONTAL)
    layout:setSize(CCSize(200, 100))
    local w = Widget:create()
    w:ignoreContentAdaptWithSize(false)
    w:setSize(CCSize(20, 20))
    w:setAnchorPoint(CCPoint(0, 0))
    local linear = LinearLayoutParameter:create()
    linear:setMargin({ left = 15 })
    w:setLayoutParameter(linear)
    layout:addChild(w)
    layout:retain()
    local scene = test.runningScene()
    scene:addChild(layout)
    layout:release()
    test.frame()
    check_eq(w:getPositionX(), 15, "placed after its left margin")
    scene:removeChild(layout, true)
end)

-- ---- armatures

local resources = test.resources()
local manager = CCArmatureDataManager:sharedArmatureDataManager()

-- An armature file of one two-bone armature named name with a movement "walk" of 10 frames whose
-- body has the frame events "step" at frame 0 and "stomp" at frame 5; its path.
local function armature_file(name)
    local path = resources .. name .. ".ExportJson"
    local f = assert(io.open(path, "w"))
    f:write(string.format([[{"armature_data": [{"name": "%s", "version": 1.6,
        "bone_data": [{"name": "body"}, {"name": "arm", "parent": "body"}]}],
      "animation_data": [{"name": "%s", "mov_data": [{"name": "walk", "dr": 10, "to": 0, "lp": false,
        "mov_bone_data": [{"name": "body", "frame_data": [{"fi": 0, "evt": "step"}, {"fi": 5, "evt": "stomp"},
          {"fi": 10}]}]}]}],
      "texture_data": []}]], name, name))
    f:close()
    return path
end

-- A walker armature in a running scene, its file loaded.
local walker_path = armature_file("lt_walker")
manager:addArmatureFileInfo(walker_path)
local function walker()
    local scene = test.runningScene()
    local armature = CCArmature:create("lt_walker")
    scene:addChild(armature)
    return armature, scene
end

local function frames(n)
    for _ = 1, n do
        test.tick(1 / 60)
    end
end

case("movement and frame callbacks get their values", function()
    local armature, scene = walker()
    local animation = armature:getAnimation()
    local moves, marks = {}, {}
    animation:setMovementEventCallFunc(function(sender, kind, id)
        check(rawequal(sender, armature), "the armature")
        moves[#moves + 1] = kind .. " " .. id
    end)
    animation:setFrameEventCallFunc(function(bone, name, origin, current)
        check_eq(type(current), "number")
        check_eq(tolua.type(bone), "CCBone")
        check_eq(bone:getName(), "body")
        marks[#marks + 1] = name .. " " .. origin
    end)
    animation:play("walk")
    frames(14)
    check_eq(table.concat(moves, ","), "0 walk,1 walk")
    check_eq(table.concat(marks, ","), "step 0,stomp 5")
    scene:removeChild(armature, true)
end)

case("armature callbacks: wrong arguments, replacing, kept out of scripts' reach, let go", function()
    local animation = CCArmature:create("lt_walker"):getAnimation()
    for _, name in ipairs({ "setMovementEventCallFunc", "setFrameEventCallFunc" }) do
        check_error(argerr(name, 2, "number", "[not function]"), animation[name], animation, 1)
        check_error("invalid 'self' in function '" .. name .. "'", animation[name], nil, function() end)
    end
    test.drainPool()

    local before = handler_references()
    local armature, scene = walker()
    animation = armature:getAnimation()
    local firsts, seconds = 0, 0
    animation:setMovementEventCallFunc(function() firsts = firsts + 1 end)
    animation:setMovementEventCallFunc(function() seconds = seconds + 1 end)
    animation:setFrameEventCallFunc(function() end)
    -- the script drops the user-object dictionary: the callbacks still come
    animation:setUserObject(CCNode:create())
    test.drainPool()
    check_eq(handler_references(), before + 2, "the replaced function is let go")
    animation:play("walk")
    frames(14)
    check_eq(firsts, 0)
    check_eq(seconds, 2)
    scene:removeChild(armature, true)
    test.drainPool()
    check_eq(handler_references(), before, "let go with the armature")
end)

case("a callback may replace itself or remove its armature during its call", function()
    local before = handler_references()
    local armature, scene = walker()
    local animation = armature:getAnimation()
    local log = {}
    animation:setFrameEventCallFunc(function(bone, name)
        log[#log + 1] = "first " .. name
        animation:setFrameEventCallFunc(function(_, later)
            log[#log + 1] = "second " .. later
        end)
        collectgarbage()
    end)
    animation:setMovementEventCallFunc(function(sender, kind)
        if kind == 1 then
            sender:removeFromParentAndCleanup(true)
            collectgarbage()
        end
    end)
    test.drainPool() -- the player holds the only references on its forwarders
    animation:play("walk")
    frames(14)
    check_eq(table.concat(log, ","), "first step,second stomp")
    check_eq(scene:getChildrenCount(), 0, "removed by its own callback")
    test.drainPool()
    check_eq(handler_references(), before)
end)

case("an asynchronous load reports its progress, the last 1", function()
    local before = handler_references()
    local seen = {}
    local function progress(p)
        seen[#seen + 1] = p
    end
    local a, b = armature_file("lt_async_a"), armature_file("lt_async_b")
    manager:addArmatureFileInfoAsync(a, progress)
    manager:addArmatureFileInfoAsync("", "", b, progress) -- the four-argument form
    check_eq(handler_references(), before + 2)
    for _ = 1, 500 do
        if #seen == 2 then
            break
        end
        test.sleep(0.005)
        test.frame(1 / 60)
    end
    check_eq(table.concat(seen, ","), "0.5,1")
    check(CCArmature:create("lt_async_b") ~= nil, "the file is in")
    -- a file already in reports at once
    manager:addArmatureFileInfoAsync(a, progress)
    check_eq(seen[3], 1)
    test.drainPool()
    check_eq(handler_references(), before, "each function is let go after its report")

    check_error(argerr("addArmatureFileInfoAsync", 3, "number", "[not function]"),
        manager.addArmatureFileInfoAsync, manager, a, 5)
    check_error(argerr("addArmatureFileInfoAsync", 2, "[no object]", "string"),
        manager.addArmatureFileInfoAsync, manager)
    manager:removeArmatureFileInfo(a)
    manager:removeArmatureFileInfo(b)
end)

manager:removeArmatureFileInfo(walker_path)
