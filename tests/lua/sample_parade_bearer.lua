-- The parade's banner-bearer, run from the sample's own script against its own armature file: read in
-- the background behind a progress label, then walking across the scene with a drum beat on each step.

test.openGL()
test.resources() -- the file utilities, search paths and all, are put back after the script
local ParadeBearer = sample_module("ParadeBearer")

case("the bearer comes in behind its label and walks with the drum", function()
    local scene = test.runningScene()
    local bearer
    ParadeBearer.build(scene, 640, 960, 200, function(b)
        bearer = b
    end)
    local label = tolua.cast(scene:getChildren():objectAtIndex(scene:getChildrenCount() - 1), "CCLabelTTF")
    check_eq(label:getString(), "banner-bearer 0%", "the label shows while the file loads")
    for _ = 1, 500 do
        if bearer then
            break
        end
        test.sleep(0.005)
        test.frame(1 / 60)
    end
    check(bearer ~= nil, "the bearer came in")
    check_eq(scene:getChildrenCount(), 1, "the label made way for the bearer")
    check_eq(bearer:getAnimation():getCurrentMovementID(), "march")
    local x = bearer:getPositionX()
    -- the drum beats on each "step" the armature reports
    local playEffect = SimpleAudioEngine.playEffect
    local beats = 0
    SimpleAudioEngine.playEffect = function(audio, file, ...)
        if file == "sounds/drum.wav" then
            beats = beats + 1
        end
        return playEffect(audio, file, ...)
    end
    for _ = 1, 160 do
        test.tick(1 / 60)
    end
    SimpleAudioEngine.playEffect = playEffect
    check(bearer:getPositionX() > x + 60, "it walks")
    check_eq(beats, 8, "a beat a step, two a stride of 40 frames")
    scene:removeChild(bearer, true)
    CCArmatureDataManager:sharedArmatureDataManager():removeArmatureFileInfo("armatures/bannerbearer.ExportJson")
end)
