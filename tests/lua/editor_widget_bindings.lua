-- The editor-file module: its type names and constants, the widget base, the tree searches and the
-- touch group, with the argument checks, number conversions, field references and life cycles every
-- binding of the module shares.

local registry = debug.getregistry()

-- True when the value's object was destroyed: every method refuses it.
case("the module's type names, constants and the engine classes it builds on", function()
    local names = {
        "CCArmature", "CCArmatureAnimation", "CCSkin", "CCBone", "CCArmatureDataManager", "CCBatchNode",
        "CCTween", "CCBaseData", "CCDisplayManager", "UIHelper", "Widget", "Layout", "Button", "CheckBox",
        "ImageView", "Label", "LabelAtlas", "LabelBMFont", "LoadingBar", "Slider", "TextField", "ScrollView",
        "PageView", "ListView", "LayoutParameter", "LinearLayoutParameter", "UIRelativeLayoutParameter",
        "TouchGroup", "CCComController", "CCComAudio", "CCComAttribute", "CCComRender", "ActionManager",
        "SceneReader", "GUIReader", "ActionObject", "RichElement", "RichElementText", "RichElementImage",
        "RichElementCustomNode", "RichText", "CCArmatureData", "ccColor3B", "CCTextureAtlas",
        "CCAnimationData", "CCAffineTransform", "ccBlendFunc", "CCComponent", "CCSprite",
        "CCMovementBoneData", "CCPoint", "CCLayer", "CCDictionary", "CCNodeRGBA", "CCBlendProtocol",
        "CCObject", "DisplayType", "UIRelativeAlign", "ActionNode", "CCTexture2D", "CCTouch", "CCSize",
        "CCArray", "ccColor4B", "CCNode", "rapidjson::Value", "CCEvent", "CCProcessBase", "CCRect",
        "UIScrollInterface", "CCDisplayData", "CCInputDelegate"}
    check_eq(#names, 72)
    for _, name in ipairs(names) do
        check(type(registry[name]) == "table" and type(registry["const " .. name]) == "table", name)
    end

    local constants = {
        BRIGHT_NONE = -1, BRIGHT_NORMAL = 0, BRIGHT_HIGHLIGHT = 1, WidgetTypeWidget = 0,
        WidgetTypeContainer = 1, UI_TEX_TYPE_LOCAL = 0, UI_TEX_TYPE_PLIST = 1, TOUCH_EVENT_BEGAN = 0,
        TOUCH_EVENT_MOVED = 1, TOUCH_EVENT_ENDED = 2, TOUCH_EVENT_CANCELED = 3, SIZE_ABSOLUTE = 0,
        SIZE_PERCENT = 1, POSITION_ABSOLUTE = 0, POSITION_PERCENT = 1, LAYOUT_COLOR_NONE = 0,
        LAYOUT_COLOR_SOLID = 1, LAYOUT_COLOR_GRADIENT = 2, LAYOUT_ABSOLUTE = 0, LAYOUT_LINEAR_VERTICAL = 1,
        LAYOUT_LINEAR_HORIZONTAL = 2, LAYOUT_RELATIVE = 3, LAYOUT_CLIPPING_STENCIL = 0,
        LAYOUT_CLIPPING_SCISSOR = 1, CHECKBOX_STATE_EVENT_SELECTED = 0, CHECKBOX_STATE_EVENT_UNSELECTED = 1,
        LoadingBarTypeLeft = 0, LoadingBarTypeRight = 1, SLIDER_PERCENTCHANGED = 0,
        TEXTFIELD_EVENT_ATTACH_WITH_IME = 0, TEXTFIELD_EVENT_DETACH_WITH_IME = 1,
        TEXTFIELD_EVENT_INSERT_TEXT = 2, TEXTFIELD_EVENT_DELETE_BACKWARD = 3, SCROLLVIEW_DIR_NONE = 0,
        SCROLLVIEW_DIR_VERTICAL = 1, SCROLLVIEW_DIR_HORIZONTAL = 2, SCROLLVIEW_DIR_BOTH = 3,
        SCROLLVIEW_EVENT_SCROLL_TO_TOP = 0, SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM = 1,
        SCROLLVIEW_EVENT_SCROLL_TO_LEFT = 2, SCROLLVIEW_EVENT_SCROLL_TO_RIGHT = 3,
        SCROLLVIEW_EVENT_SCROLLING = 4, SCROLLVIEW_EVENT_BOUNCE_TOP = 5, SCROLLVIEW_EVENT_BOUNCE_BOTTOM = 6,
        SCROLLVIEW_EVENT_BOUNCE_LEFT = 7, SCROLLVIEW_EVENT_BOUNCE_RIGHT = 8, PAGEVIEW_EVENT_TURNING = 0,
        PAGEVIEW_TOUCHLEFT = 0, PAGEVIEW_TOUCHRIGHT = 1, LISTVIEW_GRAVITY_LEFT = 0,
        LISTVIEW_GRAVITY_RIGHT = 1, LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2, LISTVIEW_GRAVITY_TOP = 3,
        LISTVIEW_GRAVITY_BOTTOM = 4, LISTVIEW_GRAVITY_CENTER_VERTICAL = 5, LISTVIEW_ONSELECTEDITEM_START = 0,
        LISTVIEW_ONSELECTEDITEM_END = 1, LINEAR_GRAVITY_NONE = 0, LINEAR_GRAVITY_LEFT = 1,
        LINEAR_GRAVITY_TOP = 2, LINEAR_GRAVITY_RIGHT = 3, LINEAR_GRAVITY_BOTTOM = 4,
        LINEAR_GRAVITY_CENTER_VERTICAL = 5, LINEAR_GRAVITY_CENTER_HORIZONTAL = 6, RELATIVE_ALIGN_NONE = 0,
        RELATIVE_ALIGN_PARENT_TOP_LEFT = 1, RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL = 2,
        RELATIVE_ALIGN_PARENT_TOP_RIGHT = 3, RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL = 4,
        RELATIVE_CENTER_IN_PARENT = 5, RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL = 6,
        RELATIVE_ALIGN_PARENT_LEFT_BOTTOM = 7, RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
        RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM = 9, RELATIVE_LOCATION_ABOVE_LEFTALIGN = 10,
        RELATIVE_LOCATION_ABOVE_CENTER = 11, RELATIVE_LOCATION_ABOVE_RIGHTALIGN = 12,
        RELATIVE_LOCATION_LEFT_OF_TOPALIGN = 13, RELATIVE_LOCATION_LEFT_OF_CENTER = 14,
        RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN = 15, RELATIVE_LOCATION_RIGHT_OF_TOPALIGN = 16,
        RELATIVE_LOCATION_RIGHT_OF_CENTER = 17, RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
        RELATIVE_LOCATION_BELOW_LEFTALIGN = 19, RELATIVE_LOCATION_BELOW_CENTER = 20,
        RELATIVE_LOCATION_BELOW_RIGHTALIGN = 21, LAYOUT_PARAMETER_NONE = 0, LAYOUT_PARAMETER_LINEAR = 1,
        LAYOUT_PARAMETER_RELATIVE = 2, RICH_TEXT = 0, RICH_IMAGE = 1, RICH_CUSTOM = 2}
    local count = 0
    for name, value in pairs(constants) do
        count = count + 1
        check_eq(rawget(_G, name), value, name)
    end
    check_eq(count, 92)

    -- The engine classes this module names are registered before it, by class name.
    for _, name in ipairs({"CCObject", "CCNode", "CCNodeRGBA", "CCLayer", "CCSprite", "CCComponent", "CCArray",
        "CCDictionary", "CCTexture2D", "CCTextureAtlas", "CCTouch", "CCEvent", "CCScrollView", "CCTableView",
        "CCTableViewCell", "CCPoint", "CCSize", "CCRect", "ccColor3B", "ccColor4B", "ccBlendFunc",
        "CCAffineTransform"}) do
        check(rawequal(registry[name], rawget(_G, name)), name)
    end
    -- The widgets answer the engine's functions they do not register themselves.
    local w = Widget:create()
    check_eq(w:retainCount(), 1)
    w:setScale(2)
    check_eq(w:getScale(), 2)
    check_eq(w:getComponent("none"), nil)
    check_error(argerr("getComponent", 2, "table", "string"), w.getComponent, w, {})
    check_error("invalid 'self' in function 'getComponent'", CCNode.getComponent, nil, "x")
end)

case("argument checks and their messages", function()
    local w = Widget:create()
    check_eq(tolua.type(w), "Widget")
    check_error(argerr("create", 1, "[no object]", "Widget"), Widget.create)
    check_error(argerr("setEnabled", 3, "number", "[no object]"), w.setEnabled, w, true, 1)
    check_error("invalid 'self' in function 'setEnabled'", Widget.setEnabled, nil, true)
    check_error(argerr("setEnabled", 1, "class Widget", "Widget"), Widget.setEnabled, Widget, true)
    check_error(argerr("setEnabled", 1, "CCNode", "Widget"), Widget.setEnabled, CCNode:create(), true)
    -- setPosition of a widget hides the node's two-number form
    check_error(argerr("setPosition", 2, "number", "const CCPoint"), w.setPosition, w, 1, 2)
    check_error(argerr("setSize", 2, "nil", "value"), w.setSize, w, nil)
    -- all three forms of addChild refuse a text tag; the first form reports
    check_error(argerr("addChild", 3, "number", "[no object]"), w.addChild, w, CCNode:create(), 1, "x")
    check_error(argerr("seekWidgetByName", 1, "Widget", "UIHelper"), UIHelper.seekWidgetByName, w, "ok")
    check_error(argerr("new", 1, "[no object]", "Widget"), Widget.new_local)
    check_error(argerr("new", 1, "number", "TouchGroup"), TouchGroup.new_local, 3)
    -- const methods take the same objects
    check_eq(w:isEnabled(), true)
    check_eq(w:getDescription(), "Widget")
    check_eq(w:getWidgetType(), WidgetTypeWidget)
end)

case("numbers convert as native parameters do", function()
    local w = Widget:create()
    w:setOpacity(300.7)
    check_eq(w:getOpacity(), 44)
    w:setOpacity(256)
    check_eq(w:getOpacity(), 0)
    w:setOpacity("128")
    check_eq(w:getOpacity(), 128)
    w:setActionTag(-1.9)
    check_eq(w:getActionTag(), -1)
    w:setActionTag(1e12)
    check_eq(w:getActionTag(), 2147483647)
    w:setColor(ccc3(10, 20, 30))
    local c = w:getColor()
    check_eq(c.r + c.g + c.b, 60)
    check_eq(tolua.type(c), "const ccColor3B")
end)

case("field references follow their widget and keep the last value once it is gone", function()
    local w = Widget:create()
    w:ignoreContentAdaptWithSize(false)
    local size = w:getSize()
    check_eq(tolua.type(size), "const CCSize")
    w:setSize(CCSize(30, 40))
    check_eq(size.width, 30, "a later setSize shows")
    check(rawequal(size, w:getSize()), "one value per field")
    local custom, content = w:getCustomSize(), w:getContentSize()
    w:setPosition(CCPoint(5, 6))
    local world = w:getWorldPosition()
    check_eq(tolua.type(world), "CCPoint")
    w:setPosition(CCPoint(7, 8))
    check_eq(world.x, 5, "a copy")
    test.drainPool()
    check(gone(w), "the widget is gone")
    check_eq(size.width, 30)
    check_eq(size.height, 40)
    check_eq(custom.height + content.width, 70)
    check_eq(world.y, 6)
    -- a new widget at whatever address gets values of its own
    local other = Widget:create()
    check_eq(other:getSize().width, 0)
    check_eq(size.width, 30)
    size, custom, content = nil, nil, nil
    test.collect()
end)

case("life cycle: new, class calls, delete and the collector", function()
    local made = Widget:new()
    check_eq(made:retainCount(), 1)
    check_eq(made:getChildrenCount(), 0)
    check_eq(made:getChildren():count(), 0, "the widget list exists without init")
    made:addChild(Widget:create())
    made:addNode(CCNode:create(), 1, 2)
    check_eq(made:getChildrenCount(), 1)
    check_eq(made:getNodes():count(), 1)
    made:setLayoutParameter(nil)
    check_eq(made:getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nil)
    check_eq(tolua.type(made:clone()), "Widget")
    made:delete()
    check(gone(made), "delete of an object only the script holds destroys it")
    check_error("invalid 'self' in function 'getName'", made.getName, made)

    -- delete of an object something else holds gives up the script's reference only
    local parent = Widget:create()
    local held = Widget:new()
    held:setName("held")
    parent:addChild(held)
    local counted = held:retainCount()
    held:delete()
    check(not gone(held), "the parent keeps it")
    check_eq(held:retainCount(), counted - 1)
    check_eq(parent:getChildByName("held"):getName(), "held")
    parent:removeChild(held)
    check(gone(held))

    -- delete of an object the script holds no reference on is refused: releasing it would free it
    -- under its parent
    local created = Widget:create()
    parent:addChild(created)
    local count = created:retainCount()
    check_error(argerr("delete", 1, "Widget", "CCObject retained by the script"), created.delete, created)
    check_eq(created:retainCount(), count)
    parent:removeChild(created)
    test.drainPool()
    check(gone(created))
    local group = TouchGroup:create()
    check_error(argerr("delete", 1, "TouchGroup", "CCObject retained by the script"), group.delete, group)

    -- the class table called like a function: a local widget, released by the collector
    local child = Widget:create()
    child:retain()
    local before = child:retainCount()
    local holder = Widget()
    check_eq(tolua.type(holder), "Widget")
    holder:addChild(child)
    check(child:retainCount() > before, "held by its parent")
    holder = nil
    test.collect()
    check_eq(child:retainCount(), before, "the collected widget released its child")
    check_eq(child:getParent(), nil)
    -- the collector releases once: a collected widget someone holds lives on
    local keep = Widget:create()
    keep:retain()
    local local_child = Widget:new_local()
    local_child:setName("kept")
    keep:addChild(local_child)
    local held_count = local_child:retainCount()
    local_child = nil
    test.collect()
    check_eq(keep:getChildByName("kept"):retainCount(), held_count - 1)
    keep:release()
    child:release()
end)

case("a touch group the engine destroyed refuses every method", function()
    local scene = test.runningScene()
    local group = TouchGroup:create()
    check_eq(tolua.type(group), "TouchGroup")
    check_eq(tolua.type(group:getRootWidget()), "Widget")
    scene:addChild(group)
    test.frame()
    scene:removeChild(group, true)
    check(gone(group))
    -- name, then the arguments (nil objects where the function takes objects)
    local calls = {
        {"init", 0}, {"onEnter", 0}, {"onExit", 0}, {"onEnterTransitionDidFinish", 0}, {"ccTouchBegan", 2},
        {"ccTouchMoved", 2}, {"ccTouchEnded", 2}, {"ccTouchCancelled", 2}, {"addWidget", 1},
        {"removeWidget", 1}, {"getWidgetByTag", 1, {1}}, {"getWidgetByName", 1, {"x"}}, {"clear", 0},
        {"getRootWidget", 0}, {"delete", 0}, {"setTouchEnabled", 1, {true}}, {"getChildrenCount", 0}}
    for _, call in ipairs(calls) do
        local name, count, args = call[1], call[2], call[3] or {}
        check_error("invalid 'self' in function '" .. name .. "'", group[name], group, unpack(args, 1, count))
    end
end)

case("nil objects and names are refused by the operations, not the process", function()
    local point = CCPoint(1, 1)
    local function each(w)
        w:setTouchEnabled(true)
        w:addChild(nil)
        w:addChild(nil, 1)
        w:addChild(nil, 1, 2)
        w:removeChild(nil)
        w:removeChild(nil, true)
        check_eq(w:getChildByName(nil), nil)
        w:addNode(nil)
        w:addNode(nil, 1)
        w:addNode(nil, 1, 2)
        w:removeNode(nil)
        w:setLayoutParameter(nil)
        w:checkChildInfo(0, nil, point)
        check_eq(w:onTouchBegan(nil, nil), false)
        w:onTouchMoved(nil, nil)
        w:onTouchEnded(nil, nil)
        w:onTouchCancelled(nil, nil)
        w:setName(nil)
        check_eq(w:getName(), "")
        check_eq(w:getChildrenCount(), 0)
        check_eq(w:getNodes():count(), 0)
    end
    each(Widget:create())
    local made = Widget:new()
    each(made)
    made:delete()
    for _, root in ipairs({Widget:create(), false}) do
        root = root or nil
        check_eq(UIHelper:seekWidgetByName(root, nil), nil)
        check_eq(UIHelper:seekWidgetByTag(root, 1), nil)
        check_eq(UIHelper:seekWidgetByRelativeName(root, nil), nil)
        check_eq(UIHelper:seekActionWidgetByActionTag(root, 1), nil)
    end
    local groups = {TouchGroup:create(), TouchGroup:new()}
    for _, group in ipairs(groups) do
        group:addWidget(nil)
        group:removeWidget(nil)
        check_eq(group:getWidgetByName(nil), nil)
        check_eq(group:getWidgetByTag(1), nil)
        check_eq(group:ccTouchBegan(nil, nil), false)
        group:ccTouchMoved(nil, nil)
        group:ccTouchEnded(nil, nil)
        group:ccTouchCancelled(nil, nil)
        group:clear()
    end
    -- a group made by new hosts nothing until init
    local fresh = groups[2]
    check_eq(fresh:getRootWidget(), nil)
    fresh:addWidget(Widget:create())
    check_eq(fresh:init(), true)
    check_eq(tolua.type(fresh:getRootWidget()), "Widget")
    local root = fresh:getRootWidget()
    check_eq(fresh:init(), true)
    check(rawequal(fresh:getRootWidget(), root), "a second init keeps the hosted trees")
    fresh:delete()
end)

case("a node that is not a widget stays out of the widget list and its clones", function()
    local w = Widget:create()
    local sprite = CCSprite:create()
    w:addChild(sprite, 0, 9)
    check(rawequal(sprite:getParent(), w), "added as a node")
    check_eq(w:getChildrenCount(), 0)
    check_eq(w:getChildByTag(9), nil)
    local inner = Widget:create()
    inner:setName("inner")
    w:addChild(inner)
    check_eq(w:getChildrenCount(), 1)
    local copy = w:clone()
    check_eq(copy:getChildrenCount(), 1)
    check_eq(copy:getChildByName("inner"):getName(), "inner")
    check_eq(copy:getChildByTag(9), nil)
end)

case("searches, casts, sizes and touches through a touch group", function()
    test.useView(320, 480)
    local scene = test.runningScene()
    local group = TouchGroup:create()
    scene:addChild(group)
    local panel = Widget:create()
    panel:ignoreContentAdaptWithSize(false)
    panel:setSize(CCSize(200, 200))
    panel:setPosition(CCPoint(160, 240))
    panel:setTag(4)
    local ok = Widget:create()
    ok:setName("ok")
    ok:setActionTag(12)
    ok:ignoreContentAdaptWithSize(false)
    ok:setSize(CCSize(40, 20))
    ok:setTouchEnabled(true)
    panel:addChild(ok)
    group:addWidget(panel)
    test.frame()

    local found = UIHelper:seekWidgetByName(group:getRootWidget(), "ok")
    check(rawequal(found, ok), "found by name")
    check(rawequal(UIHelper:seekActionWidgetByActionTag(panel, 12), ok), "found by action tag")
    check(rawequal(group:getWidgetByTag(4), panel), "found by tag")
    check(rawequal(group:getWidgetByName("ok"), ok), "the group searches its root")
    check_eq(tolua.type(panel:getChildren()), "CCArray")
    check(rawequal(tolua.cast(panel:getChildren():objectAtIndex(0), "Widget"), ok), "cast to a widget")
    check_eq(tolua.cast(panel:getChildren():objectAtIndex(0), "TouchGroup"), nil, "not a group")

    -- the point is in the middle of the panel, where the button sits
    check_near(ok:getWorldPosition().x, 160, 1e-4)
    check_near(ok:getLeftInParent(), -20, 1e-4)
    check_eq(ok:hitTest(CCPoint(160, 240)), true)
    test.touch("began", 1, 160, 240)
    check_eq(ok:isFocused(), true)
    check_near(ok:getTouchStartPos().x, 160, 1e-3)
    test.touch("ended", 1, 160, 240)
    check_eq(ok:isFocused(), false)
    check_near(ok:getTouchEndPos().y, 240, 1e-3)

    -- sizes against a given parent size
    ok:setSizeType(SIZE_PERCENT)
    ok:setSizePercent(CCPoint(0.5, 0.25))
    ok:updateSizeAndPosition(CCSize(100, 80))
    check_eq(ok:getSize().width, 50)
    check_eq(ok:getSize().height, 20)
    ok:updateSizeAndPosition()
    check_eq(ok:getSize().width, 100, "against the panel")
    scene:removeChild(group, true)
end)
