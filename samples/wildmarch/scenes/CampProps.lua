-- The camp's props and night tune, read from the scene file the build writes (scenes/camp.json): each
-- prop a game object shown by its render component, the tune a looping background-audio component
-- that starts as the file is read. The file is laid out for a 640 x 960 screen.

local CampProps = {}

-- Adds the props to the scene; returns the props' root node, or nil when the file cannot be read.
function CampProps.build(scene, w, h)
    local root = SceneReader:sharedSceneReader():createNodeWithSceneFile("scenes/camp.json")
    if not root then
        return nil
    end
    root:setScaleX(w / 640)
    root:setScaleY(h / 960)
    scene:addChild(root, 1)
    local music = tolua.cast(root:getComponent("music"), "CCComAudio")
    if music then
        -- The last visit's props leave the reader as it reads this one and silence what plays; the
        -- tune starts again from the component's own file and loop flag.
        music:playBackgroundMusic()
    end
    -- The march comes back when the camp is left (the props stay with the reader until the next visit).
    root:registerScriptHandler(function(event)
        if event == "exit" then
            SimpleAudioEngine:sharedEngine():playBackgroundMusic("sounds/march.wav", true)
        end
    end)
    return root
end

return CampProps
