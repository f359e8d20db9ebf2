-- The editor-file module's text widgets and rich text: labels of the three kinds, the text field, the
-- rich elements and the rich text, with the strings their setters give back, the sizes they return as
-- copies or references, and the values out of range that scripts can hand them.

-- Labels and sprites build their shaders when made.
test.openGL()

-- How many results a call gave, and the results.
local function results(...)
    return select("#", ...), {...}
end

case("setters that take a string object give it back; the others give nothing", function()
    local label = Label:create()
    check_eq(tolua.type(label), "Label")
    check_eq(label:getDescription(), "Label")
    label:setText("before")
    local n, r = results(label:setText(nil))
    check_eq(n, 1)
    check_eq(r[1], "", "nil is the empty string")
    check_eq(label:getStringValue(), "")
    check_eq(label:setText(12), "12", "a number passes as its text")
    check_eq(label:getStringLength(), 2)
    check_eq(label:setFontName("DejaVu Sans"), "DejaVu Sans")
    check_eq(label:getFontName(), "DejaVu Sans")
    label:setFontSize(14.9)
    check_eq(label:getFontSize(), 14)

    local field = TextField:create()
    check_eq(field:setText(nil), "")
    check_eq(field:setPlaceHolder("name"), "name")
    check_eq(field:getPlaceHolder(), "name")
    check_eq(field:setFontName("DejaVu Sans"), "DejaVu Sans")
    check_eq(field:getFontName(), "DejaVu Sans")

    -- plain-text setters: no result, and nil reaches the widget as no text
    local bitmap = LabelBMFont:create()
    bitmap:setText("kept")
    check_eq((results(bitmap:setText(nil))), 0)
    check_eq(bitmap:getStringValue(), "kept")
    check_eq((results(bitmap:setFntFile(nil))), 0)
    check_eq((results(field:setPasswordStyleText("#"))), 0)
    check_eq(field:getPasswordStyleText(), "#")
    check_eq((results(label:setFontSize(10))), 0)
end)

case("a character-map label gives back its three strings, and cells of no size draw nothing", function()
    test.resources()
    -- ten cells of 10 x 20: "1" green, "2" blue, the others red
    local row = {}
    for x = 0, 99 do
        local cell = math.floor(x / 10)
        row[#row + 1] = cell == 1 and "\0\255\0\255" or cell == 2 and "\0\0\255\255" or "\255\0\0\255"
    end
    test.writePNG("digits.png", 100, 20, string.rep(table.concat(row), 20))
    local scene = test.runningScene()
    local atlas = LabelAtlas:create()
    atlas:setAnchorPoint(CCPoint(0, 0))
    atlas:setPosition(CCPoint(20, 20))
    scene:addChild(atlas)
    check_eq(atlas:getDescription(), "LabelAtlas")
    local size = atlas:getContentSize()
    check_eq(tolua.type(size), "const CCSize")
    local n, r = results(atlas:setProperty("12", "digits.png", 10, 20, "0"))
    check_eq(n, 3)
    check_eq(r[1], "12")
    check_eq(r[2], "digits.png")
    check_eq(r[3], "0")
    check_eq(atlas:getStringValue(), "12")
    check_eq(atlas:getContentSize().width, 20)
    check_eq(atlas:getContentSize().height, 20)
    test.drawFrame(0)
    check_eq(colour_at(25, 30), "0,255,0", "the cell of 1, counted from 0")
    check_eq(colour_at(35, 30), "0,0,255")
    check_eq(colour_at(45, 30), "0,0,0")
    check_eq(atlas:setStringValue("345"), "345")
    check_eq(atlas:getContentSize().width, 30)

    -- item sizes a script can give: none, negative and beyond any texture
    local sizes = {{0, 20}, {10, 0}, {-10, 20}, {10, -1}, {1e12, 20}, {10, 1e12}, {"0", "0"}}
    for _, s in ipairs(sizes) do
        local label = LabelAtlas:create()
        local text, file, first = label:setProperty("12", "digits.png", s[1], s[2], "0")
        check_eq(text .. file .. first, "12digits.png0")
        check_eq(label:getContentSize().width, 0, s[1] .. " x " .. s[2])
        label:setStringValue("99")
        label:setAnchorPoint(CCPoint(0, 0))
        label:visit()
    end
    -- a map set up before is dropped once the cells have no size, with the node that drew it: a kept
    -- size keeps the last value that node had
    check_eq(size.width, 30)
    atlas:setProperty("12", "digits.png", 0, 0, "0")
    check_eq(atlas:getContentSize().width, 0)
    check_eq(atlas:getStringValue(), "")
    test.drawFrame(0)
    check_eq(colour_at(25, 30), "0,0,0", "nothing drawn")
    check_eq(size.width, 30)
    check_eq(size.height, 20)
    local bitmap = LabelBMFont:create()
    local bitmapSize = bitmap:getContentSize()
    bitmap:setFntFile("missing.fnt")
    bitmap:setText("x")
    check_eq(bitmapSize.width + bitmapSize.height, 0)
    -- a first character of nil or "" and a missing map file
    for _, given in ipairs({{"digits.png", nil}, {"digits.png", ""}, {"missing.png", "0"}, {nil, nil}}) do
        local label = LabelAtlas:create()
        local _, file, first = label:setProperty("7", given[1], 10, 20, given[2])
        check_eq(file, given[1] or "")
        check_eq(first, given[2] or "")
        label:visit()
    end
end)

case("the text area comes back as a copy, the content size as a reference", function()
    local label = Label:create()
    label:ignoreContentAdaptWithSize(false)
    label:setSize(CCSize(60, 30))
    local kept = label:getTextAreaSize()
    check_eq(tolua.type(kept), "CCSize")
    check_eq(kept.width, 60)
    label:setSize(CCSize(90, 40))
    label:setTextAreaSize(CCSize(90, 40))
    check_eq(label:getTextAreaSize().width, 90)
    check_eq(kept.width, 60, "a kept area does not change")
    check_eq(kept.height, 30)

    local content = label:getContentSize()
    check_eq(tolua.type(content), "const CCSize")
    label:setText("wider and wider")
    check(rawequal(content, label:getContentSize()), "one value for the field")

    label:setTextHorizontalAlignment(kCCTextAlignmentRight)
    check_eq(label:getTextHorizontalAlignment(), kCCTextAlignmentRight)
    label:setTextVerticalAlignment(kCCVerticalTextAlignmentBottom)
    check_eq(label:getTextVerticalAlignment(), kCCVerticalTextAlignmentBottom)
    label:setTouchScaleChangeEnabled(true)
    check_eq(label:isTouchScaleChangeEnabled(), true)

    local field = TextField:create()
    local touch = field:getTouchSize()
    check_eq(tolua.type(touch), "CCSize")
    field:setTouchSize(CCSize(40, 10))
    check_eq(touch.width, 0, "a copy")
    check_eq(field:getTouchSize().width, 40)
    local width = content.width
    check(width > 0, "the text has a size")
    test.drainPool()
    check(gone(label))
    check_eq(kept.width + kept.height, 90, "a copy outlives its label")
    check_eq(content.width, width, "a kept content size has the last value")
end)

case("a text field opens the keyboard only through openIEM", function()
    check_eq(type(TextField.openIEM), "function")
    check_eq(type(TextField.closeIME), "function")
    check_eq(TextField.openIME, nil)
    -- making the running scene drains the pool: the field comes after it
    local scene = test.runningScene()
    local field = TextField:create()
    check_eq(field.openIME, nil)
    check_eq(field:getDescription(), "TextField")
    scene:addChild(field)
    test.frame()
    check_eq(field:getAttachWithIME(), false)
    field:openIEM()
    check_eq(field:getAttachWithIME(), true, "the keyboard opened")
    field:closeIME()
    check_eq(field:getDetachWithIME(), true, "and closed")
    -- the frame turns the steps into events and clears them
    field:update(0)
    check_eq(field:getAttachWithIME(), false)
    check_eq(field:getDetachWithIME(), false)

    field:setMaxLengthEnabled(true)
    field:setMaxLength(3)
    check_eq(field:isMaxLengthEnabled(), true)
    check_eq(field:getMaxLength(), 3)
    field:setText("abcdef")
    check_eq(field:getStringValue(), "abc")
    field:setPasswordEnabled(true)
    check_eq(field:isPasswordEnabled(), true)
    field:setInsertText(true)
    check_eq(field:getInsertText(), true)
    field:setDeleteBackward(true)
    check_eq(field:getDeleteBackward(), true)
    field:setTouchAreaEnabled(true)
    field:setTouchSize(CCSize(10, 10))
    check_eq(field:hitTest(CCPoint(1000, 1000)), false)
    check_error(argerr("openIEM", 2, "boolean", "[no object]"), field.openIEM, field, true)
    scene:removeChild(field, true)
    check(gone(field))
    check_error("invalid 'self' in function 'openIEM'", field.openIEM, field)
end)

case("rich elements: create and init forms, bytes and the base's own init", function()
    local text = RichElementText:create(1, ccc3(10, 20, 30), 300, "hi", "DejaVu Sans", 12)
    check_eq(tolua.type(text), "RichElementText")
    local node = CCSprite:create()
    node:retain()
    local custom = RichElementCustomNode:create(2, ccc3(1, 2, 3), 300.9, node)
    local rich = RichText:create()
    rich:pushBackElement(text)
    rich:pushBackElement(custom)
    rich:formatText()
    -- the layout tints each element's node with the element's colour and opacity
    local container = node:getParent()
    check(container ~= nil, "the custom node is laid out")
    check_eq(container:getChildrenCount(), 2)
    local run = tolua.cast(container:getChildren():objectAtIndex(0), "CCLabelTTF")
    check_eq(run:getString(), "hi")
    check_eq(run:getOpacity(), 44, "300 keeps its low 8 bits")
    check_eq(run:getColor().g, 20)
    check_eq(node:getOpacity(), 44)

    -- each class table's init is its own operation
    check_eq(text:init(5, ccc3(0, 0, 0), 255, "re", "DejaVu Sans", 10), true)
    check_error(argerr("init", 5, "[no object]", "string"), text.init, text, 1, ccc3(0, 0, 0), 2)
    check_eq(RichElement.init(text, 1, ccc3(0, 0, 0), 2), true, "the base's init runs on a text element")
    check_error(argerr("init", 3, "nil", "value"), RichElement.init, text, 1, nil, 2)
    local image = RichElementImage:new()
    check_eq(image:init(1, ccc3(0, 0, 0), 255, nil), true)
    image:delete()
    check_error(argerr("create", 1, "[no object]", "RichElementText"), RichElementText.create)

    -- a custom-node element made by new and deleted before its init holds no node
    local bare = RichElementCustomNode:new()
    bare:delete()
    check(gone(bare))
    local count = node:retainCount()
    local held = RichElementCustomNode:new()
    check_eq(held:init(0, ccc3(0, 0, 0), 255, node), true)
    check_eq(node:retainCount(), count + 1)
    held:delete()
    check_eq(node:retainCount(), count)
    node:release()
end)

case("rich text: elements by index or by element, indices out of range and bare elements", function()
    local rich = RichText:create()
    check_eq(tolua.type(rich), "RichText")
    local nodes = {}
    local function element(i)
        nodes[i] = CCNode:create()
        return RichElementCustomNode:create(i, ccc3(0, 0, 0), 255, nodes[i])
    end
    -- how many nodes the layout places, and whether node i is among them
    local function laidOut()
        rich:formatText()
        local count = 0
        for i = 1, #nodes do
            if nodes[i]:getParent() then
                count = count + 1
            end
        end
        return count
    end
    local a, b, c = element(1), element(2), element(3)
    rich:pushBackElement(a)
    rich:insertElement(b, 0)
    rich:insertElement(c, 2)
    check_eq(laidOut(), 3)

    -- out of range or no element: nothing changes
    for _, index in ipairs({-1, 4, 99, 1e12, -1e12}) do
        rich:insertElement(element(#nodes + 1), index)
        rich:removeElement(index)
    end
    rich:insertElement(nil, 0)
    rich:pushBackElement(nil)
    rich:removeElement(nil)
    check_eq(laidOut(), 3)

    -- a number or a numeric text removes by index, an element removes itself
    rich:removeElement(0)
    check_eq(laidOut(), 2)
    check_eq(nodes[2]:getParent(), nil, "element 0 was b")
    rich:removeElement(c)
    check_eq(laidOut(), 1)
    rich:removeElement("0")
    check_eq(laidOut(), 0)
    check_error(argerr("removeElement", 2, "string", "number"), rich.removeElement, rich, "x")
    check_error(argerr("removeElement", 2, "CCNode", "number"), rich.removeElement, rich, CCNode:create())

    -- a bare element and an image that does not load take no place
    rich:pushBackElement(RichElement())
    rich:pushBackElement(RichElementImage:create(0, ccc3(0, 0, 0), 255, "missing.png"))
    rich:pushBackElement(element(#nodes + 1))
    check_eq(laidOut(), 1)
    rich:ignoreContentAdaptWithSize(false)
    rich:setSize(CCSize(50, 50))
    rich:setVerticalSpace(2)
    rich:setAnchorPoint(CCPoint(0, 0))
    rich:visit()
    check_eq(tolua.type(rich:getContentSize()), "const CCSize")
end)

case("text widgets destroyed by the engine refuse every method", function()
    local made = {
        {LabelBMFont:create(), "setText", {"x"}},
        {Label:create(), "setText", {"x"}},
        {LabelAtlas:create(), "setProperty", {"1", "a.png", 1, 1, "0"}},
        {TextField:create(), "setPlaceHolder", {"x"}},
        {RichText:create(), "removeElement", {0}},
    }
    test.drainPool()
    for _, m in ipairs(made) do
        local value, name, args = m[1], m[2], m[3]
        check(gone(value), name)
        check_error("invalid 'self' in function '" .. name .. "'", value[name], value, unpack(args))
        check_error("invalid 'self' in function 'getContentSize'", value.getContentSize, value)
    end
    local element = RichElementText:create(0, ccc3(0, 0, 0), 0, "", "", 0)
    test.drainPool()
    check_error("invalid 'self' in function 'init'", element.init, element, 0, ccc3(0, 0, 0), 0, "", "", 0)
end)

case("text widgets made by new work without their init step", function()
    local classes = {Label, LabelAtlas, LabelBMFont, TextField, RichText}
    for _, class in ipairs(classes) do
        local w = class:new()
        w:setOpacity(100)
        w:setColor(ccc3(1, 2, 3))
        w:setAnchorPoint(CCPoint(0, 0))
        w:ignoreContentAdaptWithSize(false)
        w:setSize(CCSize(10, 10))
        check_eq(tolua.type(w:getContentSize()), "const CCSize")
        check(w:getVirtualRenderer() ~= nil, tolua.type(w))
        w:visit()
        local copy = w:clone()
        check_eq(tolua.type(copy), "Widget")
        w:delete()
        check(gone(w))
    end
    local label = Label:new()
    check_eq(label:setText("new"), "new")
    check_eq(label:getStringValue(), "new")
    label:setTextAreaSize(CCSize(5, 5))
    label:delete()
    local atlas = LabelAtlas:new()
    atlas:setStringValue("1")
    atlas:setProperty("1", "missing.png", 1, 1, "0")
    atlas:delete()
    local bitmap = LabelBMFont()
    bitmap:setFntFile("missing.fnt")
    bitmap:setText("x")
    check_eq(bitmap:getStringValue(), "x")
    local field = TextField:new()
    field:setText("typed")
    check_eq(field:getStringValue(), "typed")
    field:openIEM()
    field:closeIME()
    field:update(0)
    field:delete()
    local rich = RichText:new()
    rich:pushBackElement(RichElementText:create(0, ccc3(0, 0, 0), 255, "a", "DejaVu Sans", 10))
    rich:insertElement(RichElementText(), 0)
    rich:formatText()
    rich:removeElement(0)
    rich:delete()
    bitmap = nil
    test.collect()
end)

case("bad arguments never crash", function()
    local values = {nil, -1, 1e300, "x", CCSize(0, 0), CCNode:create(),
        RichElementText:create(0, ccc3(0, 0, 0), 255, "a", "", 0)}
    local held = {values[6], values[7]}
    local colour = ccc3(0, 0, 0)
    -- one object per class takes every call, whatever state the calls before left it in
    local samples = {
        {Label, Label:create()}, {LabelAtlas, LabelAtlas:create()}, {LabelBMFont, LabelBMFont:create()},
        {TextField, TextField:create()}, {RichText, RichText:create()},
        {RichElementText, RichElementText:create(0, colour, 255, nil, nil, 0)},
        {RichElementImage, RichElementImage:create(0, colour, 255, nil)},
        {RichElementCustomNode, RichElementCustomNode:create(0, colour, 255, nil)}}
    for _, sample in ipairs(samples) do
        table.insert(held, sample[2])
    end
    for _, object in ipairs(held) do
        object:retain()
    end
    local skip = {new = true, new_local = true, delete = true}
    local count = 0
    for _, sample in ipairs(samples) do
        count = count + fuzz_class(sample[1], function() return sample[2] end, values, skip)
    end
    check(count > 1000, "every function was called")
    for _, object in ipairs(held) do
        object:release()
    end
end)
