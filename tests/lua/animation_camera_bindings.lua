-- Bindings of animation frames, animations, the animation cache and the camera.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
-- Three 8 x 8 cells: red, green, blue.
local sheet = fixtures.picture(24, 8, fixtures.RED)
sheet:fill(8, 0, 8, 8, fixtures.GREEN)
sheet:fill(16, 0, 8, 8, fixtures.BLUE)
sheet:write("cells.png")
fixtures.sheet("cells.plist", "cells.png", {
    { name = "red.png", rect = { 0, 0, 8, 8 } },
    { name = "green.png", rect = { 8, 0, 8, 8 } },
    { name = "blue.png", rect = { 16, 0, 8, 8 } },
})
local frames = CCSpriteFrameCache:sharedSpriteFrameCache()
frames:addSpriteFramesWithFile("cells.plist")

local function array(...)
    local a = CCArray:create()
    for _, v in ipairs({ ... }) do
        a:addObject(v)
    end
    return a
end

local function frame(name)
    return frames:spriteFrameByName(name)
end

case("a frame animation plays on a sprite", function()
    local scene = test.runningScene()
    local sprite = CCSprite:createWithSpriteFrame(frame("blue.png"))
    sprite:setScale(4)
    sprite:setPosition(40, 40)
    scene:addChild(sprite)

    local animation = CCAnimation:createWithSpriteFrames(array(frame("red.png"), frame("green.png")), 0.1)
    animation:retain()
    check_near(animation:getDuration(), 0.2)
    sprite:runAction(CCAnimate:create(animation))

    local shown = {}
    for _, dt in ipairs({ 0, 0.05, 0.1, 0.1 }) do
        test.drawFrame(dt)
        table.insert(shown, colour_at(40, 40))
    end
    check_eq(table.concat(shown, " "), "255,0,0 255,0,0 0,255,0 0,255,0", "red, then green, which stays")
    check(sprite:isFrameDisplayed(frame("green.png")))

    -- with the original frame restored at the end
    animation:setRestoreOriginalFrame(true)
    sprite:setDisplayFrame(frame("blue.png"))
    sprite:runAction(CCAnimate:create(animation))
    test.drawFrame(0)
    check_eq(colour_at(40, 40), "255,0,0")
    test.drawFrame(0.15)
    check_eq(colour_at(40, 40), "0,255,0")
    test.drawFrame(0.1)
    check_eq(colour_at(40, 40), "0,0,255", "back to the frame it had")
    sprite:removeFromParentAndCleanup(true)
    animation:release()
end)

case("animation frames", function()
    local f = CCAnimationFrame:new_local()
    check_eq(tolua.type(f), "CCAnimationFrame")
    check_eq(f:getSpriteFrame(), nil)
    local info = CCDictionary:create()
    check_eq(f:initWithSpriteFrame(frame("green.png"), 2.5, info), true)
    check(rawequal(f:getSpriteFrame(), frame("green.png")))
    check_eq(f:getDelayUnits(), 2.5)
    check(rawequal(f:getUserInfo(), info))
    f:setUserInfo(nil)
    check_eq(f:getUserInfo(), nil)
    f:setDelayUnits(3)
    check_eq(f:getDelayUnits(), 3)
    check(f:initWithSpriteFrame(nil, 1, nil), "the engine's answer is always true")

    local called = CCAnimationFrame()
    check_eq(tolua.type(called), "CCAnimationFrame")
    local deleted = CCAnimationFrame:new()
    deleted:setSpriteFrame(frame("red.png"))
    deleted:delete()
    check_error("invalid 'self' in function 'getDelayUnits'", deleted.getDelayUnits, deleted)
    check_error(argerr("initWithSpriteFrame", 3, "[no object]", "number"), f.initWithSpriteFrame, f, frame("red.png"))
end)

case("animations", function()
    local empty = CCAnimation:create()
    check_eq(empty:getFrames():count(), 0)
    check_eq(empty:getLoops(), 1)
    check_eq(empty:getDelayPerUnit(), 0)

    local f1, f2 = CCAnimationFrame:new_local(), CCAnimationFrame:new_local()
    f1:initWithSpriteFrame(frame("red.png"), 1, nil)
    f2:initWithSpriteFrame(frame("green.png"), 3, nil)
    local made = CCAnimation:create(array(f1, f2, CCNode:create()), 0.5, 2)
    check_eq(made:getFrames():count(), 2, "only animation frames are taken")
    check_eq(made:getTotalDelayUnits(), 4)
    check_eq(made:getDuration(), 2)
    check_eq(made:getLoops(), 2)
    check_error(argerr("create", 4, "[no object]", "number"), CCAnimation.create, CCAnimation, array(f1), 0.5)
    check_error(argerr("create", 2, "string", "CCArray"), CCAnimation.create, CCAnimation, "frames", 1, 1)

    local plain = CCAnimation:createWithSpriteFrames(array(frame("red.png"), frame("blue.png")))
    check_eq(plain:getDelayPerUnit(), 0, "no delay given")
    check_eq(plain:getTotalDelayUnits(), 2)
    check_eq(CCAnimation:createWithSpriteFrames(nil, 0.25):getDelayPerUnit(), 0.25)
    check_error(argerr("createWithSpriteFrames", 3, "string", "number"), CCAnimation.createWithSpriteFrames,
        CCAnimation, array(), "slow")

    plain:addSpriteFrame(frame("green.png"))
    plain:addSpriteFrameWithFileName("cells.png")
    plain:addSpriteFrameWithFileName("missing.png")
    local texture = CCTextureCache:sharedTextureCache():addImage("cells.png")
    plain:addSpriteFrameWithTexture(texture, CCRect(8, 0, 8, 8))
    check_eq(plain:getFrames():count(), 5)
    check_eq(plain:getTotalDelayUnits(), 5)
    local last = tolua.cast(plain:getFrames():lastObject(), "CCAnimationFrame")
    check_eq(last:getSpriteFrame():getRect().origin.x, 8)
    check_eq(last:getSpriteFrame():getRect().size.width, 8)
    check_error(argerr("addSpriteFrameWithTexture", 3, "nil", "value"), plain.addSpriteFrameWithTexture, plain,
        texture, nil)

    made:setFrames(plain:getFrames())
    check(rawequal(made:getFrames(), plain:getFrames()))

    -- the copy is new, has the same frames, and is the script's to release
    plain:setLoops(3)
    plain:setDelayPerUnit(0.2)
    plain:setRestoreOriginalFrame(true)
    local copy = plain:copy()
    check_eq(tolua.type(copy), "CCAnimation")
    check(not rawequal(copy, plain))
    check_eq(copy:retainCount(), 1)
    check_eq(copy:getLoops(), 3)
    check_near(copy:getDelayPerUnit(), 0.2)
    check_eq(copy:getRestoreOriginalFrame(), true)
    check_eq(copy:getFrames():count(), 5)
    check(rawequal(copy:getFrames():objectAtIndex(0), plain:getFrames():objectAtIndex(0)), "frames shared")
    test.frame()
    check_eq(copy:getLoops(), 3, "the copy outlives the frame")
    copy:release()
end)

case("the animation cache", function()
    local cache = CCAnimationCache:sharedAnimationCache()
    local walk = CCAnimation:createWithSpriteFrames(array(frame("red.png"), frame("green.png")), 0.1)
    cache:addAnimation(walk, "walk")
    check(rawequal(cache:animationByName("walk"), walk))
    check_eq(cache:animationByName("run"), nil)
    check_eq(cache:animationByName(nil), nil)
    check_error(argerr("addAnimation", 2, "string", "CCAnimation"), cache.addAnimation, cache, "walk", walk)

    local sprite = CCSprite:createWithSpriteFrame(frame("blue.png"))
    sprite:setDisplayFrameWithAnimationName("walk", 1)
    check(sprite:isFrameDisplayed(frame("green.png")))
    cache:removeAnimationByName("walk")
    check_eq(cache:animationByName("walk"), nil)
    cache:removeAnimationByName(nil)

    -- a property list whose sheet is named relative to it
    local plist = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' ..
        '<key>animations</key><dict><key>blink</key><dict>' ..
        '<key>delayPerUnit</key><real>0.25</real><key>loops</key><integer>3</integer>' ..
        '<key>restoreOriginalFrame</key><true/><key>frames</key><array>' ..
        '<dict><key>spriteframe</key><string>other-red.png</string><key>delayUnits</key><real>1</real></dict>' ..
        '<dict><key>spriteframe</key><string>other-blue.png</string><key>delayUnits</key><real>2</real></dict>' ..
        '</array></dict></dict>' ..
        '<key>properties</key><dict><key>format</key><integer>2</integer>' ..
        '<key>spritesheets</key><array><string>other.plist</string></array></dict>' ..
        '</dict></plist>\n'
    fixtures.sheet("other.plist", "cells.png", {
        { name = "other-red.png", rect = { 0, 0, 8, 8 } },
        { name = "other-blue.png", rect = { 16, 0, 8, 8 } },
    })
    fixtures.writeText("blink.plist", plist)
    cache:addAnimationsWithFile("blink.plist")
    local blink = cache:animationByName("blink")
    check(blink ~= nil, "read from the file")
    check_eq(blink:getLoops(), 3)
    check_eq(blink:getTotalDelayUnits(), 3)
    check_eq(blink:getRestoreOriginalFrame(), true)
    cache:addAnimationsWithFile("missing.plist")
    cache:addAnimationsWithFile(nil)

    -- the same from a dictionary: the sheet is loaded by its name as it stands
    cache:removeAnimationByName("blink")
    frames:removeSpriteFramesFromFile("other.plist")
    cache:addAnimationsWithDictionary(CCDictionary:createWithContentsOfFile("blink.plist"))
    check_eq(cache:animationByName("blink"):getFrames():count(), 2)
    cache:addAnimationsWithDictionary(nil)
    cache:addAnimationsWithDictionary(CCDictionary:create())

    CCAnimationCache:purgeSharedAnimationCache()
    check_error("invalid 'self' in function 'animationByName'", cache.animationByName, cache, "blink")
    check_eq(CCAnimationCache:sharedAnimationCache():animationByName("blink"), nil, "a fresh cache")
end)

case("the camera", function()
    local camera = CCCamera:new_local()
    check_eq(tolua.type(camera), "CCCamera")
    local x, y, z = camera:getEyeXYZ(7, 7, 7)
    check_eq(x, 0)
    check_eq(y, 0)
    check_near(z, 1.1920929e-07, 1e-13)
    check_near(CCCamera:getZEye(), 1.1920929e-07, 1e-13)
    check_error(argerr("getEyeXYZ", 4, "[no object]", "number"), camera.getEyeXYZ, camera, 0, 0)
    check_eq(select("#", camera:getUpXYZ(0, 0, 0)), 3)
    check_eq(table.concat({ camera:getUpXYZ(0, 0, 0) }, ","), "0,1,0")
    check_eq(camera:isDirty(), false)

    camera:setCenterXYZ(1.5, -2, 3.25)
    check_eq(camera:isDirty(), true)
    check_eq(table.concat({ camera:getCenterXYZ(0, 0, 0) }, ","), "1.5,-2,3.25")
    check_eq(camera:description(), "<CCCamera | center = (1.50,-2.00,3.25)>")
    camera:setEyeXYZ(1, 2, 3)
    camera:setUpXYZ(0, 0, 1)
    check_eq(table.concat({ camera:getEyeXYZ(0, 0, 0) }, ","), "1,2,3")
    camera:setDirty(false)
    check_eq(camera:isDirty(), false)
    -- locate multiplies the current matrix by the look-at matrix: eye and centre 5 to the right
    -- shift the view 5 to the left
    camera:setEyeXYZ(5, 0, 1)
    camera:setCenterXYZ(5, 0, 0)
    camera:setUpXYZ(0, 1, 0)
    local MODELVIEW = 0x1700
    kmGLMatrixMode(MODELVIEW)
    kmGLPushMatrix()
    kmGLLoadIdentity()
    camera:locate()
    local m = test.matrix()
    kmGLGetMatrix(MODELVIEW, m)
    kmGLPopMatrix()
    check_eq(camera:isDirty(), false, "the matrix is built")
    check_near(m.mat[12], -5)
    check_near(m.mat[13], 0)
    check_near(m.mat[14], -1)
    check_near(m.mat[0], 1)
    camera:restore()
    check_eq(table.concat({ camera:getCenterXYZ(0, 0, 0) }, ","), "0,0,0")
    camera:setEyeXYZ(5, 5, 5)
    camera:init()
    check_eq((camera:getEyeXYZ(0, 0, 0)), 0, "init resets")
    check_eq(CCCamera.delete, nil)
    camera:release()

    -- a node's camera moves what the node draws
    local scene = test.runningScene()
    local sprite = CCSprite:createWithSpriteFrame(frame("red.png"))
    sprite:setScale(4)
    sprite:setPosition(40, 40)
    scene:addChild(sprite)
    test.drawFrame(0)
    check_eq(colour_at(40, 40), "255,0,0")
    local cam = sprite:getCamera()
    check_eq(tolua.type(cam), "CCCamera")
    cam:setEyeXYZ(10, 0, 1)
    cam:setCenterXYZ(10, 0, 0)
    test.drawFrame(0)
    check_eq(colour_at(40, 40), "0,0,0", "moved away")
    check_eq(colour_at(40 - 10 * 4, 40), "255,0,0")
    sprite:removeFromParentAndCleanup(true)
end)
