-- Bindings of the colour picker: scripts make one from the extensions' sheet, set its colour, hear its
-- value changes from touches, and hold its two parts without being able to call them.

test.openGL()
test.resources()
CCFileUtils:sharedFileUtils():addSearchPath(test.builtResources("extensions"))

local function colour(p)
    local c = p:getColor()
    return c.r .. "," .. c.g .. "," .. c.b
end

case("making and colouring", function()
    local p = CCControlColourPicker:create()
    check_eq(tolua.type(p), "CCControlColourPicker")
    check_eq(p:getContentSize().width, 186)
    check_eq(tolua.type(p:getBackground()), "CCSprite")
    p:setColor(ccc3(0, 0, 255))
    check_eq(colour(p), "0,0,255")
    check_error(argerr("setColor", 2, "nil", "value"), p.setColor, p, nil)
    check_eq(p:isEnabled(), true, "a control underneath")
    p:setEnabled(false)
    check_eq(p:isEnabled(), false)

    local fresh = CCControlColourPicker:new()
    check_eq(fresh:init(), true)
    check_eq(fresh:getContentSize().height, 166)
    fresh:delete()
end)

case("the parts are held, not called", function()
    local p = CCControlColourPicker:create()
    local hue = p:getHuePicker()
    local disc = p:getcolourPicker()
    check_eq(tolua.type(hue), "CCControlHuePicker")
    check_eq(tolua.type(disc), "CCControlSaturationBrightnessPicker")
    check_eq(hue.getHue, nil, "no class table behind the part")
    p:setHuePicker(hue)
    p:setcolourPicker(disc)
    check(p:getHuePicker() == hue)
    check_error(argerr("setHuePicker", 2, "CCControlSaturationBrightnessPicker", "CCControlHuePicker"),
        p.setHuePicker, p, disc)
    -- The parts' own callbacks: a sender of another kind changes nothing, and a part, being of a type
    -- with no class table, is no object to the checks.
    p:setColor(ccc3(255, 0, 0))
    p:hueSliderValueChanged(CCNode:create(), CCControlEventValueChanged)
    p:colourSliderValueChanged(p, CCControlEventValueChanged)
    check_eq(colour(p), "255,0,0")
    check_error(argerr("colourSliderValueChanged", 2, "CCControlHuePicker", "CCObject"),
        p.colourSliderValueChanged, p, hue, CCControlEventValueChanged)
end)

case("touches reach a handler", function()
    test.useView(320, 480)
    local scene = test.runningScene()
    local p = CCControlColourPicker:create()
    p:setPosition(160, 240)
    scene:addChild(p)
    p:setColor(ccc3(255, 0, 0))
    local seen = {}
    p:addHandleOfControlEvent(function(_, sender, event)
        table.insert(seen, tolua.type(sender) .. " " .. event .. " " .. colour(sender))
    end, CCControlEventValueChanged)
    -- Below the ring's centre (150, 240): hue 90; then the right side: hue 180 (a hair under, so the
    -- truncated blue is 254).
    test.touch("began", 1, 150, 310)
    test.touch("moved", 1, 220, 240)
    test.touch("ended", 1, 220, 240)
    check_eq(table.concat(seen, ";"),
        "CCControlColourPicker 256 127,255,0;CCControlColourPicker 256 0,255,254")
    -- The centre of the disc: saturation and brightness 20 of 55 points into the picking box.
    seen = {}
    test.touch("began", 1, 150, 240)
    test.touch("ended", 1, 150, 240)
    check_eq(table.concat(seen, ";"), "CCControlColourPicker 256 33,92,92")
    scene:removeChild(p, true)
end)
