-- The editor-file module's scene reader and scene components: a script reads a scene file, finds its
-- nodes, casts the components the file attached and drives them; reader values outlive their
-- readers only as values that refuse calls.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")
dofile(here .. "_sound_fixtures.lua")

local W, H = test.openGL()
local folder = test.resources()
fixtures.picture(8, 8, fixtures.RED):write("tent.png")
fixtures.wav(folder .. "camp.wav", 0.5)
fixtures.wav(folder .. "blip.wav", 0.05)

local function write(name, text)
    local file = assert(io.open(folder .. name, "w"))
    file:write(text)
    file:close()
end

write("stats.json", [[{"speed":3}]])
write("camp.json", [[
{"classname":"CCNode","objecttag":1,
 "components":[
  {"classname":"CCComAttribute","name":"stats","fileData":{"path":"stats.json","resourceType":0}},
  {"classname":"CCBackgroundAudio","name":"music","loop":1,"fileData":{"path":"camp.wav","resourceType":0}}],
 "gameobjects":[
  {"classname":"CCNode","objecttag":5,"x":100,"y":60,
   "components":[{"classname":"CCSprite","name":"tent","fileData":{"path":"tent.png","resourceType":0}}]}]}
]])

local REFUSED = 0xFEEDBAB

case("a scene file read, searched and drawn, its components cast and driven", function()
    local reader = SceneReader:sharedSceneReader()
    check_eq(tolua.type(reader), "SceneReader")
    check(rawequal(SceneReader:sharedSceneReader(), reader), "one value for the shared reader")
    check_eq(SceneReader:sceneReaderVersion(), "1.2.0.0")

    local root = reader:createNodeWithSceneFile("camp.json")
    check_eq(tolua.type(root), "CCNode")
    check(rawequal(reader:getNodeByTag(1), root))
    local tent = reader:getNodeByTag(5)
    check_eq(tent:getPositionX(), 100)
    check_eq(reader:getNodeByTag(99), nil)

    local stats = root:getComponent("stats")
    check_eq(tolua.type(stats), "CCComponent")
    stats = tolua.cast(stats, "CCComAttribute")
    check_eq(stats:getInt("speed"), 3, "from the attribute file")
    stats:setInt("speed", 7)
    check_eq(stats:getInt("speed"), 7)

    local music = tolua.cast(root:getComponent("music"), "CCComAudio")
    check_eq(music:getFile(), folder .. "camp.wav")
    check_eq(music:isLoop(), true)
    check_eq(music:isBackgroundMusicPlaying(), true, "background audio plays while the file is read")

    local look = tolua.cast(tent:getComponent("tent"), "CCComRender")
    local sprite = look:getNode()
    check_eq(tolua.type(sprite), "CCNode")
    check(rawequal(sprite:getParent(), tent), "the render node hangs under its game object")
    local scene = test.runningScene()
    scene:addChild(root)
    test.drawFrame(0)
    check_eq(colour_at(100, 60), "255,0,0", "the tent drawn where the file put it")
    check_eq(colour_at(120, 60), "0,0,0")

    check(rawequal(reader:createNodeWithSceneFile("missing.json"), root), "a missing file gives the last root")
    check(rawequal(reader:createNodeWithSceneFile(nil), root))

    -- The next file read lets the camp go, and its audio silences music and effects as it goes. The
    -- next file's triggers reach the script as text.
    scene:removeChild(root, true)
    local effect = music:playEffect(folder .. "blip.wav", true)
    check_eq(test.sourceState(effect), "playing")
    local configs = {}
    __onParseConfig = function(kind, text)
        configs[#configs + 1] = kind .. " " .. text
        return true
    end
    write("triggers.json", [[{"classname":"CCNode", "Triggers": [ {"id": 1} ]}]])
    check_eq(reader:createNodeWithSceneFile("triggers.json"):getTag(), -1)
    __onParseConfig = nil
    check_eq(table.concat(configs, "|"), '1 [{"id":1}]')
    check_error("invalid 'self' in function 'isLoop'", music.isLoop, music)
    check_eq(test.sourceState(effect), "stopped")
    check_eq(SimpleAudioEngine:sharedEngine():isBackgroundMusicPlaying(), false)
    test.drainPool()
end)

case("audio components: their own file and loop, and effect ids", function()
    local audio = CCComAudio:create()
    check_eq(tolua.type(audio), "CCComAudio")
    check_eq(audio:getName(), "CCComAudio")
    check_eq(audio:init(), true)
    check_eq(audio:getFile(), "")
    audio:setFile(folder .. "blip.wav")
    audio:setLoop(true)
    audio:playBackgroundMusic()
    test.sleep(0.3)
    check_eq(audio:isBackgroundMusicPlaying(), true, "plays the component's file with its loop flag")
    audio:playBackgroundMusic(folder .. "blip.wav")
    test.sleep(0.3)
    check_eq(audio:isBackgroundMusicPlaying(), false, "a file name alone plays once")
    audio:playBackgroundMusic(folder .. "blip.wav", true)
    test.sleep(0.3)
    check_eq(audio:isBackgroundMusicPlaying(), true, "a file name and true loop")
    audio:pauseBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), false)
    audio:resumeBackgroundMusic()
    audio:rewindBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), true)
    audio:stopBackgroundMusic(true)
    check_eq(audio:isBackgroundMusicPlaying(), false)
    audio:setFile(nil)
    check_eq(audio:getFile(), "")
    audio:playBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), false, "no file plays nothing")

    audio:setBackgroundMusicVolume(1.5)
    check_eq(audio:getBackgroundMusicVolume(), 1)
    audio:setEffectsVolume("0.25")
    check_eq(audio:getEffectsVolume(), 0.25)
    audio:setEffectsVolume(1)

    audio:setFile(folder .. "blip.wav")
    local id = audio:playEffect()
    check(id ~= REFUSED, "the component's file as an effect")
    test.sleep(0.15)
    check_eq(test.sourceState(id), "playing", "looped, as the component is")
    -- Negative ids reach the facade as 0: one that wrapped around would name the playing source.
    audio:pauseEffect(-1)
    audio:pauseEffect(id - 4294967296)
    check_eq(test.sourceState(id), "playing")
    audio:pauseEffect(id + 0.9)
    check_eq(test.sourceState(id), "paused", "ids are truncated")
    audio:resumeEffect(id)
    check_eq(test.sourceState(id), "playing")
    audio:pauseAllEffects()
    check_eq(test.sourceState(id), "paused")
    audio:resumeAllEffects()
    audio:stopEffect(id)
    check_eq(test.sourceState(id), "stopped", "the returned id is the one stopEffect takes")
    local once = audio:playEffect(folder .. "blip.wav")
    test.sleep(0.15)
    check_eq(test.sourceState(once), "stopped", "a file name alone plays once")
    check_eq(audio:playEffect(folder .. "missing.wav"), REFUSED)
    audio:preloadEffect(folder .. "blip.wav")
    check_eq(audio:getFile(), folder .. "blip.wav", "preloading names the component's file")
    check_eq(audio:isLoop(), false)
    audio:unloadEffect(folder .. "blip.wav")
    audio:stopAllEffects()
    audio:preloadBackgroundMusic(folder .. "camp.wav")
    check_eq(audio:willPlayBackgroundMusic(), true)
    audio["end"](audio)
    check_eq(audio:isBackgroundMusicPlaying(), false)
end)

case("attribute, render and controller components made by scripts", function()
    local attr = CCComAttribute:create()
    check_eq(attr:init(), true)
    attr:setInt("hp", 5.9)
    check_eq(attr:getInt("hp"), 5)
    check_eq(attr:getFloat("hp"), 0, "a value of another type reads as zero")
    attr:setFloat("f", 0.1)
    check_eq(attr:getFloat("f"), 0.10000000149011612, "stored as a single-precision float")
    attr:setBool("b", true)
    check_eq(attr:getBool("b"), true)
    attr:setCString("who", "scout")
    check_eq(attr:getCString("who"), "scout")
    check_eq(attr:getCString("nobody"), nil)
    check_eq(attr:getInt(nil), 0)

    local sprite = CCSprite:create("tent.png")
    local look = CCComRender:create(sprite, "look")
    check_eq(tolua.type(look), "CCComRender")
    check_eq(look:getName(), "look")
    check(rawequal(look:getNode(), sprite))
    look:setNode(nil)
    check_eq(look:getNode(), nil)
    check_eq(CCComRender:create(nil, nil):getName(), "")

    local controller = CCComController:create()
    check_eq(tolua.type(controller), "CCComController")
    check_eq(controller:init(), true)
    check_eq(controller:isEnabled(), true)
    controller:setEnabled(false)
    check_eq(controller:isEnabled(), false)
    controller:update(0.5)
    check_eq(tolua.type(controller.__CCInputDelegate__), "CCInputDelegate")
    local made = CCComController:new()
    check_eq(made:getName(), "CCComController")
    made:delete()
    check_error("invalid 'self' in function 'init'", made.init, made)
    check_eq(tolua.type(CCComController()), "CCComController")
    test.collect()

    for _, class in ipairs({ CCComAudio, CCComAttribute, CCComRender }) do
        check_eq(class.new, nil, "made only by create")
        check_eq(class.new_local, nil)
    end
    local audio = CCComAudio:create()
    test.drainPool()
    check_error("invalid 'self' in function 'getFile'", audio.getFile, audio)
end)

case("reader values: made, deleted, collected, and refused once their reader is gone", function()
    local own = SceneReader:new()
    check_eq(tolua.type(own), "SceneReader")
    local root = own:createNodeWithSceneFile("camp.json")
    check_eq(root:getTag(), 1)
    check(not rawequal(SceneReader:sharedSceneReader():getNodeByTag(1), root), "readers keep their own scenes")
    own:delete()
    check_error("invalid 'self' in function 'getNodeByTag'", own.getNodeByTag, own, 1)
    check_error("invalid 'self' in function 'delete'", own.delete, own)

    -- purge, on any reader, destroys the shared one under every value of it
    local shared = SceneReader:sharedSceneReader()
    local other = SceneReader()
    other:purge()
    check_error("invalid 'self' in function 'createNodeWithSceneFile'", shared.createNodeWithSceneFile, shared,
        "camp.json")
    check_error("invalid 'self' in function 'purge'", shared.purge, shared)
    check_eq(other:getNodeByTag(1), nil, "the reader it was called on lives on")
    other = nil
    test.collect()

    -- a shared reader deleted directly is forgotten, not handed out again
    shared = SceneReader:sharedSceneReader()
    shared:delete()
    check_error("invalid 'self' in function 'getNodeByTag'", shared.getNodeByTag, shared, 1)
    local again = SceneReader:sharedSceneReader()
    check_eq(again:createNodeWithSceneFile("camp.json"):getTag(), 1)
    tolua.cast(again:getNodeByTag(1):getComponent("music"), "CCComAudio"):stopBackgroundMusic()
    again:purge()
end)

case("checks and messages of the scene bindings", function()
    local reader = SceneReader:sharedSceneReader()
    local audio = CCComAudio:create()
    check_error(argerr("playBackgroundMusic", 2, "boolean", "string"), audio.playBackgroundMusic, audio, true)
    check_error(argerr("playEffect", 3, "number", "boolean"), audio.playEffect, audio, "a.wav", 1)
    check_error(argerr("stopBackgroundMusic", 2, "string", "boolean"), audio.stopBackgroundMusic, audio, "x")
    check_error(argerr("pauseEffect", 2, "nil", "number"), audio.pauseEffect, audio, nil)
    check_error(argerr("sharedSceneReader", 1, "[no object]", "SceneReader"), SceneReader.sharedSceneReader)
    check_error(argerr("sceneReaderVersion", 1, "SceneReader", "SceneReader"), SceneReader.sceneReaderVersion,
        reader)
    check_error("invalid 'self' in function 'purge'", SceneReader.purge, nil)
    check_error(argerr("purge", 1, "CCNode", "SceneReader"), SceneReader.purge, CCNode:create())
    check_error(argerr("new", 1, "[no object]", "SceneReader"), SceneReader.new_local)
    check_error(argerr("getNodeByTag", 2, "string", "number"), reader.getNodeByTag, reader, "x")
    local attr = CCComAttribute:create()
    check_error(argerr("getInt", 3, "number", "[no object]"), attr.getInt, attr, "hp", 0)
    check_error(argerr("getInt", 1, "CCComAudio", "const CCComAttribute"), attr.getInt, audio, "hp")
    check_error(argerr("create", 2, "string", "CCNode"), CCComRender.create, CCComRender, "x", "y")
    check_error(argerr("setEnabled", 1, "CCComAudio", "CCComController"), CCComController.setEnabled, audio, true)
    check_error("invalid 'self' in accessing variable '__CCInputDelegate__'", function()
        return CCComController.__CCInputDelegate__
    end)
    reader:purge()
    test.drainPool()
end)
