-- The preloading scene from scripts: one loading event per queued image, the sprite sheets added
-- once the last image is in, and the completion event in the frame after that.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "../_image_fixtures.lua")

test.openGL()
fixtures.picture(8, 8, fixtures.RED):write("red.png")
fixtures.picture(8, 8, fixtures.GREEN):write("green.png")
local sheet = fixtures.picture(16, 8, fixtures.BLUE)
sheet:fill(8, 0, 8, 8, fixtures.WHITE)
sheet:write("sheet.png")
fixtures.sheet("sheet.plist", "sheet.png", {
    { name = "preload_left.png", rect = { 0, 0, 8, 8 } },
    { name = "preload_right.png", rect = { 8, 0, 8, 8 } },
})

local events = {}
function Wildmarch_ResourcesLoading()
    events[#events + 1] = "loading"
end
function Wildmarch_ResourcesLoadFinished()
    events[#events + 1] = "finished"
end

local function joined()
    return table.concat(events, ",")
end

-- Frames until the events read so, with wall time for the loader thread.
local function frames_until(expected)
    for _ = 1, 1000 do
        if joined() == expected then
            return
        end
        test.frame()
        test.sleep(0.002)
    end
    check_eq(joined(), expected)
end

local frameCache = CCSpriteFrameCache:sharedSpriteFrameCache()

case("preloading: three images, then completion one frame after the last", function()
    events = {}
    check_eq(engine.CCSceneEx.new ~= nil, true)
    local scene = engine.CCSceneEx:create()
    check_eq(tolua.type(scene), "engine::CCSceneEx")
    scene:retain()
    scene:pushResource("red.png", "")
    scene:pushResource("sheet.png", "sheet.plist")
    scene:pushResource("green.png", "")
    check_eq(frameCache:spriteFrameByName("preload_left.png"), nil)
    scene:loadResources()
    check_eq(joined(), "", "images arrive in later frames")
    frames_until("loading,loading,loading")
    check_eq(scene:getLoadFinished(), true, "set by the last arrival")
    check(frameCache:spriteFrameByName("preload_left.png") ~= nil, "the sheet's frames are added")
    check(frameCache:spriteFrameByName("preload_right.png") ~= nil)
    test.frame()
    check_eq(joined(), "loading,loading,loading,finished")
    check_eq(scene:getLoadFinished(), false, "cleared when the event is raised")
    test.frame()
    check_eq(joined(), "loading,loading,loading,finished", "raised once")

    -- The count of arrivals is never reset: a second load reports each image (at once, since they
    -- are cached) and never completes again.
    scene:loadResources()
    check_eq(joined(), "loading,loading,loading,finished,loading,loading,loading")
    test.frame()
    check_eq(scene:getLoadFinished(), false)
    scene:release()
end)

case("preloading: the flag set by a script, and an empty list", function()
    events = {}
    local scene = engine.CCSceneEx:create()
    scene:retain()
    scene:setLoadFinished(true)
    check_eq(scene:getLoadFinished(), true)
    test.frame()
    check_eq(joined(), "finished")
    scene:loadResources()
    test.frame()
    check_eq(joined(), "finished,finished", "nothing to load completes at once")
    scene:release()
    test.frame()
    test.drainPool()
    check_eq(joined(), "finished,finished")
end)

case("preloading: a missing image still arrives, its sheet is skipped", function()
    events = {}
    local scene = engine.CCSceneEx:create()
    scene:retain()
    scene:pushResource("absent.png", "sheet.plist")
    scene:loadResources()
    frames_until("loading")
    test.frame()
    check_eq(joined(), "loading,finished")
    scene:release()
end)

case("preloading: argument checks", function()
    local scene = engine.CCSceneEx:create()
    check_error(argerr("pushResource", 3, "[no object]", "string"), scene.pushResource, scene, "a.png")
    check_error(argerr("httpRequest", 5, "[no object]", "number"), scene.httpRequest, scene, "t", "u", "")
    check_error(argerr("setLoadFinished", 2, "string", "boolean"), scene.setLoadFinished, scene, "yes")
end)

Wildmarch_ResourcesLoading, Wildmarch_ResourcesLoadFinished = nil, nil
