-- The armature classes of the editor-file module: what they answer, which form of an overloaded
-- function a call reaches, the player's defaults, the opaque display type, base data made by a
-- method, the data manager's files and purge, and display indices that lie outside the lists.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
-- One sheet: "red.png" its left half, "green.png" its right half.
local sheet = fixtures.picture(40, 20, fixtures.RED)
sheet:fill(20, 0, 20, 20, fixtures.GREEN)
sheet:write("parts.png")
fixtures.sheet("parts.plist", "parts.png", {
    { name = "red.png", rect = { 0, 0, 20, 20 } }, { name = "green.png", rect = { 20, 0, 20, 20 } } })

-- "hero": a body showing red (or green) and an arm 30 to its right showing green. Its movements move the
-- body along x: "walk" blends in over 6 frames, plays 10 frames over 20 with easing 2, once; "1" plays
-- 8 frames once; "rest" holds the body at -50.
local function bodyFrames(frames)
    local out = {}
    for _, f in ipairs(frames) do
        table.insert(out, string.format('{"fi": %d, "x": %d}', f[1], f[2]))
    end
    return '[{"name": "body", "frame_data": [' .. table.concat(out, ", ") .. ']}, ' ..
        '{"name": "arm", "frame_data": [{"fi": 0}]}]'
end
local function movement(name, values, frames)
    return string.format('{"name": "%s", %s, "mov_bone_data": %s}', name, values, bodyFrames(frames))
end
local function armatureJson(name, sheets)
    return '{"armature_data": [{"name": "' .. name .. '", "version": 2.0, "bone_data": [' ..
        '{"name": "body", "display_data": [{"displayType": 0, "name": "red.png"}, ' ..
        '{"displayType": 0, "name": "green.png"}]}, ' ..
        '{"name": "arm", "parent": "body", "x": 30, "display_data": [{"displayType": 0, "name": "green.png"}]}]}], ' ..
        '"animation_data": [{"name": "' .. name .. '", "mov_data": [' ..
        movement("walk", '"dr": 10, "to": 6, "drTW": 20, "lp": false, "twE": 2', { { 0, 0 }, { 10, 100 } }) .. ", " ..
        movement("1", '"dr": 8, "to": 0, "lp": false', { { 0, 0 }, { 8, 80 } }) .. ", " ..
        movement("rest", '"dr": 2, "to": 0, "lp": true', { { 0, -50 }, { 2, -50 } }) ..
        ']}], "texture_data": [], "config_file_path": [' .. (sheets or "") .. "]}"
end
fixtures.writeText("hero.json", armatureJson("hero", '"parts.png"'))
fixtures.writeText("ghost.json", armatureJson("ghost"))

local function manager()
    return CCArmatureDataManager:sharedArmatureDataManager()
end
-- The hero's data and frames, loaded through the file's own sheet list.
local function loadHero()
    manager():addArmatureFileInfo("hero.json")
end

local function frames()
    return CCSpriteFrameCache:sharedSpriteFrameCache()
end

local function gone(value, method)
    local ok, err = pcall(value[method], value)
    return not ok and err == "invalid 'self' in function '" .. method .. "'"
end

case("what the armature classes answer, by the names and bases they are registered with", function()
    -- the player and the tween have a base without functions: not even the object's
    for _, class in ipairs({ CCArmatureAnimation, CCTween }) do
        for _, name in ipairs({ "retain", "release", "autorelease", "retainCount", "copy", "isEqual" }) do
            check_eq(class[name], nil, name)
        end
    end
    loadHero()
    local armature = CCArmature:create("hero")
    local animation = armature:getAnimation()
    check_eq(tolua.type(animation), "CCArmatureAnimation")
    check_eq(animation.retain, nil)
    check_eq(tolua.type(armature:getBone("body"):getTween()), "CCTween")
    -- the others answer their engine bases' functions where they register none of the same name
    armature:setScale(2)
    check_eq(armature:getScale(), 2)
    check_eq(armature:retainCount(), 1)
    check_eq(tolua.type(CCSkin:create()), "CCSkin")
    check_eq(CCSkin:create():isFlipX(), false)
    check(CCBatchNode.getChildrenCount ~= nil and CCBaseData.retain ~= nil and CCDisplayManager.release ~= nil)
    -- names as registered, misspellings included
    for _, class in ipairs({ CCArmature, CCBatchNode }) do
        check(type(rawget(class, "getTexureAtlasWithTexture")) == "function")
        check_eq(rawget(class, "getTextureAtlasWithTexture"), nil)
    end
    check(type(rawget(CCArmature, "getBoneDic")) == "function")
    check(type(rawget(CCBone, "getIgnoreMovementBoneData")) == "function")
    check(type(rawget(CCSkin, "nodeToWorldTransformAR")) == "function")
    -- life-cycle names: the shared manager has none; the skin's delete is the node's
    for _, name in ipairs({ "new", "new_local", ".call", "delete" }) do
        check_eq(rawget(CCArmatureDataManager, name), nil, name)
    end
    check_eq(rawget(CCSkin, "delete"), nil)
    check_eq(rawget(CCBaseData, "delete"), nil)
    local skin = CCSkin:new()
    skin:delete()
    check(gone(skin, "getDisplayName"), "the node's delete destroys a skin")
    -- const methods are checked against the const type name
    check_error(argerr("getName", 1, "CCNode", "const CCArmature"), CCArmature.getName, CCNode:create())
    check_error(argerr("getTween", 1, "CCArmature", "CCBone"), CCBone.getTween, armature)
    check_error("invalid 'self' in function 'getSpeedScale'", CCArmatureAnimation.getSpeedScale, nil)
    -- the second base through its variable
    check_eq(tolua.type(armature.__CCBlendProtocol__), "CCBlendProtocol")
    local blend = ccBlendFunc()
    blend.src, blend.dst = GL_SRC_ALPHA, GL_ONE
    armature:setBlendFunc(blend)
    local got = armature:getBlendFunc()
    check_eq(tolua.type(got), "ccBlendFunc")
    check_eq(got.src, GL_SRC_ALPHA)
    check_eq(got.dst, GL_ONE)
    armature:setName(nil)
    check_eq(armature:getName(), "")
    armature:setName(12)
    check_eq(armature:getName(), "12")
end)

case("create and init reach the form their arguments fit", function()
    loadHero()
    local empty = CCArmature:create()
    check_eq(empty:getBoneDic():count(), 0)
    check_eq(empty:getName(), "new_armature")
    local hero = CCArmature:create("hero")
    check_eq(hero:getBoneDic():count(), 2)
    check_eq(hero:getName(), "hero")
    check_eq(hero:getParentBone(), nil)
    check_eq(CCArmature:create("missing"), nil)
    local holder = CCBone:create("holder")
    local nested = CCArmature:create("hero", holder)
    check(rawequal(nested:getParentBone(), holder), "the name and parent-bone form")
    local unparented = CCArmature:create("hero", nil)
    check_eq(unparented:getBoneDic():count(), 2, "nil takes the last form, with no parent bone")
    check_eq(unparented:getParentBone(), nil)
    check_error(argerr("create", 2, "table", "[no object]"), CCArmature.create, CCArmature, {})
    check_error(argerr("create", 1, "[no object]", "CCArmature"), CCArmature.create)

    local made = CCArmature:new()
    check_eq(made:init("hero", holder), true)
    check(rawequal(made:getParentBone(), holder))
    check_eq(made:init("hero"), true)
    check_eq(made:getBone("arm"):getName(), "arm")
    check_eq(made:init(), true)
    check_eq(made:getBoneDic():count(), 0)
    made:delete()
    check(gone(made, "getBoneDic"))

    check_eq(CCBone:create():getName(), "")
    check_eq(CCBone:create("b"):getName(), "b")
    local bone = CCBone:new()
    check_eq(bone:init("named"), true)
    check_eq(bone:getName(), "named")
    bone:delete()

    -- a skin from a file, from a frame, and from nothing (nil is a null file name)
    local fromFile = CCSkin:create(test.resources() .. "parts.png")
    check_eq(fromFile:getContentSize().width, 40)
    check_eq(CCSkin:create(nil), nil, "nil is a null file name for the file form")
    check_eq(CCSkin:create():getContentSize().width, 0)
    local fromFrame = CCSkin:createWithSpriteFrameName("green.png")
    check_eq(fromFrame:getContentSize().width, 20)
    check_eq(fromFrame:getDisplayName(), "green.png")
    check_eq(CCSkin:create():getDisplayName(), "")
end)

-- The body's x in the armature for 30 frames after fn(animation) on an armature resting at -50.
local function trace(fn)
    local armature = CCArmature:create("hero")
    armature:getAnimation():play("rest")
    for _ = 1, 3 do
        armature:update(1 / 60)
    end
    fn(armature:getAnimation())
    local id = armature:getAnimation():getCurrentMovementID()
    local body = armature:getBone("body")
    local xs = {}
    for _ = 1, 30 do
        armature:update(1 / 60)
        table.insert(xs, string.format("%.2f", body:nodeToArmatureTransform().tx))
    end
    return table.concat(xs, " "), id
end

case("play and playWithIndex: the movement's own values, numbers as movement names", function()
    loadHero()
    -- the call, the call whose values it must match, and one whose values it must not
    local cases = {
        { "own values", function(a) a:play("walk") end, function(a) a:play("walk", 6, 20, 0, 2) end,
            function(a) a:play("walk", 0, 0, 0, 0) end, "walk" },
        { "a negative loop takes the movement's", function(a) a:play("walk", -1, -1, -7) end,
            function(a) a:play("walk", 6, 20, 0, 2) end, function(a) a:play("walk", -1, -1, 1) end, "walk" },
        { "numbers pass as the name's text", function(a) a:play(1, 2, 3, 4) end,
            function(a) a:play("1", 2, 3, 4) end, function(a) a:play("1") end, "1" },
        { "playWithIndex with the index only", function(a) a:playWithIndex(0) end,
            function(a) a:playWithIndex(0, -1, -1, -1, 10000) end, function(a) a:playWithIndex(0, 0, 0, 0, 0) end,
            "walk" },
        { "playWithIndex plays the movement by name", function(a) a:playWithIndex(1) end,
            function(a) a:play("1") end, function(a) a:play("walk") end, "1" },
    }
    for _, c in ipairs(cases) do
        local got, id = trace(c[2])
        check_eq(got, (trace(c[3])), c[1])
        check(got ~= trace(c[4]), c[1] .. ": the other values make a difference")
        check_eq(id, c[5], c[1])
    end
    -- nothing to play: the player stays where it is
    local _, id = trace(function(a) a:play("missing") end)
    check_eq(id, "rest")
    _, id = trace(function(a) a:playWithIndex(99) end)
    check_eq(id, "rest")
    local animation = CCArmature:create("hero"):getAnimation()
    check_eq(animation:getMovementCount(), 3)
    check_error(argerr("play", 2, "table", "string"), animation.play, animation, {})
    check_error(argerr("play", 7, "number", "[no object]"), animation.play, animation, "walk", 1, 2, 3, 4, 5)
    animation:setSpeedScale(2.5)
    check_eq(animation:getSpeedScale(), 2.5)
end)

case("display types are values of their own, a new one each call", function()
    loadHero()
    local armature = CCArmature:create("hero")
    local bone = armature:getBone("body")
    local manager_ = bone:getDisplayManager()
    for _, get in ipairs({ function() return bone:getDisplayRenderNodeType() end,
        function() return manager_:getDisplayRenderNodeType() end }) do
        local first, second = get(), get()
        check_eq(type(first), "userdata")
        check_eq(tolua.type(first), "DisplayType")
        check(not rawequal(first, second), "two calls, two values")
        check(first ~= 0)
        check(not pcall(function() return first + 0 end), "not a number")
    end
    local values = {}
    for i = 1, 50 do
        values[i] = bone:getDisplayRenderNodeType()
    end
    values = nil
    test.collect()
end)

case("base data: create is a method and makes a new one", function()
    local data = CCBaseData:new()
    local made = data:create()
    check_eq(tolua.type(made), "CCBaseData")
    check(not rawequal(made, data), "a new one")
    data:setColor(ccc4(1, 2, 3, 4))
    local c = made:getColor()
    check_eq(tolua.type(c), "ccColor4B")
    check_eq(c.r + c.g + c.b + c.a, 255 * 4, "independent of the one it was called on")
    check_eq(data:getColor().a, 4)
    check_error(argerr("create", 1, "class CCBaseData", "CCBaseData"), CCBaseData.create, CCBaseData)
    check_error("invalid 'self' in function 'create'", CCBaseData.create, nil)
    data:release()
    check(gone(data, "getColor"), "release ends what new made")
    local collected = CCBaseData()
    check_eq(tolua.type(collected), "CCBaseData")
    collected = nil
    test.collect()
end)

case("skin data is a field of the skin; a gone base data is refused", function()
    local skin = CCSkin:createWithSpriteFrameName("red.png")
    local field = skin:getSkinData()
    check_eq(tolua.type(field), "const CCBaseData")
    check(rawequal(field, skin:getSkinData()), "one value for the field")
    check_error(argerr("getColor", 1, "const CCBaseData", "CCBaseData"), field.getColor, field)
    local source = CCBaseData():create()
    source:setColor(ccc4(9, 8, 7, 6))
    skin:setSkinData(source)
    local copy = CCSkin:create()
    copy:setSkinData(field)
    check_eq(tolua.cast(copy:getSkinData(), "CCBaseData"):getColor().r, 9, "copied through the field")
    check_error(argerr("setSkinData", 2, "nil", "value"), skin.setSkinData, skin, nil)
    -- once the skin is gone its field is too, and is refused
    test.drainPool()
    check(gone(skin, "getDisplayName"))
    local other = CCSkin:create()
    check_error(argerr("setSkinData", 2, "const CCBaseData", "const CCBaseData"), other.setSkinData, other, field)
    local bone = CCBone:create("b")
    local info = bone:getWorldInfo()
    check_eq(tolua.type(info), "CCBaseData")
    test.drainPool()
    check_error(argerr("setSkinData", 2, "CCBaseData", "const CCBaseData"), other.setSkinData, CCSkin:create(), info)
end)

case("the data manager: the file forms, sprite frames by config file, purge", function()
    CCArmatureDataManager:purge()
    local m = manager()
    check_eq(tolua.type(m), "CCArmatureDataManager")
    check(rawequal(m, manager()), "one shared instance")
    -- three strings: the sheet given, frames not loaded by the file's own list
    m:addArmatureFileInfo(test.resources() .. "parts.png", test.resources() .. "parts.plist", "ghost.json")
    check_eq(m:isAutoLoadSpriteFile(), false)
    check(frames():spriteFrameByName("red.png") ~= nil, "the sheet loaded")
    check(CCArmature:create("ghost") ~= nil)
    m:removeArmatureFileInfo("ghost.json")
    check_eq(CCArmature:create("ghost"), nil, "its data removed")
    check_eq(frames():spriteFrameByName("red.png"), nil, "and its sheet's frames")
    -- one string: the file's own sheets
    m:addArmatureFileInfo("hero.json")
    check_eq(m:isAutoLoadSpriteFile(), true)
    check(frames():spriteFrameByName("green.png") ~= nil)
    m:removeArmatureFileInfo("hero.json")
    check_eq(frames():spriteFrameByName("green.png"), nil)
    -- two strings: the frames are recorded under the empty config file name
    m:addSpriteFrameFromFile(test.resources() .. "parts.plist", test.resources() .. "parts.png")
    check(frames():spriteFrameByName("red.png") ~= nil)
    m:removeArmatureFileInfo("hero.json")
    check(frames():spriteFrameByName("red.png") ~= nil, "not under another file")
    m:removeArmatureFileInfo("")
    check_eq(frames():spriteFrameByName("red.png"), nil, "under the empty name")
    check_error(argerr("addArmatureFileInfo", 3, "string", "[no object]"), m.addArmatureFileInfo, m, "a", "b")
    -- a second init keeps the stores and what they hold
    m:addArmatureFileInfo("hero.json")
    check_eq(m:init(), true)
    check(CCArmature:create("hero") ~= nil)
    m:removeArmatureFileInfo("hero.json")

    loadHero()
    local armature = CCArmature:create("hero")
    armature:retain()
    CCArmatureDataManager:purge()
    for _, method in ipairs({ "init", "isAutoLoadSpriteFile", "retainCount" }) do
        check(gone(m, method), method)
    end
    check_error("invalid 'self' in function 'addArmatureFileInfo'", m.addArmatureFileInfo, m, "hero.json")
    check_error("invalid 'self' in function 'removeArmatureFileInfo'", m.removeArmatureFileInfo, m, "hero.json")
    local fresh = manager()
    check(not rawequal(fresh, m), "a new shared instance")
    check_eq(CCArmature:create("hero"), nil, "with nothing loaded")
    -- an armature made before keeps its own data
    check(armature:getArmatureData() ~= nil)
    armature:getAnimation():play("walk")
    armature:update(1 / 60)
    armature:release()
end)

case("containPoint takes a point the script made, not a field reference", function()
    loadHero()
    local scene = test.runningScene()
    local armature = CCArmature:create("hero")
    scene:addChild(armature)
    test.frame()
    local display = armature:getBone("body"):getDisplayManager()
    -- the test looks at the shown node's child of tag 0
    check_eq(display:containPoint(CCPoint(0, 0)), false)
    local marker = CCNode:create()
    marker:setContentSize(CCSize(20, 20))
    display:getDisplayRenderNode():addChild(marker, 0, 0)
    check_eq(display:containPoint(CCPoint(0, 0)), true)
    check_eq(display:containPoint(CCPoint(60, 60)), false)
    check_eq(display:containPoint(5, -5), true)
    check_eq(display:containPoint(0, 30), false)
    local reference = Widget:create():getPositionPercent()
    check_eq(tolua.type(reference), "const CCPoint")
    check_error(argerr("containPoint", 2, "const CCPoint", "CCPoint"), display.containPoint, display, reference)
    check_error(argerr("containPoint", 2, "nil", "value"), display.containPoint, display, nil)
    -- copies, not references
    local size = display:getContentSize()
    check_eq(tolua.type(size), "CCSize")
    check_eq(size.width, 20)
    check_eq(tolua.type(display:getBoundingBox()), "CCRect")
    check_eq(display:getAnchorPoint().x, 0.5)
    check_eq(display:getAnchorPointInPoints().y, 10)
    scene:removeChild(armature, true)
end)

case("forms that reach different operations: bones, batch nodes, display managers", function()
    loadHero()
    local armature = CCArmature:create("hero")
    local body, arm = armature:getBone("body"), armature:getBone("arm")
    -- with the flag: the bone's own, which detaches it from its parent bone
    check(rawequal(arm:getParentBone(), body))
    arm:removeFromParent(true)
    check_eq(arm:getParentBone(), nil)
    check(rawequal(arm:getParent(), armature), "still the armature's child node")
    arm:removeFromParent(nil)
    check(rawequal(arm:getParent(), armature))
    -- without: the node's, which takes it out of its parent node
    arm:removeFromParent()
    check_eq(arm:getParent(), nil)

    local batch = CCBatchNode:create()
    local adds = { function(a) batch:addChild(a) end, function(a) batch:addChild(a, 3) end,
        function(a) batch:addChild(a, 3, 7) end }
    for i, add in ipairs(adds) do
        local a = CCArmature:create("hero")
        add(a)
        check(rawequal(a:getBatchNode(), batch), "form " .. i .. " is the batch node's own")
        check(rawequal(a:getParent(), batch))
    end
    check_eq(batch:getChildByTag(7) ~= nil, true)
    local child = tolua.cast(batch:getChildByTag(7), "CCArmature")
    check_error(argerr("removeChild", 3, "[no object]", "boolean"), batch.removeChild, batch, child)
    batch:removeChild(child, true)
    check_eq(child:getBatchNode(), nil)
    check_eq(batch:getChildrenCount(), 2)
    check_eq(tolua.type(batch:getTexureAtlasWithTexture(CCTextureCache:sharedTextureCache():addImage(
        test.resources() .. "parts.png"))), "CCTextureAtlas")

    -- the display manager's visibility is its own, not a node's
    local display = body:getDisplayManager()
    check_eq(display.setPosition, nil)
    display:setVisible(false)
    check_eq(display:isVisible(), false)
    check_eq(body:getDisplayRenderNode():isVisible(), false)
    check_eq(body:isVisible(), true)
    display:setVisible(true)

    -- addDisplay: a node (or nil) takes the node form
    local skin = CCSkin:createWithSpriteFrameName("green.png")
    body:addDisplay(skin, 0)
    check(rawequal(body:getDisplayRenderNode(), skin), "the shown entry replaced at once")
    body:addDisplay(nil, 5)
    check_eq(display:getDecorativeDisplayList():count(), 3)
    local spare = CCDisplayManager:create(nil)
    spare:addDisplay(CCSkin:createWithSpriteFrameName("red.png"), 0)
    spare:changeDisplayWithIndex(0, false)
    check_eq(spare:getCurrentDisplayIndex(), 0)
    check_eq(tolua.type(spare:getDisplayRenderNode()), "CCSkin", "as first pushed")
end)

case("display indices outside the lists reach the displays harmlessly", function()
    loadHero()
    local scene = test.runningScene()
    local armature = CCArmature:create("hero")
    armature:setPosition(160, 240)
    scene:addChild(armature)
    local body = armature:getBone("body")
    local second = CCArmature:create("hero")
    second:setPosition(60, 400)
    scene:addChild(second)
    local indices = { -1, -2, -2147483648, 2, 99, 2147483647, 1e12, -1e12, 1 / 0, -1 / 0 }
    local function entries(display)
        return function()
            local list = display:getDecorativeDisplayList()
            return list and list:count() or 0
        end
    end
    -- each target, and how many entries it holds now
    local made, loose, orphan = CCBone:new(), CCDisplayManager:new(), CCDisplayManager:create(nil)
    orphan:retain()
    local display = second:getBone("body"):getDisplayManager()
    local targets = {
        { "bone", body, entries(body:getDisplayManager()) },
        { "display manager", display, entries(display) },
        { "bone made by new", made, entries(made:getDisplayManager()) },
        { "display manager made by new", loose, entries(loose) },
        { "display manager of no bone", orphan, entries(orphan) },
    }
    for _, t in ipairs(targets) do
        local name, target, count = t[1], t[2], t[3]
        for _, index in ipairs(indices) do
            local before = count and count() or 0
            target:removeDisplay(index)
            check_eq(count and count() or 0, before, name .. ": removeDisplay " .. tostring(index))
            target:changeDisplayWithIndex(index, true)
            target:changeDisplayWithIndex(index, false)
            local shown = target.getCurrentDisplayIndex and target:getCurrentDisplayIndex() or
                target:getDisplayManager():getCurrentDisplayIndex()
            check(shown >= -1 and shown < math.max(before, 1), name .. ": shows " .. shown)
        end
        -- an index outside the list appends
        local before = count and count() or 0
        target:addDisplay(CCSkin:createWithSpriteFrameName("green.png"), 1e12)
        target:addDisplay(CCSkin:createWithSpriteFrameName("red.png"), -5)
        if count then
            check_eq(count(), before + 2, name .. ": appended")
        end
        armature:update(1 / 60)
        test.drawFrame()
    end
    -- the armature still draws its body and arm where they are
    body:changeDisplayWithIndex(0, false)
    test.drawFrame()
    local r, g = test.pixel(160, 240)
    check_eq(r, 255, "the body's red")
    r, g = test.pixel(190, 240)
    check_eq(g, 255, "the arm's green")
    made:delete()
    loose:delete()
    orphan:release()
    scene:removeChild(armature, true)
end)

case("tweens and players made by scripts", function()
    loadHero()
    local armature = CCArmature:create("hero")
    local tween = CCTween:create(armature:getBone("body"))
    check_eq(tolua.type(tween), "CCTween")
    tween:setAnimation(armature:getAnimation())
    check(rawequal(tween:getAnimation(), armature:getAnimation()))
    check_eq(CCTween:create(nil), nil, "no bone, no tween")
    check_error(argerr("play", 6, "[no object]", "number"), tween.play, tween, nil, 1, 2, 3)
    tween:play(nil, 1, 2, 3, 4)
    tween:gotoAndPlay(3)
    tween:gotoAndPause(-4)
    local loose = CCTween:new()
    check_eq(loose:init(nil), false)
    loose:gotoAndPlay(2)
    loose:play(nil, 0, 0, 0, 0)
    loose:delete()
    local player = CCArmatureAnimation:create(armature)
    player:play("walk")
    player:gotoAndPause(5)
    player:pause()
    player:resume()
    player:stop()
    player:update(1 / 60)
    local object = CCNode:create()
    player:setUserObject(object)
    check(rawequal(player:getUserObject(), object))
    check_eq(player:getAnimationData(), nil)
    local data = armature:getAnimation():getAnimationData()
    check_eq(tolua.type(data), "CCAnimationData")
    player:setAnimationData(data)
    check(rawequal(player:getAnimationData(), data))
    check_eq(player:getMovementCount(), 3)
    local free = CCArmatureAnimation:new()
    free:play("walk")
    free:setAnimationData(data)
    check_eq(free:getMovementCount(), 3)
    free:play("walk")
    free:gotoAndPlay(2)
    free:setSpeedScale(2)
    free:setAnimationData(nil)
    free:playWithIndex(0)
    free:update(1 / 60)
    check_eq(free:getMovementCount(), 0)
    check_eq(free:getCurrentMovementID(), "")
    free:delete()
    check_error("invalid 'self' in function 'getMovementCount'", free.getMovementCount, free)
end)

case("a destroyed armature refuses its methods and its variable", function()
    loadHero()
    local armature = CCArmature:create("hero")
    local bone = armature:getBone("body")
    test.drainPool()
    for _, name in ipairs({ "getBoneDic", "getAnimation", "updateOffsetPoint", "getBatchNode" }) do
        check(gone(armature, name), name)
    end
    check(gone(bone, "getTween"))
    check_error("invalid 'self' in accessing variable '__CCBlendProtocol__'", function()
        return armature.__CCBlendProtocol__
    end)
end)

case("no armature function crashes on odd arguments", function()
    loadHero()
    local values = { -1, 1e12, "x", CCPoint(1, 1), CCBone:create("q") }
    local skip = { delete = true, release = true, autorelease = true, purge = true, new = true }
    local samples = {
        [CCArmature] = function() return CCArmature:create("hero") end,
        [CCBone] = function() return CCBone:create("b") end,
        [CCSkin] = function() return CCSkin:createWithSpriteFrameName("red.png") end,
        [CCBatchNode] = function() return CCBatchNode:create() end,
        [CCDisplayManager] = function() return CCDisplayManager:create(CCBone:create("x")) end,
        [CCTween] = function() return CCTween:create(CCBone:create("x")) end,
        [CCBaseData] = function() return CCBaseData():create() end,
        [CCArmatureAnimation] = function() return CCArmature:create("hero"):getAnimation() end,
    }
    local count = 0
    for class, make in pairs(samples) do
        count = count + fuzz_class(class, make, values, skip)
    end
    check(count > 3000, "every function was called")
    test.drainPool()
end)

CCArmatureDataManager:purge()
frames():removeSpriteFramesFromFile(test.resources() .. "parts.plist")
