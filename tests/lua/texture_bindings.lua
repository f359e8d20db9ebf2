-- Bindings of textures, texture atlases and the texture cache.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
local QUAD_PATH = fixtures.quadrants(8, 8):write("quad.png")
fixtures.picture(64, 32, fixtures.GREEN):write("wide.png")
fixtures.picture(4, 4, fixtures.RED):write("red.png")
fixtures.picture(4, 4, fixtures.BLUE):write("blue.png")
fixtures.picture(4, 4, fixtures.WHITE):write("white.png")

local cache = CCTextureCache:sharedTextureCache()

local function vertex(x, y, u, v)
    local p = ccV3F_C4B_T2F()
    p.vertices = vertex3(x, y, 0)
    p.colors = ccc4(255, 255, 255, 255)
    p.texCoords = tex2(u, v)
    return p
end

-- A quad covering w x h pixels from (x, y), showing the whole texture.
local function quad(x, y, w, h)
    local q = ccV3F_C4B_T2F_Quad()
    q.tl = vertex(x, y + h, 0, 0)
    q.bl = vertex(x, y, 0, 1)
    q.tr = vertex(x + w, y + h, 1, 0)
    q.br = vertex(x + w, y, 1, 1)
    return q
end

case("pixel formats", function()
    local texture = cache:addImage("quad.png")
    check_eq(tolua.type(texture), "CCTexture2D")
    check_eq(texture:getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888)
    check_eq(texture:stringForFormat(), "RGBA8888")
    check_eq(texture:bitsPerPixelForFormat(), 32)

    local bits = { 32, 32, 16, 8, 8, 16, 16, 16, 4, 2 }
    for format = 0, 9 do
        check_eq(texture:bitsPerPixelForFormat(format), bits[format + 1], "format " .. format)
    end
    for _, unknown in ipairs({ 10, 12, -1, 1e10 }) do
        check_eq(texture:bitsPerPixelForFormat(unknown), 4294967295, "unknown format " .. unknown)
    end
    check_error(argerr("bitsPerPixelForFormat", 2, "string", "[no object]"), texture.bitsPerPixelForFormat,
        texture, "six")

    -- Textures made from images take the default format; it is narrowed to the known formats.
    check_eq(CCTexture2D:defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA8888)
    CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444)
    local small = cache:addImage("white.png")
    CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default)
    check_eq(small:getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444)
    check_eq(small:stringForFormat(), "RGBA4444")
    check_eq(small:bitsPerPixelForFormat(), 16)
    for _, c in ipairs({ { 99, 9 }, { -5, 0 }, { 5, 5 } }) do
        CCTexture2D:setDefaultAlphaPixelFormat(c[1])
        check_eq(CCTexture2D:defaultAlphaPixelFormat(), c[2], "default format from " .. c[1])
    end
    CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default)
    check_error(argerr("setDefaultAlphaPixelFormat", 1, "CCTexture2D", "CCTexture2D"),
        CCTexture2D.setDefaultAlphaPixelFormat, texture, 0)
end)

case("sizes, parameters and script memory", function()
    local texture = cache:addImage("wide.png")
    check_eq(texture:getPixelsWide(), 64)
    check_eq(texture:getPixelsHigh(), 32)
    check(texture:getName() > 0, "a GL texture name")
    check_eq(texture:hasPremultipliedAlpha(), true)
    check_eq(texture:hasMipmaps(), false)

    local director = CCDirector:sharedDirector()
    director:setContentScaleFactor(2)
    local points, pixels = texture:getContentSize(), texture:getContentSizeInPixels()
    director:setContentScaleFactor(1)
    check_eq(points.width, 32)
    check_eq(points.height, 16)
    check_eq(pixels.width, 64)
    check_eq(pixels.height, 32)
    -- a copy: changing it leaves the texture's size alone
    pixels.width = 1
    check_eq(texture:getContentSizeInPixels().width, 64)

    texture:setMaxS(0.5)
    check_eq(texture:getMaxS(), 0.5)
    check_eq(texture:getMaxT(), 1)

    local params = ccTexParams()
    params.minFilter, params.magFilter, params.wrapS, params.wrapT = GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT
    texture:setTexParameters(params)
    texture:setTexParameters(nil)
    texture:generateMipmap()
    check_eq(texture:hasMipmaps(), true)
    texture:setAliasTexParameters()
    texture:setAntiAliasTexParameters()
    check_error(argerr("drawAtPoint", 2, "nil", "value"), texture.drawAtPoint, texture, nil)
    check_error(argerr("drawInRect", 2, "CCPoint", "CCRect"), texture.drawInRect, texture, ccp(0, 0))

    -- keepData hands the pointer back; releaseData frees nothing that scripts pass
    local p = ccp(3, 4)
    check_eq(texture:keepData(p, 8), texture:keepData(p, 8))
    check(type(texture:keepData(p, 8)) == "userdata")
    check_eq(texture:keepData(nil, 0), nil)
    texture:releaseData(p)
    texture:releaseData(texture:keepData(p, 8))
    check_eq(p.x, 3, "the point is still the script's")
    test.collect()
end)

case("the texture cache", function()
    local texture = cache:addImage("quad.png")
    check(rawequal(cache:addImage("quad.png"), texture), "once per full path")
    check(rawequal(cache:addImage(QUAD_PATH), texture), "a name and its full path are one key")
    check(not rawequal(cache:addImage("red.png"), texture))
    check_eq(cache:addImage("missing.png"), nil)
    check_eq(cache:addImage(""), nil)
    check_eq(cache:addImage(nil), nil)
    fixtures.writeText("broken.png", "not an image")
    check_eq(cache:addImage("broken.png"), nil)
    check_eq(cache:textureForKey("broken.png"), nil, "nothing cached for a failed load")

    check(rawequal(cache:textureForKey("quad.png"), texture))
    check(rawequal(cache:textureForKey(QUAD_PATH), texture))
    check_eq(cache:textureForKey("never.png"), nil)
    check_eq(cache:textureForKey(nil), nil)
    cache:removeTextureForKey("quad.png")
    check_eq(cache:textureForKey("quad.png"), nil)
    cache:removeTextureForKey(nil)
    cache:removeTextureForKey("never.png")

    local red = cache:addImage("red.png")
    cache:removeTexture(red)
    check_eq(cache:textureForKey("red.png"), nil)
    cache:removeTexture(nil)

    -- textures made from images: under a key, cached; without one, the script holds the only reference
    local image = CCImage:new_local()
    check(image:initWithImageFile(test.resources() .. "blue.png"))
    local keyed = cache:addUIImage(image, "made-blue")
    check_eq(keyed:getPixelsWide(), 4)
    check(rawequal(cache:textureForKey("made-blue"), keyed))
    check(rawequal(cache:addUIImage(image, "made-blue"), keyed), "the cached one for a known key")
    local loose = cache:addUIImage(image, nil)
    check(loose ~= nil and not rawequal(loose, keyed))
    check_eq(loose:retainCount(), 1)
    loose:release()
    check_eq(cache:addUIImage(CCImage:new_local(), "empty"), nil, "an image without pixels")
    check_eq(cache:addUIImage(nil, nil), nil)

    check_eq(cache:addPVRImage("missing.pvr"), nil)
    check_eq(cache:addPVRImage(nil), nil)

    -- only what nothing else holds goes
    local kept = CCSprite:create("blue.png")
    kept:retain()
    cache:addImage("wide.png")
    test.frame()
    cache:removeUnusedTextures()
    check_eq(cache:textureForKey("wide.png"), nil)
    check(rawequal(cache:textureForKey("blue.png"), kept:getTexture()))
    cache:dumpCachedTextureInfo()
    cache:removeAllTextures()
    check_eq(cache:textureForKey("blue.png"), nil)
    check_eq(kept:getTexture():getPixelsWide(), 4, "a removed texture lives on while held")
    kept:release()

    CCTextureCache:reloadAllTextures()
    check_error(argerr("reloadAllTextures", 1, "CCTextureCache", "CCTextureCache"), cache.reloadAllTextures,
        cache)
    check_eq(CCTextureCache.addImageAsync, nil, "no asynchronous loading for scripts")

    CCTextureCache:purgeSharedTextureCache()
    check_error("invalid 'self' in function 'addImage'", cache.addImage, cache, "quad.png")
    cache = CCTextureCache:sharedTextureCache()
    check_eq(cache:textureForKey("blue.png"), nil, "a fresh, empty cache")
    check(cache:addImage("quad.png") ~= nil)
end)

case("atlas bookkeeping", function()
    local texture = cache:addImage("red.png")
    local atlas = CCTextureAtlas:createWithTexture(texture, 10)
    check_eq(tolua.type(atlas), "CCTextureAtlas")
    check_eq(atlas:getCapacity(), 10)
    check_eq(atlas:getTotalQuads(), 0)
    check(rawequal(atlas:getTexture(), texture))
    check_eq(CCTextureAtlas:create("missing.png", 4), nil)
    check_eq(CCTextureAtlas:create("quad.png", 4):getCapacity(), 4)

    -- quads told apart by their first x
    local function tag(i) return quad(i, 0, 1, 1) end
    atlas:updateQuad(tag(1), 0)
    atlas:updateQuad(tag(2), 1)
    check_eq(atlas:getTotalQuads(), 2)
    atlas:updateQuad(tag(6), 5)
    check_eq(atlas:getTotalQuads(), 6, "an update beyond the end extends the count")
    atlas:updateQuad(nil, 7)
    check_eq(atlas:getTotalQuads(), 6, "nil changes nothing")

    -- the view is the first quad of the storage itself
    local first = atlas:getQuads()
    check_eq(tolua.type(first), "ccV3F_C4B_T2F_Quad")
    check_eq(first.tl.vertices.x, 1)
    atlas:insertQuad(tag(9), 0)
    check_eq(atlas:getTotalQuads(), 7)
    check_eq(first.tl.vertices.x, 9, "an insert at 0 shows through the view")
    atlas:removeQuadAtIndex(0)
    check_eq(first.tl.vertices.x, 1)
    atlas:insertQuadFromIndex(1, 0)
    check_eq(first.tl.vertices.x, 2)
    atlas:moveQuadsFromIndex(1, 1, 0)
    check_eq(first.tl.vertices.x, 1, "one quad moved back")
    atlas:fillWithEmptyQuadsFromIndex(0, 1)
    check_eq(first.tl.vertices.x, 0)
    atlas:moveQuadsFromIndex(1, 0)
    check_eq(first.tl.vertices.x, 2, "the quads from 1 on moved down")
    atlas:setQuads(quad(0, 0, 1, 1))
    check_eq(first.tl.vertices.x, 2, "the atlas keeps its own storage")

    check_eq(atlas:resizeCapacity(10), true)
    check_eq(atlas:getTotalQuads(), 6)
    check_eq(atlas:resizeCapacity(3), true)
    check_eq(atlas:getCapacity(), 3)
    check_eq(atlas:getTotalQuads(), 3, "a smaller capacity cuts the count")
    atlas:increaseTotalQuadsWith(0)
    atlas:removeAllQuads()
    check_eq(atlas:getTotalQuads(), 0)
    check_eq(atlas:getCapacity(), 3)
    atlas:increaseTotalQuadsWith(3)
    check_eq(atlas:getTotalQuads(), 3)

    atlas:setTexture(cache:addImage("blue.png"))
    check_eq(atlas:getTexture():getPixelsWide(), 4)
    check_eq(CCTextureAtlas:createWithTexture(nil, 2):getTexture(), nil)
end)

case("atlas ranges", function()
    local atlas = CCTextureAtlas:createWithTexture(cache:addImage("red.png"), 4)
    atlas:updateQuad(quad(0, 0, 1, 1), 1)
    local q = quad(0, 0, 1, 1)
    local function range(name, index, ...)
        check_error(argerr(name, index, "number", "index in range"), atlas[name], atlas, ...)
    end
    range("updateQuad", 3, q, 4)
    range("updateQuad", 3, q, 1e12)
    range("insertQuad", 3, q, 4)
    range("insertQuadFromIndex", 2, 2, 0)
    range("insertQuadFromIndex", 3, 0, 2)
    range("removeQuadAtIndex", 2, 2)
    range("increaseTotalQuadsWith", 2, 3)
    range("moveQuadsFromIndex", 3, 0, 3, 0)
    range("moveQuadsFromIndex", 2, 1, 2, 0)
    range("moveQuadsFromIndex", 4, 0, 1, 2)
    range("moveQuadsFromIndex", 2, 3, 0)
    range("moveQuadsFromIndex", 3, 0, 3)
    range("fillWithEmptyQuadsFromIndex", 2, 5, 0)
    range("fillWithEmptyQuadsFromIndex", 3, 2, 3)
    range("drawNumberOfQuads", 2, 5)
    range("drawNumberOfQuads", 2, 4, 1)
    range("drawNumberOfQuads", 3, 1, 5)
    check_eq(atlas:getTotalQuads(), 2, "no refused call changed anything")

    -- a full atlas takes no insert
    atlas:increaseTotalQuadsWith(2)
    range("insertQuad", 3, q, 0)
    -- the largest calls that fit
    atlas:fillWithEmptyQuadsFromIndex(0, 4)
    atlas:fillWithEmptyQuadsFromIndex(4, 0)
    atlas:moveQuadsFromIndex(0, 4, 0)
    atlas:moveQuadsFromIndex(4, 0)
    atlas:drawNumberOfQuads(0, 99)
    atlas:drawNumberOfQuads(0)

    check_error(argerr("drawNumberOfQuads", 3, "string", "[no object]"), atlas.drawNumberOfQuads, atlas, 1,
        "x")
    check_error(argerr("moveQuadsFromIndex", 3, "string", "number"), atlas.moveQuadsFromIndex, atlas, 1, "x")
    check_error(argerr("updateQuad", 2, "CCPoint", "ccV3F_C4B_T2F_Quad"), atlas.updateQuad, atlas, ccp(0, 0), 0)
    check_error("invalid 'self' in function 'updateQuad'", atlas.updateQuad, nil, q, 0)
end)

case("an atlas draws its quads", function()
    local scene = test.runningScene()
    local batch = CCSpriteBatchNode:create("red.png", 4)
    scene:addChild(batch)
    local atlas = batch:getTextureAtlas()
    atlas:updateQuad(quad(10, 10, 20, 20), 0)
    atlas:updateQuad(quad(50, 10, 20, 20), 1)
    test.drawFrame(0)
    check_eq(colour_at(20, 20), "255,0,0")
    check_eq(colour_at(60, 20), "255,0,0")
    check_eq(colour_at(40, 20), "0,0,0")

    -- a change through the view is uploaded with the next draw
    local first = atlas:getQuads()
    first.tl.vertices.x, first.bl.vertices.x = 90, 90
    first.tr.vertices.x, first.br.vertices.x = 110, 110
    test.drawFrame(0)
    check_eq(colour_at(20, 20), "0,0,0")
    check_eq(colour_at(100, 20), "255,0,0")

    atlas:setTexture(cache:addImage("blue.png"))
    atlas:removeQuadAtIndex(0)
    test.drawFrame(0)
    check_eq(colour_at(100, 20), "0,0,0")
    check_eq(colour_at(60, 20), "0,0,255")
    batch:removeFromParentAndCleanup(true)
end)
