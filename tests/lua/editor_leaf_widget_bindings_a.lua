-- The editor-file module's buttons, check boxes, image views, loading bars and sliders: images by file
-- or by sprite frame drawn and read back, names as registered, which setters echo their text, which
-- results refer to a field and which are copies, and values out of range or of no size from scripts.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

local W, H = test.openGL()
local RED, GREEN, BLUE, WHITE = fixtures.RED, fixtures.GREEN, fixtures.BLUE, fixtures.WHITE
fixtures.picture(40, 20, RED):write("n.png")
fixtures.picture(40, 20, GREEN):write("p.png")
fixtures.picture(40, 20, BLUE):write("d.png")
fixtures.picture(60, 30, WHITE):write("big.png")
-- The same names as sprite frames: smaller, and in other colours.
local sheet = fixtures.picture(30, 10, WHITE)
sheet:fill(10, 0, 10, 10, RED)
sheet:fill(20, 0, 10, 10, GREEN)
sheet:write("frames.png")
fixtures.sheet("frames.plist", "frames.png", {
    { name = "n.png", rect = { 0, 0, 10, 6 } }, { name = "p.png", rect = { 10, 0, 10, 6 } },
    { name = "d.png", rect = { 20, 0, 10, 6 } } })
CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("frames.plist")

-- The widget in the middle of a running scene, one frame drawn.
local function drawn(widget)
    -- making the scene drains the pool
    widget:retain()
    local scene = test.runningScene()
    widget:setPosition(CCPoint(W / 2, H / 2))
    scene:addChild(widget)
    widget:release()
    test.drawFrame(0)
    return colour_at(W / 2, H / 2)
end

case("button images: files by default, sprite frames with type 1", function()
    local button = Button:create()
    check_eq(tolua.type(button), "Button")
    check_eq(button:getDescription(), "Button")
    check_eq(select("#", button:loadTextures("n.png", "p.png", "d.png")), 0, "a loader returns nothing")
    local size = button:getContentSize()
    check_eq(tolua.type(size), "const CCSize")
    check_eq(size.width, 40)
    check_eq(size.height, 20)
    check_eq(drawn(button), "255,0,0", "the normal image file")
    button:setFocused(true)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "0,255,0", "the pressed image file")
    button:setFocused(false)
    button:setBright(false)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "0,0,255", "the disabled image file")
    button:setBright(true)

    button:loadTextures("n.png", "p.png", "d.png", UI_TEX_TYPE_PLIST)
    check_eq(size.width, 10, "the kept size shows the frame's")
    check_eq(size.height, 6)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "255,255,255", "the normal frame")
    check_eq(colour_at(W / 2 + 8, H / 2), "0,0,0", "no wider than the frame")
    button:setBright(false)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "0,255,0", "the disabled frame")

    -- one image at a time, and the kept size follows the normal image only
    button:loadTextureNormal("big.png")
    check_eq(size.width, 60)
    button:loadTexturePressed("n.png", 1)
    button:loadTextureDisabled("p.png")
    check_eq(size.height, 30)
    check(rawequal(size, button:getContentSize()), "one value for the field")
end)

case("check box, image view, loading bar and slider images by file and by frame", function()
    local box = CheckBox:create()
    box:loadTextures("n.png", "p.png", "d.png", "big.png", "p.png")
    local boxSize = box:getContentSize()
    check_eq(boxSize.width, 40)
    check_eq(drawn(box), "255,0,0", "the box file; not selected, so no cross")
    box:setSelectedState(true)
    check_eq(box:getSelectedState(), true)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "0,0,255", "the cross over the box")
    box:loadTextureBackGround("n.png", 1)
    check_eq(boxSize.width, 10, "the kept size shows the frame's")

    local image = ImageView:create()
    image:loadTexture("d.png")
    check_eq(image:getContentSize().width, 40)
    check_eq(drawn(image), "0,0,255")
    image:loadTexture("p.png", UI_TEX_TYPE_PLIST)
    check_eq(image:getContentSize().width, 10)
    test.drawFrame(0)
    check_eq(colour_at(W / 2, H / 2), "255,0,0", "the frame named p.png")
    image:setFlipX(true)
    check_eq(image:isFlipX(), true)
    check_eq(image:isFlipY(), false)

    local bar = LoadingBar:create()
    bar:loadTexture("big.png")
    check_eq(bar:getContentSize().width, 60)
    bar:setPercent(50)
    check_eq(bar:getPercent(), 50)
    drawn(bar)
    check_eq(colour_at(W / 2 - 20, H / 2), "255,255,255", "the left half shows")
    check_eq(colour_at(W / 2 + 20, H / 2), "0,0,0", "the right half does not")
    bar:setDirection(LoadingBarTypeRight)
    check_eq(bar:getDirection(), LoadingBarTypeRight)
    test.drawFrame(0)
    check_eq(colour_at(W / 2 - 20, H / 2), "0,0,0")
    check_eq(colour_at(W / 2 + 20, H / 2), "255,255,255", "from the right edge")

    local slider = Slider:create()
    slider:loadBarTexture("d.png")
    slider:loadProgressBarTexture("p.png", 1)
    slider:loadSlidBallTextures("n.png", "p.png", "d.png", UI_TEX_TYPE_PLIST)
    check_eq(slider:getContentSize().width, 40)
    slider:setPercent(50)
    check_eq(drawn(slider), "255,255,255", "the ball frame at the middle")
    check_eq(colour_at(W / 2 - 12, H / 2), "255,0,0", "the progress frame, stretched over the left half")
    check_eq(colour_at(W / 2 + 12, H / 2), "0,0,255", "the bar file")
end)

case("names as registered, and the errors that name them", function()
    -- name registered, a spelling that is not
    local names = {
        { Button, "setCapInsetsNormalRenderer", "setCapInsetNormalRenderer" },
        { Button, "getCapInsetNormalRenderer", "getCapInsetsNormalRenderer" },
        { Button, "setCapInsetsPressedRenderer", "setCapInsetPressedRenderer" },
        { Button, "getCapInsetPressedRenderer", "getCapInsetsPressedRenderer" },
        { Button, "setCapInsetsDisabledRenderer", "setCapInsetDisabledRenderer" },
        { Button, "getCapInsetDisabledRenderer", "getCapInsetsDisabledRenderer" },
        { Slider, "setCapInsetsBarRenderer", "setCapInsetBarRenderer" },
        { Slider, "getCapInsetBarRenderer", "getCapInsetsBarRenderer" },
        { Slider, "setCapInsetProgressBarRebderer", "setCapInsetProgressBarRenderer" },
        { Slider, "getCapInsetProgressBarRebderer", "getCapInsetProgressBarRenderer" },
        { Slider, "loadSlidBallTextures", "loadSlideBallTextures" },
        { Slider, "loadSlidBallTextureNormal", "loadSlideBallTextureNormal" },
        { CheckBox, "loadTextureBackGround", "loadTextureBackground" },
        { CheckBox, "loadTextureBackGroundSelected", "loadTextureBackgroundSelected" },
        { CheckBox, "loadTextureBackGroundDisabled", "loadTextureBackgroundDisabled" },
    }
    for _, row in ipairs(names) do
        check(type(rawget(row[1], row[2])) == "function", row[2])
        check_eq(row[1][row[3]], nil, row[3])
    end
    local slider = Slider:create()
    check_error(argerr("setCapInsetProgressBarRebderer", 2, "nil", "value"), slider.setCapInsetProgressBarRebderer,
        slider, nil)
    check_error("invalid 'self' in function 'getCapInsetProgressBarRebderer'", Slider.getCapInsetProgressBarRebderer,
        nil)
    check_error(argerr("loadSlidBallTextures", 5, "table", "number"), slider.loadSlidBallTextures, slider, "a",
        "b", "c", {})
    check_error(argerr("loadTextureBackGround", 1, "Slider", "CheckBox"), CheckBox.loadTextureBackGround, slider,
        "a")
    -- one argument more than the list
    check_error(argerr("setScale9Enabled", 3, "boolean", "[no object]"), slider.setScale9Enabled, slider, true,
        true)
    check_eq(slider:isScale9Enabled(), false, "the refused call did nothing")
    local button = Button:create()
    check_error(argerr("setScale9Enabled", 3, "boolean", "[no object]"), button.setScale9Enabled, button, true,
        true)
    local bar = LoadingBar:create()
    check_error(argerr("setPercent", 2, "string", "number"), bar.setPercent, bar, "half")
    check_error(argerr("create", 1, "[no object]", "ImageView"), ImageView.create)
    check_error(argerr("new", 1, "number", "Slider"), Slider.new_local, 1)
    -- the widgets answer the widget base's functions they do not register
    check_eq(button:isEnabled(), true)
    check_error(argerr("setPosition", 2, "number", "const CCPoint"), button.setPosition, button, 1, 2)
end)

case("string echo: the title text comes back, the other setters return nothing", function()
    local button = Button:create()
    local function results(...)
        return select("#", ...), ...
    end
    local n, text = results(button:setTitleText("Go"))
    check_eq(n, 1)
    check_eq(text, "Go")
    check_eq(button:getTitleText(), "Go")
    n, text = results(button:setTitleText(nil))
    check_eq(n, 1)
    check_eq(text, "", "nil sets and returns the empty text")
    check_eq(button:getTitleText(), "")
    n, text = results(button:setTitleText(12))
    check_eq(text, "12", "a number passes as its text")

    button:setTitleFontName("Sans")
    check_eq(select("#", button:setTitleFontName("Serif")), 0, "a plain-text setter returns nothing")
    check_eq(button:getTitleFontName(), "Serif")
    -- nil reaches the label as no name, which it takes as the empty one
    button:setTitleText("Go")
    button:setTitleFontName(nil)
    check_eq(button:getTitleFontName(), "")
    check_eq(select("#", button:setTitleFontSize(18)), 0)
    check_eq(button:getTitleFontSize(), 18)
    -- a nil image name loads nothing and keeps what was there
    button:loadTextureNormal("n.png")
    button:loadTextures(nil, nil, nil)
    check_eq(button:getContentSize().width, 40)
    local slider = Slider:create()
    slider:loadBarTexture("big.png")
    slider:loadBarTexture(nil)
    slider:loadSlidBallTextures(nil, nil, nil, 1)
    check_eq(slider:getContentSize().width, 60)
end)

case("field references follow their widget; copies of them outlive it", function()
    local button = Button:create()
    local normal, pressed, disabled =
        button:getCapInsetNormalRenderer(), button:getCapInsetPressedRenderer(), button:getCapInsetDisabledRenderer()
    check_eq(tolua.type(normal), "const CCRect")
    button:setCapInsetsNormalRenderer(CCRect(1, 2, 3, 4))
    check_eq(normal.size.height, 4)
    button:setCapInsets(CCRect(5, 6, 7, 8))
    check_eq(normal.origin.x + pressed.origin.x + disabled.origin.x, 15, "all three follow setCapInsets")

    -- the title colour is the title label's own, which goes before the button's script value does
    local colour = button:getTitleColor()
    check_eq(tolua.type(colour), "const ccColor3B")
    button:setTitleText("Go")
    button:setTitleColor(ccc3(7, 8, 9))
    check_eq(colour.g, 8)

    local slider = Slider:create()
    local bar, progress = slider:getCapInsetBarRenderer(), slider:getCapInsetProgressBarRebderer()
    slider:setCapInsets(CCRect(1, 1, 2, 2))
    check_eq(bar.size.width + progress.size.width, 4)
    slider:setCapInsetProgressBarRebderer(CCRect(3, 3, 9, 9))
    check_eq(progress.size.width, 9)
    check_eq(bar.size.width, 2)

    -- switching scale9 replaces the slider's bar renderer; its kept size stays the slider's
    slider:loadBarTexture("big.png")
    local sliderSize = slider:getContentSize()
    slider:setScale9Enabled(true)
    slider:setSize(CCSize(90, 10))
    check_eq(sliderSize.width, 90, "the nine-slice bar takes the widget's size")
    slider:setScale9Enabled(false)
    check_eq(sliderSize.width, 60)

    local box = CheckBox:create()
    box:loadTextureBackGround("big.png")
    local boxSize = box:getContentSize()

    -- the owners go: every kept value holds its last contents
    test.drainPool()
    check(gone(button) and gone(slider) and gone(box), "all gone")
    check_eq(colour.r + colour.g + colour.b, 24)
    check_eq(normal.size.width, 7)
    check_eq(progress.size.height, 9)
    check_eq(sliderSize.width, 60)
    check_eq(boxSize.height, 30)
    colour, normal, pressed, disabled, bar, progress, sliderSize, boxSize = nil
    test.collect()
end)

-- Switching scale9 frees the image renderer; a kept size is the widget's own, so it outlives that.
case("kept sizes outlive the renderers a scale9 switch replaces", function()
    local rows = {
        { "Button", Button:create(), function(w) w:loadTextures("big.png", "n.png", "d.png") end },
        { "ImageView", ImageView:create(), function(w) w:loadTexture("big.png") end },
        { "LoadingBar", LoadingBar:create(), function(w) w:loadTexture("big.png") end },
    }
    for _, row in ipairs(rows) do
        row[2]:retain()
    end
    local kept = {}
    for _, row in ipairs(rows) do
        local name, widget = row[1], row[2]
        row[3](widget)
        local size = widget:getContentSize()
        widget:setScale9Enabled(true)
        test.drainPool()
        check_eq(size.width, widget:getContentSize().width, name .. " with scale9")
        widget:setScale9Enabled(false)
        test.drainPool()
        check_eq(size.width, 60, name .. " back from scale9")
        kept[name] = size
        widget:release()
    end
    test.drainPool()
    for _, row in ipairs(rows) do
        check(gone(row[2]), row[1] .. " gone")
        check_eq(kept[row[1]].height, 30, row[1] .. " after the widget went")
    end
end)

case("values out of range and sizes of 0 from scripts", function()
    local bar = LoadingBar:create()
    bar:loadTexture("big.png")
    -- value given, percent afterwards (out of range leaves 40)
    for _, row in ipairs({ { 40, 40 }, { -5, 40 }, { 101, 40 }, { 1e12, 40 }, { -1e12, 40 }, { 0 / 0, 0 },
        { "100", 100 }, { 99.9, 99 } }) do
        bar:setPercent(40)
        bar:setPercent(row[1])
        check_eq(bar:getPercent(), row[2], "loading bar percent " .. tostring(row[1]))
    end
    local slider = Slider:create()
    slider:loadBarTexture("big.png")
    for _, row in ipairs({ { -5, 0 }, { 150, 100 }, { 1e12, 100 }, { -1e12, 0 }, { 0 / 0, 0 }, { 50.7, 50 } }) do
        slider:setPercent(row[1])
        check_eq(slider:getPercent(), row[2], "slider percent " .. tostring(row[1]))
    end

    -- texture types other than 0 and 1 load nothing
    for _, texType in ipairs({ 2, -1, 1e12 }) do
        local button = Button:create()
        button:loadTextures("n.png", "p.png", "d.png", texType)
        check_eq(button:getContentSize().width, 0, "type " .. tostring(texType))
    end
    local image = ImageView:create()
    image:loadTexture("n.png", 7)
    check_eq(image:getContentSize().width, 0)

    -- an unknown direction is kept; a known one works again afterwards
    bar:setDirection(7)
    check_eq(bar:getDirection(), 7)
    bar:setPercent(50)
    bar:setDirection(LoadingBarTypeLeft)
    drawn(bar)
    check_eq(colour_at(W / 2 - 20, H / 2), "255,255,255")
    check_eq(colour_at(W / 2 + 20, H / 2), "0,0,0")

    -- widgets of no size, insets larger than their images, and rectangles outside the texture, drawn
    local scene = test.runningScene()
    local widgets = {}
    for _, class in ipairs({ Button, CheckBox, ImageView, LoadingBar, Slider }) do
        local w = class:create()
        w:ignoreContentAdaptWithSize(false)
        w:setSize(CCSize(0, 0))
        w:setPosition(CCPoint(W / 2, H / 2))
        scene:addChild(w)
        widgets[#widgets + 1] = w
    end
    local button, box, image2, bar2, slider2 = unpack(widgets)
    button:loadTextures("n.png", "p.png", "d.png")
    button:setScale9Enabled(true)
    button:setCapInsets(CCRect(-5, -5, 500, 500))
    button:setTitleText("Go")
    button:setTitleFontSize(0)
    box:loadTextures("n.png", "p.png", "d.png", "big.png", "p.png")
    image2:loadTexture("big.png")
    image2:setTextureRect(CCRect(50, 25, 100, -10))
    image2:setScale9Enabled(true)
    image2:setCapInsets(CCRect(0, 0, 1e9, 1e9))
    bar2:loadTexture("big.png")
    bar2:setScale9Enabled(true)
    bar2:setCapInsets(CCRect(100, 100, 100, 100))
    bar2:setPercent(100)
    slider2:loadBarTexture("big.png")
    slider2:loadProgressBarTexture("n.png")
    slider2:setScale9Enabled(true)
    slider2:setCapInsets(CCRect(-1e9, 0, 1e9, 0))
    slider2:setPercent(70)
    test.drawFrame(0)
    for _, w in ipairs(widgets) do
        check_eq(w:getSize().width + w:getSize().height, 0, "no image resized " .. w:getDescription())
    end
    -- a slider of no length reads every touch as 0
    local touches = test.touchSet(1)
    touches:retain()
    local touch = tolua.cast(touches:anyObject(), "CCTouch")
    touch:setTouchInfo(1, W / 2 + 10, H / 2)
    slider2:setTouchEnabled(true)
    slider2:onTouchBegan(touch, nil)
    slider2:onTouchMoved(touch, nil)
    slider2:onTouchEnded(touch, nil)
    check_eq(slider2:getPercent(), 0)
    touches:release()
    for _, w in ipairs(widgets) do
        scene:removeChild(w, true)
    end
end)

case("widgets made by new work without their init step; nil touches are refused", function()
    local made = { Button:new(), CheckBox:new(), ImageView:new(), LoadingBar:new(), Slider:new() }
    local button, box, image, bar, slider = unpack(made)
    button:loadTextures("n.png", "p.png", "d.png")
    check_eq(button:getContentSize().width, 40)
    button:setTitleText("Go")
    button:setTitleColor(ccc3(1, 2, 3))
    check_eq(button:getTitleColor().b, 3)
    button:setScale9Enabled(true)
    button:setAnchorPoint(CCPoint(0, 0))
    check(button:getVirtualRenderer() ~= nil)
    box:loadTextures("n.png", "p.png", "d.png", "big.png", "p.png")
    box:setSelectedState(true)
    box:onTouchEnded(nil, nil)
    check_eq(box:getContentSize().width, 40)
    image:loadTexture("big.png")
    image:setFlipY(true)
    image:setScale9Enabled(true)
    check_eq(image:getContentSize().height, 30)
    bar:loadTexture("big.png")
    bar:setScale9Enabled(true)
    bar:setPercent(30)
    slider:loadBarTexture("big.png")
    slider:loadSlidBallTextures("n.png", "p.png", "d.png")
    slider:setPercent(30)
    check_eq(slider:getContentSize().width, 60)
    check_eq(slider:onTouchBegan(nil, nil), false)
    slider:onTouchMoved(nil, nil)
    slider:onTouchEnded(nil, nil)
    slider:onTouchCancelled(nil, nil)
    check_eq(slider:getPercent(), 30)
    for _, w in ipairs(made) do
        w:delete()
        check(gone(w), tolua.type(w))
    end
    -- local values are collected
    local kept = Slider()
    check_eq(tolua.type(kept), "Slider")
    kept = nil
    test.collect()
end)

case("bad arguments never crash", function()
    local touches = test.touchSet(1)
    touches:retain()
    local values = { nil, -1, 1e300, 0 / 0, true, CCRect(0, 0, 1e9, -1e9), tolua.cast(touches:anyObject(), "CCTouch") }
    local skip = { new = true, new_local = true, delete = true }
    local count = 0
    for _, class in ipairs({ Button, CheckBox, ImageView, LoadingBar, Slider }) do
        -- made by create and by new in turn
        local made = 0
        count = count + fuzz_class(class, function()
            made = made + 1
            return made % 2 == 0 and class:create() or class:new_local()
        end, values, skip)
    end
    check(count > 1000, "every function was called")
    touches:release()
end)
