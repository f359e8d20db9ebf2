-- The camp's ground: a tile map (a zlib-compressed layer of earth, grass and stones) whose object
-- group says where the fire burns. Without the map the ground is a plain colour and the fire sits in
-- the middle.

local Art = require("scenes.Art")

local Ground = {}

-- Adds the ground to the scene; returns where the fire goes.
function Ground.build(scene, w, h)
    local map = CCTMXTiledMap:create("maps/camp.tmx")
    if not map then
        scene:addChild(Art.colour(40, 34, 24, w, h * 0.35))
        return w / 2, h * 0.3
    end
    local ground = map:layerNamed("ground")
    local mapWidth = map:getContentSize().width
    map:setScaleX(w / mapWidth)
    scene:addChild(map)
    -- One stone more by the fire, set from the script.
    ground:setTileGID(4, ccp(9, 2))
    local spot = map:objectGroupNamed("camp"):objectNamed("fire")
    local x = tolua.cast(spot:objectForKey("x"), "CCString"):intValue()
    local y = tolua.cast(spot:objectForKey("y"), "CCString"):intValue()
    return x * w / mapWidth, y
end

return Ground
