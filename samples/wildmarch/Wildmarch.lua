-- The sample game: two scenes that take turns, built from nodes and colour layers and moved by
-- per-frame script updates, with music, an effect at every scene change, and the platform services
-- (analytics, account, sharing) through the game's script API. It uses what the script API reaches
-- today and grows with it.

local Parade = require("scenes.Parade")
local Camp = require("scenes.Camp")

-- Frames each scene is shown before the next one takes over.
local FRAMES_PER_SCENE = 600

local scenes = { Parade, Camp }
local current = 0
local rounds = 0

function ShareSystem_ShareResult(state)
    CCLuaLog("Wildmarch: share result " .. tostring(state))
end

local function showNext()
    current = current % #scenes + 1
    if current == 1 then
        rounds = rounds + 1
        if rounds > 1 then
            TalkingDataReward(10, "a round of the march")
        end
    end
    local scene = scenes[current]
    local root = scene.build()
    local frames = 0
    root:scheduleUpdateWithPriorityLua(function(dt)
        scene.update(dt)
        frames = frames + 1
        if frames == FRAMES_PER_SCENE then
            TalkingDataMissonCompleted(scene.name)
            SimpleAudioEngine:sharedEngine():playEffect("sounds/drum.wav")
            showNext()
        end
    end, 0)
    WildmarchShell.runScene(root)
    TalkingDataMissonBegin(scene.name)
    CCLuaLog("Wildmarch: scene " .. scene.name)
end

SimpleAudioEngine:sharedEngine():playBackgroundMusic("sounds/march.wav", true)
showNext()
