-- The sample game: two scenes that take turns (a parade by day, a camp by night), built from sprites
-- of one sheet, batch nodes, colour layers and labels, moved by actions and per-frame updates, with
-- music, effects, taps, a visit count kept in the user defaults, and the platform services
-- (analytics, account, sharing) through the game's script API.

local Art = require("scenes.Art")
local Preload = require("scenes.Preload")
local Parade = require("scenes.Parade")
local Camp = require("scenes.Camp")
local Effects = require("scenes.Effects")

-- Frames each scene is shown before the next one takes over.
local FRAMES_PER_SCENE = 600

local director = CCDirector:sharedDirector()
local audio = SimpleAudioEngine:sharedEngine()
local scenes = { Parade, Camp }
local current = 0
local rounds = 0

function ShareSystem_ShareResult(state)
    CCLuaLog("Wildmarch: share result " .. tostring(state))
end

-- The visit count lives in the user defaults, so it grows from one run to the next.
local defaults = CCUserDefault:sharedUserDefault()
local visits = defaults:getIntegerForKey("WildmarchVisits") + 1
defaults:setIntegerForKey("WildmarchVisits", visits)
defaults:flush()
CCLuaLog("Wildmarch: visit " .. visits)

local firstShown = false

local function showNext()
    current = current % #scenes + 1
    if current == 1 then
        rounds = rounds + 1
        if rounds > 1 then
            TalkingDataReward(10, "a round of the march")
        end
    end
    local entry = scenes[current]
    local scene = CCScene:create()
    entry.build(scene, visits)
    local frames = 0
    scene:scheduleUpdateWithPriorityLua(function(dt)
        entry.update(dt)
        frames = frames + 1
        if frames == FRAMES_PER_SCENE then
            TalkingDataMissonCompleted(entry.name)
            audio:playEffect("sounds/drum.wav")
            showNext()
        end
    end, 0)
    if not director:getRunningScene() then
        director:runWithScene(scene)
    elseif firstShown then
        director:replaceScene(Effects.transition(entry.name, scene))
    else
        -- The march takes over from the loading scene at once.
        director:replaceScene(scene)
    end
    firstShown = true
    TalkingDataMissonBegin(entry.name)
    CCLuaLog("Wildmarch: scene " .. entry.name)
end

audio:playBackgroundMusic("sounds/march.wav", true)
Preload.run(function()
    Art.load()
    showNext()
end)
