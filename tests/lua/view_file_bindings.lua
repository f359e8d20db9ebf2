-- Bindings of the GL view and the file utilities.

local view = CCEGLView:sharedOpenGLView()

local function write(path, text)
    local f = assert(io.open(path, "wb"))
    f:write(text)
    f:close()
end

case("one view, reached as a plain value", function()
    check(rawequal(view, CCEGLView:sharedOpenGLView()), "the same view every time")
    check_eq(tolua.type(view), "CCEGLView")
    check_eq(tolua.type(view:getVisibleSize()), "CCSize")
    check_eq(tolua.type(view:getVisibleOrigin()), "CCPoint")
end)

case("frame size: a copy, and the design size follows it", function()
    view:setFrameSize(640, 1136)
    local frame = view:getFrameSize()
    check_eq(tolua.type(frame), "const CCSize")
    check_eq(frame.width, 640)
    check_eq(frame.height, 1136)
    view:setFrameSize(320.5, 480)
    check_eq(frame.width .. " " .. frame.height, "640 1136", "the kept copy keeps the frame it was read with")
    frame = view:getFrameSize()
    check_eq(frame.width, 320.5)
    check_eq(frame.height, 480)
    local design = view:getDesignResolutionSize()
    check_eq(design.width, 320.5)
    check_eq(design.height, 480)
    check(CCSize.equals(frame, CCSize(320.5, 480)), "a const size passes a const check")
    -- but not a check under the plain name
    local r = CCRect(0, 0, 1, 1)
    check_error(varerr("const CCSize", "CCSize"), function() r.size = frame end)
end)

case("fixed width: scales 1 and the design height follows the frame", function()
    view:setFrameSize(640, 1136)
    local design = view:getDesignResolutionSize()
    view:setDesignResolutionSize(640, 960, 4)
    check_eq(view:getScaleX(), 1)
    check_eq(view:getScaleY(), 1)
    check_eq(design.width, 640, "a value read before shows the adjusted size")
    check_eq(design.height, 1136)
    local vp = view:getViewPortRect()
    check_eq(tolua.type(vp), "const CCRect")
    check_eq(vp.origin.x, 0)
    check_eq(vp.origin.y, 0)
    check_eq(vp.size.width, 640)
    check_eq(vp.size.height, 1136)
    check_eq(CCDirector:sharedDirector():getWinSize().height, 1136, "the director takes the design size")

    -- a zero dimension changes nothing
    view:setDesignResolutionSize(0, 960, 2)
    view:setDesignResolutionSize(640, 0, 2)
    check_eq(view:getScaleY(), 1)
    check_eq(design.height, 1136)
end)

case("policies: visible area and viewport", function()
    view:setFrameSize(640, 1136)
    -- no border: the larger scale; the visible area is narrower than the design and centred
    view:setDesignResolutionSize(640, 960, 1)
    local scale = 1136 / 960
    check_near(view:getScaleX(), scale, 1e-5)
    check_near(view:getScaleY(), scale, 1e-5)
    local visible = view:getVisibleSize()
    check_near(visible.width, 640 / scale, 1e-3)
    check_near(visible.height, 960, 1e-3)
    local origin = view:getVisibleOrigin()
    check_near(origin.x, (640 - 640 / scale) / 2, 1e-3)
    check_near(origin.y, 0, 1e-3)

    -- show all: the smaller scale, letterboxed
    view:setDesignResolutionSize(640, 960, 2)
    check_eq(view:getScaleX(), 1)
    local vp = view:getViewPortRect()
    check_eq(vp.origin.y, 88)
    check_eq(vp.size.height, 960)
    check_eq(view:getVisibleSize().height, 960)
    check_eq(view:getVisibleOrigin().x, 0)

    -- exact fit: each axis its own scale
    view:setDesignResolutionSize(320, 568, 0)
    check_eq(view:getScaleX(), 2)
    check_eq(view:getScaleY(), 2)

    -- a policy number beyond the known ones counts as "not yet set": each axis its own scale
    view:setDesignResolutionSize(640, 960, 99)
    check_eq(view:getScaleX(), 1)
    check_near(view:getScaleY(), scale, 1e-5)

    view:setViewPortInPoints(0, 0, 10, 10)
    view:setScissorInPoints(0, 0, 10, 10)
end)

case("view argument errors", function()
    check_error(argerr("setDesignResolutionSize", 4, "string", "number"),
        view.setDesignResolutionSize, view, 640, 960, "fixed")
    check_error(argerr("setFrameSize", 3, "[no object]", "number"), view.setFrameSize, view, 1)
    check_error("invalid 'self' in function 'getScaleX'", view.getScaleX, nil)
    check_error("invalid 'self' in function 'setFrameSize'", view.setFrameSize, nil, 1, 2)
    -- only nil or a value of the interface type itself passes the delegate check
    local dispatcher = CCDirector:sharedDirector():getTouchDispatcher()
    check_error(argerr("setTouchDelegate", 2, "CCTouchDispatcher", "EGLTouchDelegate"),
        view.setTouchDelegate, view, dispatcher)
    view:setTouchDelegate(nil)
end)

case("file utilities: one instance, the writable folder", function()
    local fu = CCFileUtils:sharedFileUtils()
    check_eq(tolua.type(fu), "CCFileUtils")
    check(rawequal(fu, CCFileUtils:sharedFileUtils()), "the same instance")
    local writable = fu:getWritablePath()
    check_eq(writable:sub(-1), "/")
    check_eq(fu:fullPathForFilename("no/such/file.png"), "no/such/file.png")
    check_eq(fu:fullPathForFilename(nil), "")
end)

case("search paths and resolution folders", function()
    local fu = CCFileUtils:sharedFileUtils()
    local writable = fu:getWritablePath()
    os.execute("mkdir -p '" .. writable .. "pack/hd'")
    write(writable .. "pack/a.txt", "a")
    write(writable .. "pack/hd/b.txt", "b")

    -- a path without its final "/" gets one
    fu:addSearchPath(writable .. "pack")
    check_eq(fu:fullPathForFilename("a.txt"), writable .. "pack/a.txt")
    check_eq(fu:fullPathForFilename("b.txt"), "b.txt")
    fu:addSearchResolutionsOrder("hd/")
    check_eq(fu:fullPathForFilename("b.txt"), writable .. "pack/hd/b.txt")

    -- resolved names stay cached until purgeCachedEntries
    os.remove(writable .. "pack/a.txt")
    fu:addSearchPath("")
    check_eq(fu:fullPathForFilename("a.txt"), writable .. "pack/a.txt")
    fu:purgeCachedEntries()
    check_eq(fu:fullPathForFilename("a.txt"), "a.txt")

    check_eq(fu:fullPathFromRelativeFile("b.png", "ui/skin/a.plist"), "ui/skin/b.png")
    check_eq(fu:fullPathFromRelativeFile("b.png", "a.plist"), "b.png")
end)

case("lookup dictionary", function()
    local fu = CCFileUtils:sharedFileUtils()
    local writable = fu:getWritablePath()
    write(writable .. "real.txt", "r")
    write(writable .. "lookup.plist", [[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>metadata</key><dict><key>version</key><integer>1</integer></dict>
<key>filenames</key><dict><key>alias.txt</key><string>real.txt</string></dict>
</dict></plist>
]])
    fu:addSearchPath(writable)
    fu:loadFilenameLookupDictionaryFromFile(writable .. "lookup.plist")
    check_eq(fu:fullPathForFilename("alias.txt"), writable .. "real.txt")
    check_eq(fu:fullPathFromRelativeFile("alias.txt", "dir/x"), "dir/real.txt")
    fu:loadFilenameLookupDictionaryFromFile(nil)
end)

case("popup flag", function()
    local fu = CCFileUtils:sharedFileUtils()
    check_eq(fu:isPopupNotify(), true)
    fu:setPopupNotify(false)
    check_eq(fu:isPopupNotify(), false)
    check_error(argerr("setPopupNotify", 2, "[no object]", "boolean"), fu.setPopupNotify, fu)
    check_error(argerr("setPopupNotify", 2, "number", "boolean"), fu.setPopupNotify, fu, 1)
    fu:setPopupNotify(true)
end)

case("a value kept across purgeFileUtils stays usable", function()
    local kept = CCFileUtils:sharedFileUtils()
    local writable = kept:getWritablePath()
    write(writable .. "kept.txt", "k")
    kept:addSearchPath(writable)
    check_eq(kept:fullPathForFilename("kept.txt"), writable .. "kept.txt")
    kept:setPopupNotify(false)

    CCFileUtils:purgeFileUtils()
    local fresh = CCFileUtils:sharedFileUtils()
    -- default settings, seen through either value
    check_eq(fresh:fullPathForFilename("kept.txt"), "kept.txt")
    check_eq(kept:fullPathForFilename("kept.txt"), "kept.txt")
    check_eq(fresh:isPopupNotify(), false, "the popup flag survives the purge")
    kept:addSearchPath(writable)
    check_eq(fresh:fullPathForFilename("kept.txt"), writable .. "kept.txt")
    fresh:setPopupNotify(true)
end)
