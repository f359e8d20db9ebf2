-- Scripts as the data source and delegate of table views, and as the delegate of scroll views:
-- handlers answer sizes, counts and cells, and hear scrolls and touches.

-- A table of count rows (or whatever count() answers) of the size size() answers, its cells kept in
-- made[index] and its events logged.
local function scripted_table(count, size, view_size)
    local t = CCTableView:create(view_size or CCSizeMake(200, 200))
    local made, log = {}, {}
    t:registerScriptHandler(function(view)
        check_eq(tolua.type(view), "CCTableView")
        return count
    end, CCTableView.kNumberOfCellsInTableView)
    t:registerScriptHandler(size, CCTableView.kTableCellSizeForIndex)
    t:registerScriptHandler(function(view, i)
        local cell = CCTableViewCell:new()
        made[i] = cell
        return cell
    end, CCTableView.kTableCellSizeAtIndex)
    t:registerScriptHandler(function(view, cell)
        log[#log + 1] = "recycle" .. cell:getIdx()
    end, CCTableView.kTableCellWillRecycle)
    return t, made, log
end

local function height_then_width()
    return 40, 120
end

case("sizes come back height first, counts are truncated, cells are the script's", function()
    local t, made = scripted_table(100, height_then_width)
    t:reloadData()
    check_eq(t:getContentSize().width, 200)
    check_eq(t:getContentSize().height, 4000, "cells 40 high")
    check_eq(t:getContentOffset().y, -3800)
    check_eq(t:cellAtIndex(99), made[99])
    check_eq(t:cellAtIndex(93), nil)
    check_eq(t:cellAtIndex(94):getPositionY(), 3760)
    check_eq(t:cellAtIndex(99):getPositionY(), 3960)

    t:setDirection(kCCScrollViewDirectionHorizontal)
    t:reloadData()
    check_eq(t:getContentSize().width, 12000, "cells 120 wide")
    check_eq(t:cellAtIndex(1):getPositionX(), 120)

    local three = scripted_table(3.9, height_then_width)
    three:reloadData()
    check_eq(three:getContentSize().height, 120)
    check(three:cellAtIndex(2) ~= nil)
    check_eq(three:cellAtIndex(3), nil)

    -- Too few numbers, no number and a negative count give nothing.
    local flat = scripted_table(5, function() return 40 end)
    flat:reloadData()
    check_eq(flat:getContentSize().height, 0)
    local none = scripted_table("many", height_then_width)
    none:reloadData()
    check_eq(none:cellAtIndex(0), nil)
    local negative = scripted_table(-1, height_then_width)
    negative:reloadData()
    check_eq(negative:getContentSize().height, 0)
end)

case("a count above the table's limit is refused without asking a size", function()
    local asked = 0
    local function one(view, i)
        asked = asked + 1
        return 1, 1
    end
    for _, count in ipairs({ 2 ^ 31, 1e7, 1000001 }) do
        asked = 0
        local t = scripted_table(count, one)
        t:reloadData()
        check_eq(asked, 0, tostring(count))
        check_eq(t:getContentSize().height, 0)
        check_eq(t:cellAtIndex(0), nil)
    end
end)

case("create with a size alone or with a container; setDelegate changes nothing", function()
    local t = CCTableView:create(CCSizeMake(150, 90))
    check_eq(tolua.type(t), "CCTableView")
    check_eq(t:getViewSize().width, 150)
    local user = tolua.cast(t:getUserObject(), "CCDictionary")
    check(user:objectForKey("TableViewDataSource") ~= nil)
    local holder = CCLayer:create()
    check_eq(CCTableView:create(CCSizeMake(10, 10), holder):getContainer(), holder)
    check_error(argerr("create", 2, "string", "CCSize"), CCTableView.create, CCTableView, "wide")
    check_error(argerr("create", 3, "number", "[no object]"), CCTableView.create, CCTableView,
        CCSizeMake(1, 1), 5)
    check_eq(select("#", t:setDelegate(CCLayer:create())), 0)
    check_eq(tolua.cast(t:getUserObject(), "CCDictionary"), user)
    check_eq(user:count(), 1)
    check_eq(tolua.type(CCTableViewCell:new()), "CCTableViewCell")
    check_error(argerr("new", 2, "number", "[no object]"), CCTableViewCell.new, CCTableViewCell, 1)
    check_error(argerr("registerScriptHandler", 2, "string", "[not function]"),
        t.registerScriptHandler, t, "f", CCTableView.kTableCellTouched)
end)

case("a second touched handler replaces the first; the delegate is made once", function()
    test.useView(320, 480)
    local scene = test.runningScene()
    local before = handler_references()
    local t = scripted_table(100, height_then_width)
    t:reloadData()
    scene:addChild(t)
    local heard = {}
    t:registerScriptHandler(function() heard[#heard + 1] = "first" end, CCTableView.kTableCellTouched)
    local user = tolua.cast(t:getUserObject(), "CCDictionary")
    local delegate = user:objectForKey("TableViewDelegate")
    check(delegate ~= nil)
    t:registerScriptHandler(function(view, cell)
        heard[#heard + 1] = tolua.type(view) .. " " .. tolua.type(cell) .. " " .. cell:getIdx()
    end, CCTableView.kTableCellTouched)
    check_eq(user:objectForKey("TableViewDelegate"), delegate)
    check_eq(handler_references(), before + 5, "the first touched handler was released")
    -- The top row of the view shows cell 99 (view pixels count from the top).
    test.touch("began", 1, 60, 290)
    test.touch("ended", 1, 60, 290)
    check_eq(table.concat(heard, ","), "CCTableView CCTableViewCell 99")
    t:unregisterScriptHandler(CCTableView.kTableCellTouched)
    check_eq(handler_references(), before + 4)
    t:removeFromParentAndCleanup(true)
end)

case("recycled cells are let go after the recycle event; dequeueCell stays empty", function()
    local t, made, log = scripted_table(100, height_then_width)
    t:retain()
    t:reloadData()
    test.drainPool()
    check_eq(t:dequeueCell(), nil)
    for step = 1, 20 do
        t:setContentOffset(ccp(0, -3800 + step * 40))
    end
    -- Rows 99 down to 81 left the view, one a step.
    check_eq(#log, 19)
    check_eq(log[1], "recycle99")
    check_eq(log[19], "recycle81")
    test.drainPool()
    check_eq(t:dequeueCell(), nil)
    for _, gone in ipairs({99, 90, 81}) do
        check_error("invalid 'self' in function 'getIdx'", made[gone].getIdx, made[gone])
    end
    check_eq(t:cellAtIndex(80), made[80])
    check_eq(made[75]:getIdx(), 75)
    t:release()
end)

case("the delegates outlive the user object; another kind of user object is left alone", function()
    local t = CCTableView:new()
    t:initWithViewSize(CCSizeMake(200, 200))
    local mine = CCString:create("mine")
    t:setUserObject(mine)
    t:setDataSource()
    t:registerScriptHandler(function() return 2 end, CCTableView.kNumberOfCellsInTableView)
    t:registerScriptHandler(height_then_width, CCTableView.kTableCellSizeForIndex)
    t:registerScriptHandler(function() return CCTableViewCell:new() end, CCTableView.kTableCellSizeAtIndex)
    check_eq(t:getUserObject(), mine)
    t:setUserObject(CCString:create("replaced"))
    test.drainPool()
    test.collect()
    t:reloadData()
    check_eq(t:getContentSize().height, 80)
    check(t:cellAtIndex(1) ~= nil)
    t:delete()
end)

case("scroll views: the delegate becomes the user object; no zoom handler, no call", function()
    local before = handler_references()
    local v = CCScrollView:create(CCSizeMake(100, 100))
    v:setContentSize(CCSizeMake(100, 400))
    local heard = {}
    v:registerScriptHandler(function(arg) heard[#heard + 1] = "scroll:" .. arg end, CCScrollView.kScrollViewScroll)
    local delegate = v:getUserObject()
    check(delegate ~= nil)
    v:registerScriptHandler(function(arg) heard[#heard + 1] = "again:" .. arg end, CCScrollView.kScrollViewScroll)
    check_eq(v:getUserObject(), delegate)
    check_eq(handler_references(), before + 1)
    v:setContentOffset(ccp(0, -50))
    v:setZoomScale(2)
    check(#heard > 0)
    check_eq(table.concat(heard, " "):gsub("again: ?", ""), "", "only the second handler, never for the zoom")
    local calls = #heard
    v:unregisterScriptHandler(CCScrollView.kScrollViewScroll)
    check_eq(handler_references(), before)
    v:setContentOffset(ccp(0, -20))
    check_eq(#heard, calls)
end)
