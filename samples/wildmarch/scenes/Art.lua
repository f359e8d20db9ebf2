-- The sample's pictures and the small builders the scenes share: sprites from the marchers' sheet,
-- colour layers, labels.

local Art = {}

local frameCache = CCSpriteFrameCache:sharedSpriteFrameCache()

function Art.load()
    frameCache:addSpriteFramesWithFile("images/marchers.plist")
end

function Art.frame(name)
    return frameCache:spriteFrameByName(name)
end

function Art.sprite(name)
    return CCSprite:createWithSpriteFrameName(name)
end

-- An action that plays the frames named by pattern (with %d for 0 .. count - 1) for ever, delay
-- seconds each.
function Art.loop(pattern, count, delay)
    local frames = CCArray:create()
    for i = 0, count - 1 do
        frames:addObject(Art.frame(string.format(pattern, i)))
    end
    return CCRepeatForever:create(CCAnimate:create(CCAnimation:createWithSpriteFrames(frames, delay)))
end

-- A batch node drawing sprites of the sheet in one call.
function Art.batch(capacity)
    return CCSpriteBatchNode:create("images/marchers.png", capacity)
end

-- A w x h colour layer with its lower left corner at x, y (full window when w and h are left out).
function Art.colour(r, g, b, w, h, x, y)
    local layer
    if w then
        layer = CCLayerColor:create(ccc4(r, g, b, 255), w, h)
    else
        layer = CCLayerColor:create(ccc4(r, g, b, 255))
    end
    layer:setPosition(x or 0, y or 0)
    return layer
end

function Art.label(text, size)
    return CCLabelTTF:create(text, "DejaVu Sans", size)
end

-- Digits drawn from the sheet of ten 16 x 24 pictures.
function Art.counter(text)
    return CCLabelAtlas:create(text, "images/digits.png", 16, 24, string.byte("0"))
end

-- A layer that passes the taps on it to onTap(x, y).
function Art.tapLayer(onTap)
    local layer = CCLayer:create()
    layer:registerScriptTouchHandler(function(event, x, y)
        if event == "began" then
            onTap(x, y)
            return true
        end
    end)
    layer:setTouchEnabled(true)
    return layer
end

-- Runs an action that ends by taking its node out of the scene.
function Art.runThenRemove(node, action)
    node:runAction(CCSequence:createWithTwoActions(action, CCCallFuncN:create(function(n)
        n:removeFromParentAndCleanup(true)
    end)))
end

return Art
