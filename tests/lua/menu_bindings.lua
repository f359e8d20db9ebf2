-- Bindings of menus and menu items: taps through the touch dispatcher reach the script handlers.

test.useView(320, 480)

local references = handler_references

-- An item of 40 x 20 points at x (relative to the window centre, where menus put their items).
local function item(x)
    local it = CCMenuItemImage:create()
    it:setContentSize(CCSize(40, 20))
    it:setPosition(x, 0)
    return it
end

-- A running menu holding items at x -50 and 50.
local function runningMenu()
    -- The scene first: making it running drains the autorelease pool.
    local scene = test.runningScene()
    local a, b = item(-50), item(50)
    local items = CCArray:create()
    items:addObject(a)
    items:addObject(b)
    local menu = CCMenu:createWithArray(items)
    scene:addChild(menu)
    return menu, a, b
end

-- A tap at x relative to the window centre, on the centre line.
local function tap(x)
    test.touch("began", 1, 160 + x, 240)
    test.touch("ended", 1, 160 + x, 240)
end

case("menu constants and the empty menu", function()
    check_eq(kCCMenuStateWaiting, 0)
    check_eq(kCCMenuStateTrackingTouch, 1)
    check_eq(kCCMenuHandlerPriority, -128)
    local menu = CCMenu:create()
    check_eq(tolua.type(menu), "CCMenu")
    check_eq(menu:getChildrenCount(), 0)
    check_eq(menu:isEnabled(), true)
    menu:setEnabled(false)
    check_eq(menu:isEnabled(), false)
    check_eq(menu:getTouchPriority(), -128)
    menu:setOpacityModifyRGB(true)
    check_eq(menu:isOpacityModifyRGB(), false)
    menu:setColor(ccc3(1, 2, 3))
    local c = menu:getColor()
    check_eq(tolua.type(c), "ccColor3B")
    check_eq(c.g, 2)
    check_error(argerr("setColor", 2, "nil", "value"), menu.setColor, menu, nil)
end)

case("a tap calls the item's handler with its tag and the item", function()
    local menu, a, b = runningMenu()
    local calls = {}
    a:setTag(7)
    a:registerScriptTapHandler(function(tag, sender)
        table.insert(calls, { tag, sender })
    end)
    tap(-50)
    check_eq(#calls, 1)
    check_eq(calls[1][1], 7)
    -- Pushed as the object it is.
    check_eq(tolua.type(calls[1][2]), "CCMenuItemImage")
    check(calls[1][2] == a, "the item itself")

    -- Another item, off all items and a disabled item call nothing.
    tap(50)
    tap(0)
    a:setEnabled(false)
    tap(-50)
    a:activate()
    check_eq(#calls, 1)
    a:setEnabled(true)
    a:activate()
    check_eq(#calls, 2)
    menu:removeFromParentAndCleanup(true)
end)

case("handler registration and release", function()
    local menu, a = runningMenu()
    local before = references()
    local first, second = 0, 0
    a:registerScriptTapHandler(function() first = first + 1 end)
    check_eq(references(), before + 1)
    a:registerScriptTapHandler(function() second = second + 1 end)
    check_eq(references(), before + 1, "the first reference is released")
    tap(-50)
    check_eq(first, 0)
    check_eq(second, 1)

    for _, bad in ipairs({ { nil, "nil", "value" }, { 3, "number", "[not function]" },
                           { {}, "table", "[not function]" } }) do
        check_error(argerr("registerScriptTapHandler", 2, bad[2], bad[3]),
            a.registerScriptTapHandler, a, bad[1])
    end
    tap(-50)
    check_eq(second, 2, "a refused registration keeps the handler")

    a:unregisterScriptTapHandler()
    check_eq(references(), before)
    tap(-50)
    check_eq(second, 2)

    -- Destruction releases the reference too.
    local gone = CCMenuItemImage:create()
    gone:registerScriptTapHandler(function() end)
    check_eq(references(), before + 1)
    gone = nil
    test.drainPool()
    test.collect()
    check_eq(references(), before)
    menu:removeFromParentAndCleanup(true)
end)

case("adding items to a menu", function()
    local menu = CCMenu:create()
    check_error(argerr("addChild", 2, "CCLayer", "CCMenuItem"), menu.addChild, menu, CCLayer:create())
    local a, b, c = item(0), item(0), item(0)
    menu:addChild(a)
    check_eq(a:getZOrder(), 0)
    check_eq(a:getTag(), -1)
    menu:addChild(b, 2)
    check_eq(b:getZOrder(), 2)
    check_eq(b:getTag(), -1)
    menu:addChild(c, 3, 9)
    check_eq(c:getZOrder(), 3)
    check_eq(c:getTag(), 9)
    check(menu:getChildByTag(9) ~= nil)
    check_eq(CCMenu:createWithItem(item(0)):getChildrenCount(), 1)

    menu:alignItemsVerticallyWithPadding(10)
    check_eq(a:getPositionY(), 30)
    check_eq(c:getPositionY(), -30)
    local r = c:rect()
    check_eq(tolua.type(r), "CCRect")
    check_eq(r.origin.x, -20)
    check_eq(r.origin.y, -40)
end)

case("sprite and image item forms", function()
    local n, s, d = CCNode:create(), CCNode:create(), CCNode:create()
    local two = CCMenuItemSprite:create(n, s)
    check_eq(tolua.type(two), "CCMenuItemSprite")
    check_eq(two:getDisabledImage(), nil)
    check(two:getSelectedImage() ~= nil)
    local three = CCMenuItemSprite:create(CCNode:create(), CCNode:create(), d)
    check_eq(tolua.type(three:getDisabledImage()), "CCNode")
    three:setEnabled(false)
    check_eq(d:isVisible(), true)
    check_error(argerr("create", 5, "CCNode", "[no object]"), CCMenuItemSprite.create, CCMenuItemSprite,
        CCNode:create(), CCNode:create(), CCNode:create(), CCNode:create())

    check_eq(tolua.type(CCMenuItemImage:create()), "CCMenuItemImage")
    check_error(argerr("create", 3, "[no object]", "string"), CCMenuItemImage.create, CCMenuItemImage, "a.png")
    -- Files that do not load give items without those images.
    local missing = CCMenuItemImage:create("none.png", "none2.png")
    check_eq(missing:getNormalImage(), nil)
end)

case("label items and the disabled colour", function()
    -- Any coloured node serves as a label.
    local label = CCLayerRGBA:create()
    label:setContentSize(CCSize(30, 10))
    local it = CCMenuItemLabel:create(label)
    check_eq(it:getContentSize().width, 30)
    check_eq(tolua.type(it:getLabel()), "CCLayerRGBA")
    local disabled = it:getDisabledColor()
    check_eq(disabled.r, 126)
    it:setDisabledColor(ccc3(10, 20, 30))
    check_eq(disabled.g, 20, "the item's own record")
    label:setColor(ccc3(200, 200, 200))
    it:setEnabled(false)
    check_eq(label:getColor().r, 10)
    it:setEnabled(true)
    check_eq(label:getColor().r, 200)
    it:setString("ignored")
    check_eq(it:getContentSize().width, 30)
    it:setColor(ccc3(4, 5, 6))
    check_eq(it:getColor().b, 6)
    check_error(argerr("setDisabledColor", 2, "nil", "value"), it.setDisabledColor, it, nil)
end)

case("a toggle alternates and its handler sees the new index", function()
    local menu, a = runningMenu()
    local toggle = CCMenuItemToggle:create(item(0))
    toggle:addSubItem(item(0))
    toggle:setPosition(0, 100)
    menu:addChild(toggle)
    local seen = {}
    toggle:registerScriptTapHandler(function(tag, sender)
        table.insert(seen, sender:getSelectedIndex())
    end)
    test.touch("began", 1, 160, 140)
    test.touch("ended", 1, 160, 140)
    toggle:activate()
    check_eq(table.concat(seen, ","), "1,0")
    check_eq(toggle:getSubItems():count(), 2)
    check_eq(tolua.type(toggle:selectedItem()), "CCMenuItemImage")
    toggle:setSelectedIndex(1)
    check_eq(toggle:getSelectedIndex(), 1)
    toggle:setSelectedIndex(5)
    check_eq(toggle:getSelectedIndex(), 1, "past the end: ignored")
    menu:removeFromParentAndCleanup(true)
end)

case("font items take the class defaults of their creation", function()
    test.openGL()
    local size, name = CCMenuItemFont:fontSize(), CCMenuItemFont:fontName()
    check_eq(size, 32)
    check_eq(name, "Marker Felt")
    CCMenuItemFont:setFontName("DejaVu Sans")
    local first = CCMenuItemFont:create("Go")
    CCMenuItemFont:setFontSize(20)
    local second = CCMenuItemFont:create("Go")
    CCMenuItemFont:setFontSize(size)
    CCMenuItemFont:setFontName(name)
    check_eq(first:fontSizeObj(), 32)
    check_eq(second:fontSizeObj(), 20)
    check_eq(second:fontNameObj(), "DejaVu Sans")
    first:setFontSizeObj(20)
    check_eq(first:getContentSize().height, second:getContentSize().height)
end)
