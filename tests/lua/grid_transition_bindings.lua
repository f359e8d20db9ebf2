-- Bindings of the scene transitions and of the grid and tile actions.

test.openGL()

local director = CCDirector:sharedDirector()

local function greenScene()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(0, 255, 0, 255)))
    return scene
end

case("every transition class creates its own kind", function()
    test.runningScene()
    local plain = { "CCTransitionScene", "CCTransitionRotoZoom", "CCTransitionJumpZoom", "CCTransitionMoveInL",
        "CCTransitionMoveInR", "CCTransitionMoveInT", "CCTransitionMoveInB", "CCTransitionSlideInL",
        "CCTransitionSlideInR", "CCTransitionSlideInB", "CCTransitionSlideInT", "CCTransitionShrinkGrow",
        "CCTransitionFlipX", "CCTransitionFlipY", "CCTransitionFlipAngular", "CCTransitionZoomFlipX",
        "CCTransitionZoomFlipY", "CCTransitionZoomFlipAngular", "CCTransitionFade", "CCTransitionCrossFade",
        "CCTransitionTurnOffTiles", "CCTransitionSplitCols", "CCTransitionSplitRows", "CCTransitionFadeTR",
        "CCTransitionFadeBL", "CCTransitionFadeUp", "CCTransitionFadeDown", "CCTransitionProgressRadialCCW",
        "CCTransitionProgressRadialCW", "CCTransitionProgress", "CCTransitionProgressHorizontal",
        "CCTransitionProgressVertical", "CCTransitionProgressInOut", "CCTransitionProgressOutIn" }
    for _, name in ipairs(plain) do
        local t = _G[name]:create(1, greenScene())
        check_eq(tolua.type(t), name)
    end
    check_eq(tolua.type(CCTransitionSceneOriented:create(1, greenScene(), kCCTransitionOrientationUpOver)),
        "CCTransitionSceneOriented")
    check_eq(tolua.type(CCTransitionFlipY:create(1, greenScene(), kCCTransitionOrientationDownOver)),
        "CCTransitionFlipY")
    check_eq(tolua.type(CCTransitionFade:create(1, greenScene(), ccc3(255, 0, 0))), "CCTransitionFade")
    check(not pcall(CCTransitionFade.create, CCTransitionFade, 1, greenScene(), nil), "an explicit nil colour")
    check(not pcall(CCTransitionSceneOriented.create, CCTransitionSceneOriented, 1, greenScene()),
        "the oriented base needs its orientation")

    local turn = CCTransitionPageTurn:create(1, greenScene(), false)
    check_eq(tolua.type(turn), "CCTransitionPageTurn")
    check_eq(tolua.type(turn:actionWithSize(CCSize(4, 3))), "CCActionInterval")
    check_eq(turn:actionWithSize(CCSize(4, 3)):getDuration(), 1)
    check(not pcall(CCTransitionPageTurn.create, CCTransitionPageTurn, 1, greenScene()), "backwards is required")
    test.drainPool()
end)

case("a transition runs under the director and hands over to its scene", function()
    test.runningScene()
    local incoming = greenScene()
    incoming:setTag(77)
    director:replaceScene(CCTransitionFade:create(0.5, incoming))
    test.frame(0.1)
    check_eq(director:getRunningScene():getTag() ~= 77, true)
    for _ = 1, 10 do
        test.frame(0.1)
    end
    check_eq(director:getRunningScene():getTag(), 77)
    test.drawFrame(0.1)
    local r, g, b = test.pixel(10, 10)
    check_eq(g, 255)
    check_eq(r + b, 0)

    director:replaceScene(CCTransitionPageTurn:create(0.5, greenScene(), true))
    for _ = 1, 10 do
        test.frame(0.1)
    end
    check_eq(director:getRunningScene():getTag(), -1)
    test.drainPool()
end)

case("grid actions: creation, parameters and the grid handle", function()
    local waves = CCWaves3D:create(2, CCSize(15, 10), 5, 40)
    check_eq(tolua.type(waves), "CCWaves3D")
    check_eq(waves:getAmplitude(), 40)
    check_eq(waves:getAmplitudeRate(), 1)
    waves:setAmplitude(20)
    check_eq(waves:getAmplitude(), 20)
    waves:setAmplitudeRate(0.5)
    check_eq(waves:getAmplitudeRate(), 0.5)
    local g1, g2 = waves:getGrid(), waves:getGrid()
    check_eq(tolua.type(g1), "CCGridBase")
    check(g1 ~= g2, "a new grid each call")
    check_eq(CCGridAction:create(1, CCSize(2, 2)):getGrid(), nil)
    check_eq(tolua.type(waves:reverse()), "CCActionInterval")
    -- Not started: the accessors read zeros and write nothing.
    check_eq(waves:vertex(ccp(1, 1)).x, 0)
    waves:setVertex(ccp(1, 1), vertex3(1, 2, 3))

    local lens = CCLens3D:create(1, CCSize(10, 10), ccp(50, 60), 30)
    local centre = lens:getPosition()
    centre.x = 999
    check_eq(lens:getPosition().x, 50)
    check_near(lens:getLensEffect(), 0.7, 1e-6)
    lens:setLensEffect(0.25)
    check_eq(lens:getLensEffect(), 0.25)
    check_eq(lens:getAmplitudeRate(), 0, "no amplitude rate of its own")
    lens:setPosition(10, 20)
    check_eq(lens:getPosition().y, 20)
    lens:setPosition(ccp(11, 21))
    check_eq(lens:getPosition().x, 11)

    local twirl = CCTwirl:create(1, CCSize(4, 4), ccp(1, 2), 2, 3)
    twirl:setPosition(7, 8)
    check_eq(twirl:getPosition().x, 7)
    local ripple = CCRipple3D:create(1, CCSize(4, 4), ccp(1, 2), 10, 2, 3)
    ripple:setPosition(ccp(5, 6))
    check_eq(ripple:getPosition().y, 6)
    check_eq(ripple:getAmplitude(), 3)
    check_error(argerr("setPosition", 2, "string", "CCPoint"), twirl.setPosition, twirl, "x")
    check_eq(waves.setPosition, nil, "the wave effect has no centre to set")

    check_error(argerr("create", 3, "nil", "value"), CCShaky3D.create, CCShaky3D, 1, nil, 2, true)
    check_eq(tolua.type(CCFlipY3D:create(1)), "CCFlipY3D")
    check_eq(tolua.type(CCLiquid:create(1, CCSize(2, 2), 1, 2)), "CCLiquid")
    check_eq(tolua.type(CCWaves:create(1, CCSize(2, 2), 1, 2, true, false)), "CCWaves")
    check_eq(tolua.type(CCPageTurn3D:create(1, CCSize(2, 2))), "CCPageTurn3D")
    check_eq(tolua.type(CCStopGrid:create()), "CCStopGrid")
    check_eq(tolua.type(CCReuseGrid:create(2)), "CCReuseGrid")
    local accel = CCAccelDeccelAmplitude:create(waves, 3)
    check_eq(accel:getRate(), 1)
    accel:setRate(2)
    check_eq(accel:getRate(), 2)
    check_eq(tolua.type(accel:reverse()), "CCActionInterval")
    check_eq(CCAccelAmplitude:create(nil, 1), nil)
    check_eq(tolua.type(CCDeccelAmplitude:create(waves, 1)), "CCDeccelAmplitude")
    test.drainPool()
end)

case("a grid effect runs on a node and stops", function()
    local node = running_node()
    node:addChild(CCLayerColor:create(ccc4(255, 0, 0, 255), 100, 100))
    local waves = CCWaves3D:create(1, CCSize(4, 4), 1, 10)
    run_action(CCSequence:createWithTwoActions(waves, CCStopGrid:create()), node, 0.5)
    check(node:getGrid() ~= nil, "the node holds a grid")
    local v = waves:vertex(ccp(2, 2))
    local o = waves:originalVertex(ccp(2, 2))
    check(v.z ~= o.z, "the mesh is deformed")
    waves:setVertex(ccp(2, 2), vertex3(1, 2, 3))
    check_eq(waves:vertex(ccp(2, 2)).z, 3)
    check_eq(waves:vertex(ccp(99, 99)).x, 0, "outside the grid")
    test.tick(0.6)
    test.tick(0.1)
    test.drainPool()
end)

case("tile actions: shuffle stays within its one value, tile access", function()
    local shuffle = CCShuffleTiles:create(1, CCSize(3, 3), 7)
    check_eq(shuffle:shuffle(7, 1), 7)
    check_eq(shuffle:shuffle(7, 0), 7)
    check_eq(shuffle:shuffle(-3, 1), 0)
    check_eq(shuffle:shuffle(9, 1000), 9, "a longer length is cut to the one element")
    check_eq(CCTurnOffTiles:create(1, CCSize(2, 2)):shuffle(5, 50), 5)
    shuffle:placeTile(ccp(0, 0), nil)
    check_eq(shuffle:getDelta(CCSize(0, 0)).width, 0)

    local node = running_node()
    shuffle = CCShuffleTiles:create(1, CCSize(3, 3), 7)
    run_action(shuffle, node, 1)
    local moved = 0
    for i = 0, 2 do
        for j = 0, 2 do
            local d = shuffle:getDelta(CCSize(i, j))
            moved = moved + math.abs(d.width) + math.abs(d.height)
            check_eq(d.width, math.floor(d.width))
        end
    end
    check(moved > 0, "seed 7 moves some tile")

    local fadeNode = running_node()
    local fade = CCFadeOutTRTiles:create(1, CCSize(2, 2))
    run_action(fade, fadeNode, 0.5)
    fade:turnOffTile(ccp(1, 1))
    check_eq(fade:tile(ccp(1, 1)).tr.x, 0)
    fade:turnOnTile(ccp(1, 1))
    check(fade:tile(ccp(1, 1)).tr.x > 0, "back on")
    fade:transformTile(ccp(1, 1), 0.5)
    check(fade:tile(ccp(1, 1)).tr.x < fade:originalTile(ccp(1, 1)).tr.x, "shrunk")
    local quad = fade:originalTile(ccp(0, 0))
    fade:setTile(ccp(0, 0), quad)

    check_eq(tolua.type(CCTurnOffTiles:create(1, CCSize(2, 2), 5)), "CCTurnOffTiles")
    for _, name in ipairs({ "CCFadeOutBLTiles", "CCFadeOutUpTiles", "CCFadeOutDownTiles" }) do
        check_eq(tolua.type(_G[name]:create(1, CCSize(2, 2))), name)
    end
    check_eq(tolua.type(CCShakyTiles3D:create(1, CCSize(2, 2), 2, false)), "CCShakyTiles3D")
    check_eq(tolua.type(CCShatteredTiles3D:create(1, CCSize(2, 2), 2, false)), "CCShatteredTiles3D")
    local jump = CCJumpTiles3D:create(1, CCSize(2, 2), 2, 30)
    check_eq(jump:getAmplitude(), 30)
    check_eq(CCWavesTiles3D:create(1, CCSize(2, 2), 2, 30):getAmplitudeRate(), 1)
    check_eq(tolua.type(CCSplitRows:create(1, 3)), "CCSplitRows")
    check_eq(tolua.type(CCSplitCols:create(1, 3)), "CCSplitCols")
    test.drainPool()
end)

case("no grid or transition function crashes on odd arguments", function()
    local values = { 0, -1, 1e9, "x", true, CCSize(2, 2), ccp(1, 1), CCNode:create() }
    local count = 0
    count = count + fuzz_class(CCShuffleTiles, function() return CCShuffleTiles:create(1, CCSize(2, 2), 1) end,
        values, {})
    count = count + fuzz_class(CCLens3D, function() return CCLens3D:create(1, CCSize(2, 2), ccp(0, 0), 5) end,
        values, {})
    count = count + fuzz_class(CCTransitionPageTurn,
        function() return CCTransitionPageTurn:create(1, CCScene:create(), false) end, values, {})
    check(count > 0)
    test.drainPool()
end)
