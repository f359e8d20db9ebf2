-- Bindings of the application, the touch dispatcher, the director, the user defaults, the
-- notification centre and images.

local director = CCDirector:sharedDirector()

case("the director and what it owns", function()
    check_eq(tolua.type(director), "CCDirector")
    check(rawequal(director, CCDirector:sharedDirector()), "one value for the director")
    local dispatcher = director:getTouchDispatcher()
    check_eq(tolua.type(dispatcher), "CCTouchDispatcher")
    check(rawequal(dispatcher, director:getTouchDispatcher()), "the director's own dispatcher")
    check_eq(tolua.type(director:getScheduler()), "CCScheduler")
    check_eq(tolua.type(director:getActionManager()), "CCActionManager")
    check_eq(director:getOpenGLView(), nil, "the headless director has no view")
    check_eq(CCApplication:sharedApplication(), nil, "no application object in this host")

    check_eq(dispatcher:isDispatchEvents(), true)
    dispatcher:setDispatchEvents(false)
    check_eq(dispatcher:isDispatchEvents(), false)
    dispatcher:setDispatchEvents(true)
end)

case("scenes switch in the next frame", function()
    check_eq(director:getRunningScene(), nil)
    -- new scenes are autoreleased: each is handed over before the frame that would end it
    local first = test.newScene()
    director:runWithScene(first)
    check_eq(director:getRunningScene(), nil, "not in the same script call")
    test.frame()
    check(rawequal(director:getRunningScene(), first), "running after the frame")

    local second = test.newScene()
    director:pushScene(second)
    test.frame()
    check(rawequal(director:getRunningScene(), second), "pushed")
    director:popScene()
    test.frame()
    check(rawequal(director:getRunningScene(), first), "popped back")

    local third = test.newScene()
    director:replaceScene(third)
    test.frame()
    check(rawequal(director:getRunningScene(), third), "replaced")

    director:pushScene(test.newScene())
    director:pushScene(test.newScene())
    test.frame()
    director:popToRootScene()
    test.frame()
    check(rawequal(director:getRunningScene(), third), "back to the root")

    -- nil is refused without a change
    director:runWithScene(nil)
    director:pushScene(nil)
    director:replaceScene(nil)
    test.frame()
    check(rawequal(director:getRunningScene(), third), "nil scenes change nothing")

    check_error(argerr("pushScene", 2, "CCNode", "CCScene"), director.pushScene, director, CCNode:create())
    check_error(argerr("getRunningScene", 2, "number", "[no object]"), director.getRunningScene, director, 1)
end)

case("frames, pause and resume", function()
    check_near(director:getAnimationInterval(), 1 / 60, 1e-9)
    local frames = director:getTotalFrames()
    test.frame()
    test.frame()
    check_eq(director:getTotalFrames(), frames + 2)

    director:pause()
    check_eq(director:isPaused(), true)
    check_eq(director:getAnimationInterval(), 0.25)
    director:resume()
    check_eq(director:isPaused(), false)
    check_near(director:getAnimationInterval(), 1 / 60, 1e-9)

    director:setDisplayStats(true)
    check_eq(director:isDisplayStats(), true)
    director:setDisplayStats(false)
    director:setDepthTest(true)
    director:purgeCachedData()
end)

case("sizes, projection and coordinates", function()
    local view = CCEGLView:sharedOpenGLView()
    -- The shared view outlives the script: its size is put back at the end.
    local frame = view:getFrameSize()
    local frameWidth, frameHeight = frame.width, frame.height
    view:setFrameSize(480, 320)
    view:setDesignResolutionSize(480, 320, 0)
    local win = director:getWinSize()
    check_eq(tolua.type(win), "CCSize")
    check_eq(win.width, 480)
    check_eq(win.height, 320)
    check_near(director:getZEye(), 320 / 1.1566, 1e-3)
    check_eq(director:getVisibleSize().width, 0, "the visible area comes from the director's view")
    check_eq(tolua.type(director:getVisibleOrigin()), "CCPoint")

    check_eq(director:getContentScaleFactor(), 1)
    director:setContentScaleFactor(2)
    check_eq(director:getWinSizeInPixels().width, 960)
    director:setContentScaleFactor(1)

    director:setProjection(0)
    check_eq(director:getProjection(), 0)
    local gl = director:convertToGL(ccp(10, 20))
    check_near(gl.x, 10, 1e-3)
    check_near(gl.y, 300, 1e-3)
    local ui = director:convertToUI(gl)
    check_near(ui.x, 10, 1e-3)
    check_near(ui.y, 20, 1e-3)
    director:setProjection(1)
    check_eq(director:getProjection(), 1)

    check_error(argerr("setProjection", 2, "string", "number"), director.setProjection, director, "2d")
    check_error(argerr("convertToGL", 2, "nil", "value"), director.convertToGL, director, nil)
    view:setFrameSize(frameWidth, frameHeight)
end)

case("notification node", function()
    check_eq(director:getNotificationNode(), nil)
    local node = CCNode:create()
    local count = node:retainCount()
    director:setNotificationNode(node)
    check(rawequal(director:getNotificationNode(), node), "the node set")
    check_eq(node:retainCount(), count + 1, "retained by the director")
    director:setNotificationNode(nil)
    check_eq(node:retainCount(), count, "released again")
    check_eq(director:getNotificationNode(), nil)
end)

case("touch delegates: nil or a value of the interface type", function()
    local dispatcher = director:getTouchDispatcher()
    dispatcher:addStandardDelegate(nil, 0)
    dispatcher:addTargetedDelegate(nil, 0, true)
    -- a cast value that holds no touch delegate is ignored
    dispatcher:addTargetedDelegate(tolua.cast(CCNode:create(), "CCTouchDelegate"), 0, true)
    dispatcher:addStandardDelegate(tolua.cast(ccp(1, 2), "CCTouchDelegate"), 0)
    check_error(argerr("addTargetedDelegate", 2, "CCNode", "CCTouchDelegate"),
        dispatcher.addTargetedDelegate, dispatcher, CCNode:create(), 0, true)
    check_error(argerr("addTargetedDelegate", 4, "[no object]", "boolean"),
        dispatcher.addTargetedDelegate, dispatcher, nil, 0)
    check_error("invalid 'self' in function 'addStandardDelegate'", dispatcher.addStandardDelegate, nil, nil, 0)
end)

case("user defaults", function()
    local ud = CCUserDefault:sharedUserDefault()
    check_eq(tolua.type(ud), "CCUserDefault")
    local writable = CCFileUtils:sharedFileUtils():getWritablePath()
    check_eq(CCUserDefault:getXMLFilePath(), writable .. "UserDefault.xml")

    check_eq(ud:getBoolForKey("missing"), false)
    check_eq(ud:getIntegerForKey("missing"), 0)
    check_eq(ud:getFloatForKey("missing"), 0)
    check_eq(ud:getDoubleForKey("missing"), 0)
    check_eq(ud:getStringForKey("missing"), "")
    check_error(argerr("getBoolForKey", 3, "boolean", "[no object]"), ud.getBoolForKey, ud, "missing", false)

    ud:setBoolForKey("sound", true)
    ud:setIntegerForKey("level", 2.9)
    ud:setFloatForKey("volume", 0.5)
    ud:setDoubleForKey("ratio", 0.1)
    ud:setStringForKey("name", "Ärna")
    ud:setStringForKey("empty", nil)
    check_eq(ud:getBoolForKey("sound"), true)
    check_eq(ud:getIntegerForKey("level"), 2)
    check_eq(ud:getFloatForKey("volume"), 0.5)
    check_eq(ud:getDoubleForKey("ratio"), 0.1)
    check_eq(ud:getStringForKey("name"), "Ärna")
    check_eq(ud:getStringForKey("empty"), "")
    ud:flush()
    local f = io.open(writable .. "UserDefaults.plist", "rb")
    check(f ~= nil, "flush writes the store")
    if f then
        check(f:read("*a"):find("<key>level</key>", 1, true) ~= nil, "with the keys")
        f:close()
    end

    -- the store outlives a purge, and a value kept from before still works
    CCUserDefault:purgeSharedUserDefault()
    check_eq(CCUserDefault:sharedUserDefault():getIntegerForKey("level"), 2)
    check_eq(ud:getStringForKey("name"), "Ärna")

    -- every string comes back exactly after a reload, zero bytes included
    local texts = { "\f", "\v", " \v\f ", "a\0b", "\0", "\1\31\127\255" }
    for i, text in ipairs(texts) do
        ud:setStringForKey("exact" .. i, text)
    end
    CCUserDefault:purgeSharedUserDefault()
    for i, text in ipairs(texts) do
        check_eq(ud:getStringForKey("exact" .. i), text, "string " .. i)
    end

    -- a key with a zero byte is refused, not cut short at it
    local keyed = {
        { "setBoolForKey", true }, { "setIntegerForKey", 1 }, { "setFloatForKey", 1 },
        { "setDoubleForKey", 1 }, { "setStringForKey", "first" }, { "getBoolForKey" },
        { "getIntegerForKey" }, { "getFloatForKey" }, { "getDoubleForKey" }, { "getStringForKey" },
    }
    for _, c in ipairs(keyed) do
        for _, key in ipairs({ "key\0one", "\0" }) do
            check_error(argerr(c[1], 2, "string", "string without zero bytes"), ud[c[1]], ud, key, unpack(c, 2))
        end
    end
    check_eq(ud:getStringForKey("key"), "", "nothing stored under the key's first part")
    check_eq(ud:getStringForKey(""), "", "nor under the empty key")
end)

case("script observers of the notification centre", function()
    local centre = CCNotificationCenter:sharedNotificationCenter()
    check_eq(tolua.type(centre), "CCNotificationCenter")
    check(rawequal(centre, CCNotificationCenter:sharedNotificationCenter()), "one shared centre")
    check_eq(centre:getScriptHandler(), 0)

    local heard = {}
    local function observer(tag)
        return function(...)
            table.insert(heard, tag .. ":" .. table.concat({ ... }, ",") .. "#" .. select("#", ...))
        end
    end
    local a, b = CCNode:create(), CCNode:create()
    centre:registerScriptObserver(a, observer("a"), "level.up")
    centre:registerScriptObserver(b, observer("b"), "level.up")
    centre:registerScriptObserver(a, observer("again"), "level.up") -- the same target and name: kept as it was
    centre:postNotification("level.up")
    centre:postNotification("level.up", b)
    centre:postNotification("other")
    check_eq(table.concat(heard, " "), "a:level.up#1 b:level.up#1 a:level.up#1 b:level.up#1")

    check(centre:getObserverHandlerByName("level.up") > 0, "a handler id")
    check_eq(centre:getObserverHandlerByName(""), -1)
    check_eq(centre:getObserverHandlerByName("nobody"), -1)

    heard = {}
    centre:unregisterScriptObserver(a, "level.up")
    centre:postNotification("level.up")
    check_eq(table.concat(heard, " "), "b:level.up#1")
    check_eq(centre:removeAllObservers(b), 1)
    check_eq(centre:removeAllObservers(b), 0)
    centre:postNotification("level.up")
    check_eq(#heard, 1)

    check_error(argerr("registerScriptObserver", 3, "number", "[not function]"),
        centre.registerScriptObserver, centre, a, 5, "x")
    check_error(argerr("registerScriptObserver", 3, "nil", "value"),
        centre.registerScriptObserver, centre, a, nil, "x")
    check_error(argerr("postNotification", 2, "[no object]", "string"), centre.postNotification, centre)
    check_error(argerr("postNotification", 2, "table", "string"), centre.postNotification, centre, {})
end)

case("centres of the script's own, and the purge of the shared one", function()
    local heard = {}
    local target = CCNode:create()
    local own = CCNotificationCenter:new()
    check_eq(tolua.type(own), "CCNotificationCenter")
    own:registerScriptObserver(target, function(name) table.insert(heard, "own:" .. name) end, "ping")
    CCNotificationCenter:sharedNotificationCenter():postNotification("ping")
    check_eq(#heard, 0, "the shared centre does not reach another centre's observers")
    own:postNotification("ping")
    check_eq(heard[1], "own:ping")
    own:delete()

    local scoped = CCNotificationCenter()
    scoped:registerScriptObserver(target, function() end, "ping")
    scoped = nil
    test.collect()

    local old = CCNotificationCenter:sharedNotificationCenter()
    old:registerScriptObserver(target, function() table.insert(heard, "old") end, "ping")
    CCNotificationCenter:purgeNotificationCenter()
    check_error("invalid 'self' in function 'getScriptHandler'", old.getScriptHandler, old)
    local fresh = CCNotificationCenter:sharedNotificationCenter()
    fresh:postNotification("ping")
    check_eq(#heard, 1, "the observers went with the purged centre")

    -- the script holds no reference on the shared centre: its delete is refused, the centre stays
    check_error(argerr("delete", 1, "CCNotificationCenter", "CCObject retained by the script"), fresh.delete, fresh)
    check(rawequal(CCNotificationCenter:sharedNotificationCenter(), fresh))
    CCNotificationCenter:sharedNotificationCenter():postNotification("ping")
    check_eq(CCNotificationCenter:sharedNotificationCenter():getObserverHandlerByName("ping"), -1)
end)

case("images", function()
    check_eq(CCImage.kFmtPng, 1)
    check_eq(CCImage.kFmtUnKnown, 5)
    check_eq(CCImage.kAlignCenter, 51)
    check_eq(CCImage.kAlignTopLeft, 17)
    check_eq(kAlignTopLeft, nil, "class constants are not globals")

    local img = CCImage:new()
    check_eq(tolua.type(img), "CCImage")
    check_eq(img:getData(), nil)
    check_eq(img:getDataLen(), 0)
    check_eq(img:initWithImageFile("no/such/image.png"), false)
    check_eq(img:initWithImageFileThreadSafe("/no/such/image.png", CCImage.kFmtPng), false)
    check_eq(img:initWithImageData(nil, 10), false)
    check_eq(img:initWithImageData(img, 10), false, "a full user datum is no pointer to data")
    check_eq(img:getWidth(), 0, "a failed init leaves the image as it was")

    check_eq(img:initWithString("Wildmarch", 0, 0, CCImage.kAlignCenter, nil, 24), true)
    local w, h = img:getWidth(), img:getHeight()
    check(w > 0 and h > 0, "rendered text has a size")
    check_eq(img:getDataLen(), w * h)
    check_eq(img:hasAlpha(), true)
    check_eq(img:isPremultipliedAlpha(), true)
    check_eq(img:getBitsPerComponent(), 8)
    check_eq(img:getData(), "", "the first pixel is transparent: the text ends at its zero byte")
    check_eq(img:initWithString(nil), false)
    check_error(argerr("initWithString", 5, "string", "number"), img.initWithString, img, "x", 0, 0, "centre")

    -- saving stays inside the writable folder
    local writable = CCFileUtils:sharedFileUtils():getWritablePath()
    check_eq(img:saveToFile("text.png"), true)
    check_eq(img:saveToFile("text.jpg", true), true)
    check_eq(img:saveToFile(writable .. "inside.png", false), true)
    local copy = CCImage:new()
    check_eq(copy:initWithImageFile(writable .. "text.png"), true)
    check_eq(copy:getWidth(), w)
    check_eq(copy:getHeight(), h)
    copy:release()
    for _, refused in ipairs({ "../escape.png", "shots/../../escape.png", "/tmp/wm_escape.png",
        writable .. "sub/../../escape.png", writable, "" }) do
        check_eq(img:saveToFile(refused), false, refused)
    end
    check(io.open("/tmp/wm_escape.png", "rb") == nil, "nothing written outside")

    img:delete()
    check_error("invalid 'self' in function 'getWidth'", img.getWidth, img)
end)

case("ending the director", function()
    check_error("invalid 'self' in function 'end'", director.endToLua, nil)
    director:endToLua()
    test.frame()
    check_error("invalid 'self' in function 'getTotalFrames'", director.getTotalFrames, director)

    -- a new director has no scene: replacing and popping are refused
    local fresh = CCDirector:sharedDirector()
    check(not rawequal(fresh, director), "a new director")
    fresh:replaceScene(test.newScene())
    fresh:popScene()
    fresh:popToRootScene()
    test.frame()
    check_eq(fresh:getRunningScene(), nil)

    -- popping the only scene ends the director as well
    fresh:runWithScene(test.newScene())
    test.frame()
    fresh:popScene()
    test.frame()
    check_error("invalid 'self' in function 'getRunningScene'", fresh.getRunningScene, fresh)
end)
