-- Render textures from scripts: the overloads and their errors, drawing into the texture and showing
-- it, image read-back, and saving that stays inside the writable folder.

local W, H = test.openGL()
local writable = CCFileUtils:sharedFileUtils():getWritablePath()
local DEPTH24_STENCIL8 = 0x88F0

local function colour_at(x, y)
    local r, g, b, a = test.pixel(x, y)
    return string.format("%d,%d,%d", r, g, b)
end

local function box(r, g, b, x, y, w, h)
    local layer = CCLayerColor:create(ccc4(r, g, b, 255), w, h)
    layer:setPosition(x, y)
    return layer
end

local function file_head(path, n)
    local f = io.open(path, "rb")
    if not f then
        return nil
    end
    local bytes = f:read(n)
    f:close()
    return bytes
end

case("create forms, nil for what cannot be made, and the argument errors", function()
    local rt = CCRenderTexture:create(32, 16)
    check_eq(tolua.type(rt), "CCRenderTexture")
    check_eq(tolua.type(rt:getSprite()), "CCSprite")
    check_eq(rt:getSprite():getScaleY(), -1)
    check(CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA4444) ~= nil, "format form")
    check(CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA8888, DEPTH24_STENCIL8) ~= nil, "depth form")
    check(CCRenderTexture:create(8, 8, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH_COMPONENT16) ~= nil,
        "depth-only form")

    for _, args in ipairs({ { 0, 8 }, { 8, -1 }, { 1e12, 8 }, { 8, 8, kCCTexture2DPixelFormat_A8 },
        { 8, 8, 99 }, { 8, 8, -1 }, { 8, 8, kCCTexture2DPixelFormat_PVRTC4 }, { 8, 8, 0, 12345 } }) do
        check_eq(CCRenderTexture:create(unpack(args)), nil, table.concat(args, ","))
    end

    -- The four-number form is registered first and reports failures.
    check_error(argerr("create", 1, "number", "CCRenderTexture"), CCRenderTexture.create, 32, 16)
    check_error(argerr("create", 3, "string", "number"), CCRenderTexture.create, CCRenderTexture, 8, "x")
    check_error(argerr("create", 6, "number", "[no object]"), CCRenderTexture.create, CCRenderTexture, 8, 8, 0, 0, 1)
    check_error(argerr("beginWithClear", 2, "[no object]", "number"), rt.beginWithClear, rt)
    check_error(argerr("beginWithClear", 6, "number", "[no object]"), rt.beginWithClear, rt, 1, 1, 1, 1, 1, 1, 1)
    check_error(argerr("saveToFile", 3, "string", "[no object]"), rt.saveToFile, rt, "a.png", "png")
    check_error(argerr("clearStencil", 2, "[no object]", "number"), rt.clearStencil, rt)
    check_error(argerr("getSprite", 1, "CCSprite", "CCRenderTexture"), rt.getSprite, rt:getSprite())
    check_error("invalid 'self' in function 'getSprite'", rt.getSprite, nil)
    check_error("invalid 'self' in function 'endToLua'", rt.endToLua, nil)
    test.drainPool()
end)

case("drawing into the texture and showing it", function()
    local scene = test.runningScene()
    local rt = CCRenderTexture:create(32, 16)
    rt:setPosition(100, 100)  -- the sprite covers (84..115, 92..107)
    scene:addChild(rt)

    rt:beginWithClear(0, 0, 1, 1)
    box(255, 0, 0, 0, 0, 8, 4):visit()
    rt:endToLua()
    rt:beginWithClear(0, 0, 1, 1, 1)  -- clears again, colour and depth: the red box goes
    rt:endToLua()
    rt:beginWithClear(0, 0, 1, 1, 1, 0)
    rt:clearStencil(0)
    box(255, 0, 0, 0, 0, 8, 4):visit()
    rt:endToLua()
    -- Ends without a begin change nothing.
    rt:endToLua()
    rt:endToLua()

    test.drawFrame()
    check_eq(colour_at(84, 92), "255,0,0", "red box at the texture's bottom left")
    check_eq(colour_at(91, 95), "255,0,0")
    check_eq(colour_at(92, 92), "0,0,255")
    check_eq(colour_at(84, 107), "0,0,255")
    check_eq(colour_at(83, 92), "0,0,0", "outside")

    rt:clear(0, 1, 0, 1)
    rt:clearDepth(1)
    test.drawFrame()
    check_eq(colour_at(84, 92), "0,255,0")

    -- A node's other children are drawn only into the texture (auto-draw), never by its visit.
    rt:addChild(box(255, 255, 255, 0, 0, 4, 4))
    test.drawFrame()
    check_eq(colour_at(101, 101), "0,255,0")

    -- Without a sprite nothing is shown.
    rt:setSprite(nil)
    check_eq(rt:getSprite(), nil)
    test.drawFrame()
    check_eq(colour_at(100, 100), "0,0,0")
    scene:removeChild(rt, true)
end)

case("images read back and files saved", function()
    local scene = test.runningScene()
    local rt = CCRenderTexture:create(32, 16)
    scene:addChild(rt)
    rt:setVisible(false)
    rt:beginWithClear(0, 0, 0, 0)
    box(255, 0, 0, 0, 0, 32, 4):visit()  -- the bottom rows opaque red, the rest transparent
    rt:endToLua()

    local image = rt:newCCImage()
    local other = rt:newCCImage()
    check_eq(tolua.type(image), "CCImage")
    check(image ~= other, "a new image each call")
    check_eq(image:getWidth(), 32)
    check_eq(image:getHeight(), 16)
    check_eq(image:retainCount(), 1)
    image:release()
    other:release()
    check_error("invalid 'self' in function 'getWidth'", image.getWidth, image)

    -- Name form: under the writable folder, by the name's extension, alpha dropped.
    check_eq(rt:saveToFile("opaque.png", kCCImageFormatJPEG), true)
    check_eq(file_head(writable .. "opaque.png", 4), "\137PNG")
    check_eq(rt:saveToFile("photo.jpg", kCCImageFormatPNG), true)
    check_eq(file_head(writable .. "photo.jpg", 2), "\255\216")
    -- Path form: alpha kept; a relative path is taken under the writable folder too.
    check_eq(rt:saveToFile(writable .. "alpha.png"), true)
    check_eq(rt:saveToFile("relative.png"), true)
    check(file_head(writable .. "relative.png", 4) == "\137PNG", "relative path saved in the writable folder")

    for _, refused in ipairs({ "../escape.png", "sub/../../escape.png", "/tmp/wm_rt_escape.png", "",
        writable .. "sub/../../escape.png", writable }) do
        check_eq(rt:saveToFile(refused), false, refused)
        check_eq(rt:saveToFile(refused, kCCImageFormatPNG), false, refused)
    end
    check(io.open("/tmp/wm_rt_escape.png", "rb") == nil, "nothing written outside")
    check_eq(rt:saveToFile(nil), false)

    -- Shown over green: the saved images are upright; only the path form kept the transparency.
    scene:addChild(box(0, 255, 0, 0, 0, W, H))
    local opaque = CCSprite:create(writable .. "opaque.png")
    opaque:setPosition(60, 200)   -- covers (44..75, 192..207)
    scene:addChild(opaque)
    local alpha = CCSprite:create(writable .. "alpha.png")
    alpha:setPosition(160, 200)   -- covers (144..175, 192..207)
    scene:addChild(alpha)
    test.drawFrame()
    check_eq(colour_at(50, 193), "255,0,0")
    check_eq(colour_at(50, 205), "0,0,0")
    check_eq(colour_at(150, 193), "255,0,0")
    check_eq(colour_at(150, 205), "0,255,0")
end)

case("a destroyed render texture refuses its methods", function()
    local rt = CCRenderTexture:create(8, 8)
    rt:retain()
    test.drainPool()
    rt:release()
    check_error("invalid 'self' in function 'begin'", rt.begin, rt)
    check_error("invalid 'self' in function 'newCCImage'", rt.newCCImage, rt)
end)
