-- Tile maps from scripts: TMX maps with their layers, object groups and properties, tiles read and
-- set, the parsed description, and the tile-map atlas.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
local RED, GREEN, BLUE = fixtures.RED, fixtures.GREEN, fixtures.BLUE
local tiles = fixtures.picture(64, 32, RED)
tiles:fill(32, 0, 32, 32, GREEN)
tiles:write("tiles.png")
fixtures.picture(16, 16, BLUE):write("items.png")

local function csv(ids)
    return '<data encoding="csv">' .. table.concat(ids, ",") .. "</data>"
end

local MAP = [[<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="32" tileheight="32">
 <properties><property name="music" value="night"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32"><image source="tiles.png"/>
  <tile id="1"><properties><property name="warm" value="yes"/></properties></tile>
 </tileset>
 <layer name="ground" width="3" height="2">
  <properties><property name="kind" value="grass"/></properties>]] .. csv({ 1, 2, 0, 0, 2147483649, 1 }) .. [[
 </layer>
 <objectgroup name="spots"><property name="lit" value="1"/>
  <object name="fire" x="8" y="16" width="4" height="8"/>
 </objectgroup>
</map>]]
fixtures.writeText("camp.tmx", MAP)

local function str(value)
    return tolua.cast(value, "CCString"):getCString()
end

case("tiled maps load their layers, groups and properties", function()
    local map = CCTMXTiledMap:create("camp.tmx")
    check_eq(tolua.type(map), "CCTMXTiledMap")
    check_eq(CCTMXTiledMap:create("missing.tmx"), nil)
    check_eq(CCTMXTiledMap:createWithXML("<map", test.resources()), nil)
    check_eq(map:getMapSize().width, 3)
    check_eq(map:getTileSize().height, 32)
    check_eq(map:getMapOrientation(), CCTMXOrientationOrtho)
    check_eq(map:propertyNamed("music"):getCString(), "night")
    check_eq(map:propertyNamed("none"), nil)
    check_eq(str(map:getProperties():objectForKey("music")), "night")
    check_eq(str(map:propertiesForGID(2):objectForKey("warm")), "yes")
    check_eq(map:propertiesForGID(-1), nil)

    local layer = map:layerNamed("ground")
    check_eq(tolua.type(layer), "CCTMXLayer")
    check_eq(map:layerNamed("sky"), nil)
    check_eq(layer:getLayerName(), "ground")
    check_eq(layer:propertyNamed("kind"):getCString(), "grass")
    check_eq(layer:getLayerSize().width, 3)
    check_eq(layer:getMapTileSize().width, 32)
    check_eq(layer:getLayerOrientation(), CCTMXOrientationOrtho)
    check_eq(tolua.type(layer:getTileSet()), "CCTMXTilesetInfo")
    check_eq(type(layer:getTiles()), "userdata")
    check_eq(layer:setTiles(12345), 12345, "the number comes back; the cells stay")
    check_eq(layer:tileGIDAt(ccp(1, 1)), 1, "the flip bit is dropped")
    local rect = layer:getTileSet():rectForGID(2 + kCCTMXTileVerticalFlag)
    check_eq(rect.origin.x, 32)
    check_eq(rect.size.width, 32)
    local p = layer:positionAt(ccp(2, 0))
    check_eq(p.x, 64)
    check_eq(p.y, 32)

    layer:setLayerName("renamed")
    check(rawequal(map:layerNamed("renamed"), layer), "found by its new name")

    local group = map:objectGroupNamed("spots")
    check_eq(tolua.type(group), "CCTMXObjectGroup")
    check_eq(group:getGroupName(), "spots")
    check_eq(group:propertyNamed("lit"):getCString(), "1")
    local fire = group:objectNamed("fire")
    check_eq(str(fire:objectForKey("x")), "8")
    check_eq(str(fire:objectForKey("y")), "40")
    check_eq(group:getObjects():count(), 1)
    check_eq(group:objectNamed("smoke"), nil)
    check_eq(map:getObjectGroups():count(), 1)
end)

case("tiles are read, set and removed, and drawn", function()
    local scene = test.runningScene()
    local map = CCTMXTiledMap:create("camp.tmx")
    scene:addChild(map)
    local layer = map:layerNamed("ground")
    test.drawFrame(0)
    check_eq(colour_at(16, 48), "255,0,0")
    check_eq(colour_at(48, 48), "0,255,0")
    check_eq(colour_at(80, 48), "0,0,0")

    layer:setTileGID(1, ccp(2, 0))
    layer:setTileGID(2, ccp(0, 0), kCCTMXTileHorizontalFlag)
    check_eq(layer:tileGIDAt(ccp(0, 0)), 2)
    layer:removeTileAt(ccp(1, 0))
    layer:setTileGID(0, ccp(2, 1))
    check_eq(layer:tileGIDAt(ccp(2, 1)), 0)
    test.drawFrame(0)
    check_eq(colour_at(80, 48), "255,0,0", "a tile placed")
    check_eq(colour_at(16, 48), "0,255,0", "a tile replaced")
    check_eq(colour_at(48, 48), "0,0,0", "a tile removed")
    check_eq(colour_at(80, 16), "0,0,0", "gid 0 removes")

    local sprite = layer:tileAt(ccp(1, 1))
    check_eq(tolua.type(sprite), "CCSprite")
    check(rawequal(layer:tileAt(ccp(1, 1)), sprite), "made once")
    check_eq(layer:tileAt(ccp(0, 1)), nil)
    check_eq(layer:tileAt(ccp(7, 7)), nil, "outside the layer")
    check_eq(layer:tileGIDAt(ccp(-1, 0)), 0)

    check_error(argerr("setTileGID", 3, "[no object]", "const CCPoint"), layer.setTileGID, layer, 1)
    check_error(argerr("tileAt", 2, "nil", "value"), layer.tileAt, layer, nil)

    layer:releaseMap()
    check_eq(layer:getTiles(), nil)
    check_eq(layer:tileGIDAt(ccp(0, 0)), 0, "no cells after releaseMap")
    layer:setTileGID(1, ccp(0, 0))
    scene:removeChild(map, true)
end)

case("the parsed description", function()
    local info = CCTMXMapInfo:formatWithTMXFile("camp.tmx")
    check_eq(tolua.type(info), "CCTMXMapInfo")
    check_eq(CCTMXMapInfo:formatWithTMXFile("missing.tmx"), nil)
    check_eq(info:getLayers():count(), 1)
    check_eq(info:getTilesets():count(), 1)
    check_eq(tolua.type(tolua.cast(info:getLayers():objectAtIndex(0), "CCTMXLayerInfo")), "CCTMXLayerInfo")
    local layerInfo = tolua.cast(info:getLayers():objectAtIndex(0), "CCTMXLayerInfo")
    check_eq(str(layerInfo:getProperties():objectForKey("kind")), "grass")
    check_eq(info:getTileProperties():count(), 1)

    local fromText = CCTMXMapInfo:formatWithXML(MAP, test.resources())
    check_eq(fromText:getMapSize().width, 3)
    check_eq(CCTMXMapInfo:formatWithXML("", test.resources()), nil)

    check_eq(info:startElement(nil, "layer", "name=ignored"), "name=ignored", "the string comes back")
    check_eq(info:getLayers():count(), 2, "a layer with an empty attribute list")
    check_eq(info:getParentElement(), TMXPropertyLayer)
    info:setCurrentString("")
    info:setStoringCharacters(false)
    info:textHandler(nil, "abc", 10)
    check_eq(info:getCurrentString(), "")
    info:setStoringCharacters(true)
    info:textHandler(nil, "abc", 10)
    info:textHandler(nil, "xyz", 2)
    check_eq(info:getCurrentString(), "abcxy")
    info:endElement(nil, "layer")
    check_eq(info:getParentElement(), TMXPropertyNone)
    info:setLayerAttribs(TMXLayerAttribBase64 + TMXLayerAttribZlib)
    check_eq(info:getLayerAttribs(), 10)
    info:setParentGID(kCCTMXTileHorizontalFlag)
    check_eq(info:getParentGID(), 2147483648)
    check(info:parseXMLString(MAP), "parsed again into the same description")
    check_eq(info:parseXMLString(""), false)
end)

case("flipped tile objects and masks read as their 32 bits", function()
    fixtures.writeText("flags.tmx", [[<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="1" height="1" tilewidth="32" tileheight="32">
 <properties><property name="mask" value="4294967295"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32"><image source="tiles.png"/></tileset>
 <layer name="ground" width="1" height="1">
  <properties><property name="mask" value="3221225474"/></properties>]] .. csv({ 1 }) .. [[
 </layer>
 <objectgroup name="props">
  <object name="plain" gid="2" x="0" y="32"/>
  <object name="mirrored" gid="2147483650" x="0" y="32"/>
  <object name="upturned" gid="3221225473" x="0" y="32"/>
  <object name="past" gid="4294967298" x="0" y="32"/>
 </objectgroup>
</map>]])
    local map = CCTMXTiledMap:create("flags.tmx")
    local props = map:objectGroupNamed("props")
    local function gid(name)
        return tolua.cast(props:objectNamed(name):objectForKey("gid"), "CCString"):intValue()
    end
    local cases = {
        { "plain", 2, 2, 0 },
        { "mirrored", -2147483646, 2, kCCTMXTileHorizontalFlag },
        { "upturned", -1073741823, 1, kCCTMXTileHorizontalFlag + kCCTMXTileVerticalFlag },
    }
    for _, c in ipairs(cases) do
        local name, value, tile, flags = c[1], c[2], c[3], c[4]
        check_eq(gid(name), value, name)
        check_eq(bit.band(gid(name), kCCFlippedMask), tile, name .. ": the tile")
        check_eq(bit.band(gid(name), kCCFlipedAll) % 4294967296, flags, name .. ": the flags")
    end
    check_eq(gid("past"), 2147483647, "past 32 bits the gid holds, and no flag is set")
    check_eq(map:propertyNamed("mask"):intValue(), -1)
    check_eq(map:propertyNamed("mask"):uintValue(), 4294967295)
    check_eq(map:layerNamed("ground"):propertyNamed("mask"):intValue(), -1073741822)
end)

-- Cells are pixels of a 24-bit TGA picture: red picks the tile, 0 leaves the cell empty.
local function tga(width, height, reds)
    local out = { string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, width, 0, height, 0, 24, 0) }
    for _, red in ipairs(reds) do
        out[#out + 1] = string.char(0, 0, red)
    end
    return table.concat(out)
end

case("tile-map atlases", function()
    local scene = test.runningScene()
    fixtures.writeText("cells.tga", tga(2, 2, { 1, 0, 0, 1 }))
    local atlas = CCTileMapAtlas:create("items.png", "cells.tga", 8, 8)
    check_eq(tolua.type(atlas), "CCTileMapAtlas")
    check_eq(CCTileMapAtlas:create("items.png", "missing.tga", 8, 8), nil)
    check_eq(atlas:tileAt(ccp(0, 0)).r, 1)
    check_eq(atlas:tileAt(ccp(1, 0)).r, 0)
    atlas:setTile(ccc3(0, 5, 5), ccp(1, 0))
    check_eq(atlas:tileAt(ccp(1, 0)).g, 0, "an empty cell stays empty")
    atlas:setTile(ccc3(3, 5, 5), ccp(1, 1))
    check_eq(atlas:tileAt(ccp(1, 1)).r, 3)

    scene:addChild(atlas)
    test.drawFrame(0)
    check_eq(colour_at(4, 4), "0,0,255")
    check_eq(colour_at(12, 4), "0,0,0")
    atlas:releaseMap()
    check_eq(atlas:tileAt(ccp(0, 0)).r, 0)
    scene:removeChild(atlas, true)
end)
