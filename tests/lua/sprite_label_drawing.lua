-- Sprites and labels made by a script draw: one frame is drawn headless and its pixels read back.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

local WIDTH, HEIGHT = test.openGL()
fixtures.quadrants(8, 8):write("quad.png")
local sheet = fixtures.picture(16, 8, fixtures.RED)
sheet:fill(8, 0, 8, 8, fixtures.GREEN)
sheet:write("sheet.png")
fixtures.sheet("sheet.plist", "sheet.png", { { name = "green.png", rect = { 8, 0, 8, 8 } } })
-- Cells "0" blue and "1" red, 4 x 4.
local digits = fixtures.picture(8, 4, fixtures.BLUE)
digits:fill(4, 0, 4, 4, fixtures.RED)
digits:write("digits.png")
local FONT = fixtures.boxFont("boxes", "AB", 6, 8, 8, 10)

local function colour_at(x, y)
    local r, g, b, a = test.pixel(x, y)
    return string.format("%d,%d,%d", r, g, b)
end

-- How many pixels of the box are lit (any channel above 128).
local function lit(x0, y0, x1, y1)
    local n = 0
    for y = y0, y1 do
        for x = x0, x1 do
            local r, g, b = test.pixel(x, y)
            if r > 128 or g > 128 or b > 128 then
                n = n + 1
            end
        end
    end
    return n
end

case("a frame of sprites and labels", function()
    local scene = test.runningScene()

    local quad = CCSprite:create("quad.png")
    quad:setScale(4)
    quad:setPosition(40, 40)
    scene:addChild(quad)

    CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("sheet.plist")
    local batch = CCSpriteBatchNode:create("sheet.png")
    local framed = CCSprite:createWithSpriteFrameName("green.png")
    framed:setScale(2)
    framed:setPosition(120, 40)
    batch:addChild(framed)
    scene:addChild(batch)

    local hidden = CCSprite:create("quad.png")
    hidden:setScale(4)
    hidden:setPosition(200, 40)
    hidden:setVisible(false)
    scene:addChild(hidden)

    local flipped = CCSprite:create("quad.png")
    flipped:setScale(4)
    flipped:setPosition(260, 40)
    flipped:setFlipX(true)
    scene:addChild(flipped)

    local ttf = CCLabelTTF:create("HH", "DejaVu Sans", 40)
    ttf:setPosition(160, 240)
    scene:addChild(ttf)
    local tw, th = ttf:getContentSize().width, ttf:getContentSize().height

    local bm = CCLabelBMFont:create("AB", FONT)
    bm:setScale(2)
    bm:setPosition(160, 400)
    scene:addChild(bm)

    local atlas = CCLabelAtlas:create("10", "digits.png", 4, 4, 48)
    local atlasNode = tolua.cast(atlas, "CCNode")
    atlasNode:setScale(4)
    atlasNode:setPosition(40, 400)
    scene:addChild(atlasNode)

    test.drawFrame()

    -- the image's quadrants, the right way up (the sprite is centred on its position)
    check_eq(colour_at(30, 50), "255,0,0", "top left")
    check_eq(colour_at(50, 50), "0,255,0", "top right")
    check_eq(colour_at(30, 30), "0,0,255", "bottom left")
    check_eq(colour_at(50, 30), "255,255,255", "bottom right")
    check_eq(colour_at(70, 40), "0,0,0", "nothing past its edge")
    check_eq(colour_at(120, 40), "0,255,0", "the sheet's frame, through the batch node")
    check_eq(colour_at(109, 40), "0,0,0", "only the frame's part of the sheet")
    check_eq(colour_at(200, 40), "0,0,0", "a hidden sprite draws nothing")
    check_eq(colour_at(250, 50), "0,255,0", "flipped: green on the left")
    check_eq(colour_at(270, 50), "255,0,0")

    -- the system-font label: lit pixels inside its box, none outside
    local x0, y0 = math.floor(160 - tw / 2), math.floor(240 - th / 2)
    local inside = lit(x0, y0, x0 + tw - 1, y0 + th - 1)
    check(inside > tw * th / 20, "the text is drawn (" .. inside .. " lit pixels)")
    check_eq(lit(x0 - 20, y0 - 20, x0 - 1, y0 + th + 20) + lit(x0 + tw, y0 - 20, x0 + tw + 20, y0 + th + 20), 0,
        "nothing beside it")

    -- the bitmap-font label: two white boxes of 12 x 16 pixels, 16 apart, centred on (160, 400)
    check_eq(colour_at(150, 400), "255,255,255", "glyph A")
    check_eq(colour_at(166, 400), "255,255,255", "glyph B")
    check_eq(colour_at(159, 400), "0,0,0", "the gap between them")
    check_eq(colour_at(150, 411), "0,0,0", "above the glyphs")

    -- the character-map label: "1" red, then "0" blue, from its bottom-left corner
    check_eq(colour_at(42, 402), "255,0,0", "cell 1")
    check_eq(colour_at(58, 402), "0,0,255", "cell 0")

    do
        ttf:setColor(ccc3(255, 0, 0))
        bm:setColor(ccc3(0, 0, 255))
        test.drawFrame()
        local r, g, b = 0, 0, 0
        for y = y0, y0 + th - 1 do
            for x = x0, x0 + tw - 1 do
                local pr, pg, pb = test.pixel(x, y)
                r, g, b = math.max(r, pr), math.max(g, pg), math.max(b, pb)
            end
        end
        check_eq(string.format("%d,%d,%d", r, g, b), "255,0,0", "the text takes the label's colour")
        check_eq(colour_at(150, 400), "0,0,255", "the glyphs take the label's colour")
    end
end)
