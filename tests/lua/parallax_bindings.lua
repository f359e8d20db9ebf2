-- The parallax node from scripts: children join it only with a ratio and an offset, and are drawn
-- where their ratio of the node's movement puts them.

local W, H = test.openGL()

local function square(size)
    local node = CCDrawNode:create()
    node:drawRect(size, size, 0, ccc4f(1, 1, 1, 1))
    return node
end

case("parallax nodes: the two addChild forms", function()
    local node = CCParallaxNode:create()
    check_eq(tolua.type(node), "CCParallaxNode")
    check_eq(CCParallaxNode.new, nil, "no new")

    local child = CCNode:create()
    child:setTag(4)
    node:addChild(child, 1, 7)
    check_eq(child:getParent(), nil, "a child and two numbers add nothing")
    check_eq(node:getChildrenCount(), 0)

    node:setPosition(100, 40)
    node:addChild(child, 1, ccp(0.5, 0.25), ccp(3, 5))
    check(rawequal(child:getParent(), node), "added with a ratio and an offset")
    check_eq(child:getZOrder(), 1)
    check_eq(child:getTag(), 4, "keeps its own tag")
    check_eq(child:getPositionX(), 53)
    check_eq(child:getPositionY(), 15)

    local low = CCNode:create()
    node:addChild(low, -1, ccp(1, 1), ccp(0, 0))
    check_eq(low:getZOrder(), 0, "a negative z order narrows to 0")

    local ratio, offset = ccp(1, 1), ccp(0, 0)
    local other = CCNode:create()
    check_error(argerr("addChild", 4, "nil", "value"), node.addChild, node, other, 1, nil, offset)
    check_error(argerr("addChild", 5, "nil", "value"), node.addChild, node, other, 1, ratio, nil)
    check_error(argerr("addChild", 3, "string", "number"), node.addChild, node, other, "z", ratio, offset)
    check_eq(other:getParent(), nil)
end)

case("parallax nodes: removal drops the children and their records", function()
    local node = CCParallaxNode:create()
    local a, b, plain = CCNode:create(), CCNode:create(), CCNode:create()
    node:addChild(a, 0, ccp(2, 2), ccp(0, 0))
    node:addChild(b, 0, ccp(2, 2), ccp(0, 0))
    CCNode.addChild(node, plain, 0, 3)
    check_eq(node:getChildrenCount(), 3)

    node:removeChild(a, true)
    check_eq(a:getParent(), nil)
    node:removeChild(plain, true)
    node:removeAllChildrenWithCleanup(true)
    check_eq(node:getChildrenCount(), 0)
    check_eq(b:getParent(), nil)
    check_error(argerr("removeChild", 3, "number", "boolean"), node.removeChild, node, a, 1)
    check_error(argerr("removeAllChildrenWithCleanup", 2, "string", "boolean"),
        node.removeAllChildrenWithCleanup, node, "yes")

    -- The children die with the pool; visiting the node afterwards touches none of them.
    node:retain()
    test.drainPool()
    test.collect()
    node:setPosition(10, 10)
    node:visit()
    node:release()
end)

case("parallax nodes: children drawn at their ratio of the movement", function()
    local scene = test.runningScene()
    local layer = CCLayer:create()
    scene:addChild(layer)
    local node = CCParallaxNode:create()
    layer:addChild(node)
    local half = square(10)
    local still = square(10)
    node:addChild(half, 0, ccp(0.5, 1), ccp(0, 100))
    node:addChild(still, 0, ccp(0, 0), ccp(0, 20))
    CCNode.setPosition(node, 100, 0)
    test.drawFrame(0)
    check_eq(colour_at(55, 105), "255,255,255", "half the node's movement")
    check_eq(colour_at(105, 105), "0,0,0")
    check_eq(colour_at(5, 25), "255,255,255", "a ratio of 0 stays put")
    check_eq(colour_at(105, 25), "0,0,0")

    -- Moving an ancestor moves the children too.
    layer:setPosition(60, 0)
    test.drawFrame(0)
    check_eq(colour_at(85, 105), "255,255,255")
    check_eq(colour_at(55, 105), "0,0,0")
    check_eq(colour_at(5, 25), "255,255,255")
    scene:removeAllChildrenWithCleanup(true)
end)
