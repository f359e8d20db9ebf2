-- The camp's board: a node-graph document the build writes (layouts/camp_board.ccbi), read through
-- the node-graph module. Its sequence "entry" drops the banner in when the camp opens, beating the
-- drum; the document's drum button calls CampBoard.onDrum, which plays the entry again.

local CampBoard = {}

local state

-- name -> node (or control-event mask) from the reader's parallel lists.
local function byName(names, values, cast)
    local out = {}
    for i = 0, math.min(names:count(), values:count()) - 1 do
        local name = tolua.cast(names:objectAtIndex(i), "CCString"):getCString()
        out[name] = cast(values:objectAtIndex(i))
    end
    return out
end

local function asNode(object)
    return tolua.cast(object, "CCNode")
end

local function asNumber(object)
    return tolua.cast(object, "CCInteger"):getValue()
end

function CampBoard.onDrum()
    SimpleAudioEngine:sharedEngine():playEffect("sounds/drum.wav")
    state.manager:runAnimationsForSequenceNamed("entry")
end

function CampBoard.build(scene)
    state = {}
    local proxy = CCBProxy:create()
    local reader = proxy:createCCBReader()
    local board = proxy:readCCBFromFile("layouts/camp_board", reader, true)
    if not board then
        CCLuaLog("Wildmarch: the camp board could not be read")
        return
    end
    scene:addChild(board, 5)

    local outlets = byName(reader:getOwnerOutletNames(), reader:getOwnerOutletNodes(), asNode)
    local callbacks = byName(reader:getOwnerCallbackNames(), reader:getOwnerCallbackNodes(), asNode)
    local masks = byName(reader:getOwnerCallbackNames(), reader:getOwnerCallbackControlEvents(), asNumber)
    local handlers = { onDrum = CampBoard.onDrum }
    for name, node in pairs(callbacks) do
        if handlers[name] then
            proxy:setCallback(node, handlers[name], masks[name])
        end
    end

    state.manager = reader:getAnimationManager()
    -- The document's "entered" keyframe: the drum button nods once the banner is in.
    local drum = outlets.drum
    state.manager:setCallFuncForLuaCallbackNamed(CCCallFunc:create(function()
        if drum then
            drum:runAction(CCSequence:createWithTwoActions(CCScaleTo:create(0.15, 1.2), CCScaleTo:create(0.15, 1)))
        end
    end), "2:entered")
    state.manager:runAnimationsForSequenceNamed("entry")
end

return CampBoard
