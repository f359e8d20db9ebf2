-- Small builders shared by the scenes: rectangles are colour layers, figures are nodes holding them.

local Shapes = {}

-- A w x h rectangle whose position is its centre.
function Shapes.rect(r, g, b, w, h)
    local layer = WildmarchShell.colorLayer(r, g, b, 255, w, h)
    layer:ignoreAnchorPointForPosition(false)
    layer:setAnchorPoint(0.5, 0.5)
    return layer
end

-- A marcher: a body, a head and a banner pole, in a node of its own.
function Shapes.marcher(r, g, b)
    local figure = CCNode:create()
    local body = Shapes.rect(r, g, b, 40, 56)
    body:setPosition(0, 28)
    figure:addChild(body)
    local head = Shapes.rect(240, 210, 170, 24, 24)
    head:setPosition(0, 70)
    figure:addChild(head)
    local pole = Shapes.rect(90, 60, 30, 6, 90)
    pole:setPosition(26, 60)
    figure:addChild(pole)
    return figure
end

return Shapes
