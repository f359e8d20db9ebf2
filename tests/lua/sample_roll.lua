-- The sample game's roll of marchers, run from the sample's own script: a table view of a hundred rows
-- that the script serves, only the rows in sight made, the leader's row first.

test.openGL()
local here = debug.getinfo(1, "S").source:match("^@(.*/)")
local oldPath = package.path
package.path = here .. "../../samples/wildmarch/?.lua;" .. package.path
local Roll = require("scenes.Roll")
package.path = oldPath
package.loaded["scenes.Roll"], package.loaded["scenes.Art"] = nil, nil

local function row_text(view, index)
    local cell = view:cellAtIndex(index)
    if not cell then
        return nil
    end
    return tolua.cast(cell:getChildren():objectAtIndex(0), "CCLabelTTF"):getString()
end

case("a hundred rows, served as they come into sight", function()
    local view = Roll.table(220, 196)
    view:retain()
    check_eq(view:getContentSize().height, 2800)
    check_eq(row_text(view, 0), Roll.leaderName())
    check_eq(row_text(view, 6), "marcher 7")
    check_eq(view:cellAtIndex(8), nil, "rows out of sight are not made")
    view:setContentOffset(ccp(0, 0))
    check_eq(row_text(view, 99), "marcher 100")
    check_eq(view:cellAtIndex(0), nil, "rows that left the view are let go")
    local made = 0
    for i = 0, 99 do
        made = made + (view:cellAtIndex(i) and 1 or 0)
    end
    check(made <= 8, "at most a view's worth of rows")
    test.drainPool()
    view:release()
end)
