-- Bindings of the character-map, bitmap-font and system-font labels.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
-- Digits "0" to "9" as 4 x 6 cells.
fixtures.picture(40, 6, fixtures.WHITE):write("digits.png")
fixtures.charMapConfig("digits.plist", "digits.png", 4, 6, 48)
-- Boxes of 6 x 8 pixels advancing by 8, lines 10 high.
local FONT = fixtures.boxFont("boxes", "ABCDEFGHIJ", 6, 8, 8, 10)
local OTHER_FONT = fixtures.boxFont("wide", "ABCDEFGHIJ", 10, 8, 12, 10)

local value_types = ccc3 ~= nil

local function size_of(node)
    local size = tolua.cast(node, "CCNode"):getContentSize()
    return size.width, size.height
end

-- x of the glyph sprite of the character at index i (from 0).
local function glyph_x(label, i)
    return label:getChildByTag(i):getPositionX()
end

case("character-map labels", function()
    local label = CCLabelAtlas:create("123", "digits.png", 4, 6, 48)
    check_eq(tolua.type(label), "CCLabelAtlas")
    check_eq(label:getString(), "123")
    local w, h = size_of(label)
    check_eq(w, 12)
    check_eq(h, 6)
    label:setString("12345")
    check_eq(label:getString(), "12345")
    check_eq(size_of(label), 20)
    label:updateAtlasValues()
    check(label:getTexture() ~= nil)
    check(rawequal(label:getTexture(), CCSprite:create("digits.png"):getTexture()), "the map's texture")
    label:setTexture(CCSprite:create("digits.png"):getTexture())

    local configured = CCLabelAtlas:create("42", "digits.plist")
    check_eq(configured:getString(), "42")
    check_eq(size_of(configured), 8, "cells from the configuration")

    check_eq(CCLabelAtlas:create("1", "missing.png", 4, 6, 48), nil)
    check_eq(CCLabelAtlas:create("1", "missing.plist"), nil)
    check_error(argerr("create", 6, "[no object]", "number"), CCLabelAtlas.create, CCLabelAtlas, "1", "digits.png",
        4, 6)
    check_error(argerr("create", 4, "string", "number"), CCLabelAtlas.create, CCLabelAtlas, "1", "digits.png",
        "wide", 6, 48)
end)

case("bitmap-font labels: creating", function()
    local label = CCLabelBMFont:create("ABC", FONT)
    check_eq(tolua.type(label), "CCLabelBMFont")
    check_eq(label:getString(), "ABC")
    check_eq(label:getFntFile(), FONT)
    check_eq(size_of(label), 24, "three advances")
    check_eq(label:getChildrenCount(), 3, "one glyph sprite a character")

    -- the short form: automatic width and left alignment, no image offset
    local short = CCLabelBMFont:create("AB CD", FONT)
    local explicit = CCLabelBMFont:create("AB CD", FONT, -1, kCCTextAlignmentLeft or 0, ccp(0, 0))
    local _, h = size_of(short)
    check_eq(h, 10, "one line")
    for i = 0, 4 do
        check_eq(glyph_x(short, i), glyph_x(explicit, i), "glyph " .. i)
    end
    -- a width breaks lines; the alignment defaults to left
    local narrow = CCLabelBMFont:create("AB CD", FONT, 20)
    _, h = size_of(narrow)
    check_eq(h, 20, "two lines")
    check_eq(glyph_x(narrow, 3), glyph_x(narrow, 0), "both lines start at the left")
    local right = CCLabelBMFont:create("AB CDE", FONT, 30, 2)
    check(glyph_x(right, 0) > glyph_x(right, 3), "the shorter line moves right")

    local offset = CCLabelBMFont:create("A", FONT, -1, 0, ccp(2, 1))
    local glyph = tolua.cast(offset:getChildByTag(0), "CCSprite"):getTextureRect()
    check_eq(glyph.origin.x, 2, "the image offset moves the glyph's texture rect")
    check_eq(glyph.origin.y, 1)

    local empty = CCLabelBMFont:create()
    check(empty ~= nil, "an empty label, not nil")
    check_eq(empty:getString(), "")
    check_eq(CCLabelBMFont:create("A", "missing.fnt"), nil)

    check_error(argerr("create", 6, "nil", "[no object]"), CCLabelBMFont.create, CCLabelBMFont, "A", FONT, 10, 0, nil)
    check_error(argerr("create", 4, "nil", "number"), CCLabelBMFont.create, CCLabelBMFont, "A", FONT, nil)
    check_error(argerr("create", 5, "string", "number"), CCLabelBMFont.create, CCLabelBMFont, "A", FONT, 10, "left")
end)

case("bitmap-font labels: text, layout and colour", function()
    local label = CCLabelBMFont:create("AB", FONT)
    label:setString("ABCD")
    check_eq(label:getString(), "ABCD")
    check_eq(size_of(label), 32)
    label:setString("AB", false)
    check_eq(label:getString(), "ABCD", "laid out, but the text set stays")
    check_eq(size_of(label), 16)
    label:setString("ABC", true)
    check_eq(label:getString(), "ABC")
    label:setCString("ABCDE")
    check_eq(label:getString(), "ABCDE")
    check_error(argerr("setString", 3, "number", "[no object]"), label.setString, label, "A", 1)

    label:setWidth(20)
    local _, h = size_of(label)
    check_eq(h, 10, "no space to break at")
    label:setLineBreakWithoutSpace(true)
    _, h = size_of(label)
    check_eq(h, 30, "broken anywhere")
    label:setAlignment(kCCTextAlignmentRight or 2)
    label:setAlignment(9)
    label:setScale(2)
    check_eq(label:getScale(), 2)
    label:setScaleX(3)
    label:setScaleY(4)
    check_eq(label:getScaleX(), 3)
    check_eq(label:getScaleY(), 4)

    label:setFntFile(OTHER_FONT)
    check_eq(label:getFntFile(), OTHER_FONT)
    label:setWidth(-1)
    check_eq(size_of(label), 60, "re-laid out with the other font")

    check_eq(label:getOpacity(), 255)
    label:setOpacity(100)
    check_eq(label:getOpacity(), 100)
    label:setOpacityModifyRGB(true)
    check_eq(label:isOpacityModifyRGB(), true)

    -- the label's colour is its own: a view under the const name
    local colour = label:getColor()
    check_eq(tolua.type(colour), "const ccColor3B")
    label:setColor(colour)
    check_error(argerr("setColor", 2, "nil", "value"), label.setColor, label, nil)
    local sprite = CCSprite:create()
    check_error(argerr("setColor", 2, "const ccColor3B", "ccColor3B"), sprite.setColor, sprite, colour)
    label:setColor(sprite:getColor())
    if value_types then
        label:setColor(ccc3(1, 2, 3))
        check_eq(colour.g, 2, "the view shows the change")
        check_eq(label:getColor().b, 3)
    end

    CCLabelBMFont:purgeCachedData()
    check(CCLabelBMFont:create("A", FONT) ~= nil, "the font is read again")
end)

case("bitmap-font labels: new, delete and bases", function()
    local label = CCLabelBMFont:new()
    check_eq(tolua.type(label), "CCLabelBMFont")
    check_eq(label:retainCount(), 1, "not autoreleased")
    check_eq(label:init(), true)
    label:setFntFile(FONT)
    label:setString("AB")
    check_eq(label:getChildrenCount(), 2)
    local scene = test.runningScene()
    scene:addChild(label)
    check(rawequal(scene:getChildren():objectAtIndex(0), label), "one script value for the object")
    label:removeFromParentAndCleanup(true)
    label:delete()
    check_error("invalid 'self' in function 'getString'", label.getString, label)

    -- the object push: the script host keeps the value while the label lives
    local weak = setmetatable({}, { __mode = "v" })
    weak[1] = CCLabelBMFont:new()
    test.collect()
    check(weak[1] ~= nil, "kept by the script host")
    weak[1]:release()

    local made = CCLabelBMFont()
    check_eq(tolua.type(made), "CCLabelBMFont")
    made:release()
    check_error("invalid 'self' in function 'setString'", made.setString, made, "x")
    check_error("invalid 'self' in function 'delete'", CCLabelBMFont.delete, nil)

    -- a bitmap-font label is a batch node of glyph sprites
    local glyphs = CCLabelBMFont:create("ABC", FONT)
    check_eq(glyphs:getDescendants():count(), 3)
    check(glyphs:getTexture() ~= nil)
    check(rawequal(glyphs.getDescendants, CCSpriteBatchNode.getDescendants), "inherited")
    check(CCLabelBMFont.setScale ~= CCNode.setScale, "its own scale functions")
end)

case("system-font labels", function()
    local default = CCLabelTTF:create()
    check_eq(tolua.type(default), "CCLabelTTF")
    check_eq(default:getString(), "")
    check_eq(default:getFontName(), "Helvetica")
    check_eq(default:getFontSize(), 12)

    local label = CCLabelTTF:create("Hello", "DejaVu Sans", 20)
    check_eq(label:getString(), "Hello")
    check_eq(label:getFontName(), "DejaVu Sans")
    check_eq(label:getFontSize(), 20)
    check_eq(label:getHorizontalAlignment(), 1, "centred")
    check_eq(label:getVerticalAlignment(), 0, "top")
    check_eq(label:getDimensions().width, 0)
    local w, h = size_of(label)
    check(w > 20 and h > 10, "sized by the rendered text")
    label:setString("Hello, world")
    check(size_of(label) > w, "a longer text is wider")
    check_eq(label:getString(), "Hello, world")
    check(label:getTexture() ~= nil)

    local boxed = CCLabelTTF:create("Hi", "DejaVu Sans", 12, CCSize(100, 40), 2)
    check_eq(boxed:getHorizontalAlignment(), 2)
    check_eq(boxed:getVerticalAlignment(), 0)
    check_eq(boxed:getDimensions().height, 40)
    check_eq(size_of(boxed), 100, "sized by the box")
    local both = CCLabelTTF:create("Hi", "DejaVu Sans", 12, test.constSize(50, 20), 0, 2)
    check_eq(both:getVerticalAlignment(), 2)
    check_eq(both:getDimensions().width, 50, "a const size is taken")

    check_error(argerr("create", 6, "[no object]", "number"), CCLabelTTF.create, CCLabelTTF, "Hi", "DejaVu Sans", 12,
        CCSize(10, 10))
    check_error(argerr("create", 5, "nil", "value"), CCLabelTTF.create, CCLabelTTF, "Hi", "DejaVu Sans", 12, nil, 1)
    check_error(argerr("create", 5, "number", "const CCSize"), CCLabelTTF.create, CCLabelTTF, "Hi", "DejaVu Sans",
        12, 3, 1)

    label:setHorizontalAlignment(0)
    check_eq(label:getHorizontalAlignment(), 0)
    label:setHorizontalAlignment(7)
    check_eq(label:getHorizontalAlignment(), 2, "clamped to the alignments there are")
    label:setVerticalAlignment(-3)
    check_eq(label:getVerticalAlignment(), 0)
    label:setVerticalAlignment(1)
    check_eq(label:getVerticalAlignment(), 1)
    label:setDimensions(CCSize(200, 50))
    local dims = label:getDimensions()
    check_eq(dims.width, 200)
    dims.width = 1
    check_eq(label:getDimensions().width, 200, "a copy")
    check_eq(size_of(label), 200)
    check_error(argerr("setDimensions", 2, "const CCSize", "CCSize"), label.setDimensions, label,
        test.constSize(1, 1))
    label:setFontSize(30)
    check_eq(label:getFontSize(), 30)
    label:setFontName("DejaVu Sans Mono")
    check_eq(label:getFontName(), "DejaVu Sans Mono")

    -- a system-font label is a sprite; its colour is the sprite's copy
    label:setFlipX(true)
    check_eq(label:isFlipX(), true)
    check_eq(tolua.type(label:getColor()), "ccColor3B")
    check(rawequal(label.setFlipX, CCSprite.setFlipX), "inherited")
end)

case("system-font labels: new and delete", function()
    local label = CCLabelTTF:new()
    check_eq(label:retainCount(), 1)
    check_eq(label:init(), true)
    check_eq(label:getFontName(), "Helvetica")
    label:setString("new")
    check_eq(label:getString(), "new")
    label:delete()
    check_error("invalid 'self' in function 'getString'", label.getString, label)
    local weak = setmetatable({}, { __mode = "v" })
    weak[1] = CCLabelTTF:new()
    test.collect()
    check(weak[1] ~= nil, "kept by the script host")
    weak[1]:release()
    local made = CCLabelTTF()
    check_eq(tolua.type(made), "CCLabelTTF")
    made:release()
    check_error(argerr("new", 1, "class CCSprite", "CCLabelTTF"), CCLabelTTF.new, CCSprite)
end)
