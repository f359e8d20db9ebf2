-- The particle systems from scripts: create from a file or as presets, tune, batch, draw.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
fixtures.picture(8, 8, fixtures.WHITE):write("dot.png")

local function particleFile(name, entries)
    local body = {}
    for k, v in pairs(entries) do
        table.insert(body, string.format("<key>%s</key><string>%s</string>", k, tostring(v)))
    end
    return fixtures.writeText(name, '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' ..
        table.concat(body) .. "</dict></plist>\n")
end

particleFile("still.plist", {
    maxParticles = 30, emitterType = 0, particleLifespan = 50, startParticleSize = 12,
    finishParticleSize = -1, startColorRed = 1, startColorAlpha = 1, finishColorRed = 1,
    finishColorAlpha = 1, blendFuncSource = 1, blendFuncDestination = 771, textureFileName = "dot.png",
    sourcePositionx = 60, sourcePositiony = 80, duration = -1,
})

case("constants", function()
    check_eq(kCCParticleDurationInfinity, -1)
    check_eq(kCCParticleStartSizeEqualToEndSize, -1)
    check_eq(kCCParticleModeRadius, 1)
    check_eq(kCCPositionTypeGrouped, 2)
    check_eq(kPositionTypeGrouped, 2)
end)

case("quad systems: create forms and properties", function()
    local s = CCParticleSystemQuad:create()
    check_eq(tolua.type(s), "CCParticleSystemQuad")
    check_eq(s:getTotalParticles(), 150)
    check_eq(CCParticleSystemQuad:create("absent.plist"), nil)
    check_error(argerr("create", 2, "table", "string"), CCParticleSystemQuad.create, CCParticleSystemQuad, {})

    local f = CCParticleSystemQuad:create("still.plist")
    check_eq(f:getTotalParticles(), 30)
    check_eq(f:getPositionX(), 60)
    check_near(f:getEmissionRate(), 30 / 50, 1e-6)

    s:setEmitterMode(kCCParticleModeRadius)
    check_eq(s:getEmitterMode(), 1)
    s:setPositionType(kCCPositionTypeGrouped)
    check_eq(s:getPositionType(), 2)
    s:setPositionType(9)
    check_eq(s:getPositionType(), 2, "clamped to the known types")

    -- getGravity and getSourcePosition are copies.
    local g = s:getGravity()
    local src = s:getSourcePosition()
    s:setGravity(ccp(3, -4))
    s:setSourcePosition(ccp(7, 8))
    check_eq(tolua.type(g), "const CCPoint")
    check_eq(g.y, 0)
    check_eq(s:getGravity().y, -4)
    check_eq(src.x, 0)
    s:setStartColor(ccc4f(0.5, 0.25, 1, 1))
    check_eq(s:getStartColor().g, 0.25)
    check_error(argerr("setGravity", 2, "nil", "value"), s.setGravity, s, nil)

    s:setTotalParticles(400)
    check_eq(s:getTotalParticles(), 400)
    s:setBlendAdditive(true)
    check(s:isBlendAdditive())
    local b = s:getBlendFunc()
    check_eq(b.dst, 1)

    -- tCCParticle has no script value: nil is all a script can pass, and it changes nothing.
    s:initParticle(nil)
    s:updateQuadWithParticle(nil, ccp(1, 2))
    CCParticleSystem.updateQuadWithParticle(s, nil, ccp(1, 2))
    check_eq(s:getParticleCount(), 0)

    local plain = CCParticleSystem:create("still.plist")
    check_eq(tolua.type(plain), "CCParticleSystem")
    check_eq(CCParticleSystem:create("absent.plist"), nil)

    local fresh = CCParticleSystemQuad:new_local()
    check_eq(fresh:getTotalParticles(), 0)
    check(fresh:initWithTotalParticles(5))
    check_eq(fresh:getTotalParticles(), 5)
end)

case("presets", function()
    local expected = {
        CCParticleFire = 250, CCParticleFireworks = 1500, CCParticleSun = 350, CCParticleGalaxy = 200,
        CCParticleFlower = 250, CCParticleMeteor = 150, CCParticleSpiral = 500, CCParticleExplosion = 700,
        CCParticleSmoke = 200, CCParticleSnow = 700, CCParticleRain = 1000,
    }
    local texture = nil
    for name, total in pairs(expected) do
        local p = _G[name]:create()
        check_eq(tolua.type(p), name)
        check_eq(p:getTotalParticles(), total, name)
        texture = texture or p:getTexture()
        check(rawequal(p:getTexture(), texture), name .. " shares the built-in texture")
        p:setTotalParticles(10)
        check_eq(p:getTotalParticles(), 10, name)
    end
    check_near(CCParticleFireworks:create():getEmissionRate(), 1500 / 3.5, 1e-3)
end)

case("a batch node draws its systems in one call", function()
    local scene = test.runningScene()
    local batch = CCParticleBatchNode:create("dot.png")
    scene:addChild(batch)
    local a = CCParticleSystemQuad:create("still.plist")
    local b = CCParticleSystemQuad:create("still.plist")
    b:setPosition(200, 300)
    b:setStartColor(ccc4f(0, 0, 1, 1))
    b:setEndColor(ccc4f(0, 0, 1, 1))
    a:setEmissionRate(1000)
    b:setEmissionRate(1000)
    batch:addChild(a)
    batch:addChild(b, 1)
    check(rawequal(a:getBatchNode(), batch))
    check_eq(b:getTotalParticles(), 30)
    check_error(argerr("addChild", 3, "string", "[no object]"), batch.addChild, batch, CCParticleSystemQuad:create(), "z")
    batch:addChild(CCNode:create())
    check_eq(batch:getChildrenCount(), 2, "only particle systems join")
    batch:disableParticle(100000)
    batch:removeChildAtIndex(50, true)

    test.drawFrame(0.1)
    check_eq(colour_at(60, 80), "255,0,0")
    check_eq(colour_at(200, 300), "0,0,255")
    check_eq(colour_at(130, 200), "0,0,0")

    b:retain()
    batch:removeChild(b, true)
    check_eq(b:getBatchNode(), nil, "back to drawing by itself")
    b:release()
    check_eq(batch:getChildrenCount(), 1)
    scene:removeChild(batch, true)
end)

case("a system forgets a batch node it is no child of once the batch node goes", function()
    local scene = test.runningScene()
    local fire = CCParticleFire:create()
    scene:addChild(fire)
    fire:setBatchNode(CCParticleBatchNode:create("dot.png", 10))
    local p = CCParticleSystemQuad:create("still.plist")
    p:setEmissionRate(1000)
    scene:addChild(p)
    p:setBatchNode(CCParticleBatchNode:create("dot.png", 10))
    test.drawFrame(0.1) -- the batch nodes go with the autorelease pool
    test.drawFrame(0.1)
    check_eq(fire:getBatchNode(), nil)
    check_eq(p:getBatchNode(), nil)
    p:setBatchNode(nil)
    test.drawFrame(0.1)
    check_eq(colour_at(60, 80), "255,0,0", "drawing by itself again")
    scene:removeChild(fire, true)
    scene:removeChild(p, true)
end)
