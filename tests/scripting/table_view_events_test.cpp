/*
 * Checks the table view events from both ends: a real table asks its data source and delegate, and
 * those answers come from Lua handlers registered on the table. ScriptTable turns each table
 * callback except zooming into dispatchTableViewEvent on the engine, then reads the answer from an
 * array whose first entry is the script's last result. The first test runs that whole path through
 * a reload and a scroll, with handlers writing to a global Lua log that the fixture reads and
 * empties. The second calls the engine directly to pin argument order, result order and the cases
 * where nothing is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDouble.h"
#include "extensions/scroll_views/CCTableView.h"
#include "support/lua_host_fixture.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The script side of a table: every call becomes the table view event of the same name, answered by
// the handler the table keeps for it.
class ScriptTable : public CCTableViewDataSource, public CCTableViewDelegate {
public:
    explicit ScriptTable(CCLuaEngine* engine) : m_engine(engine) {}

    // A script's `return 200, 40` arrives as results[0] = 40 and results[1] = 200, so the size is
    // built from index 1, then index 0.
    CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) override {
        CCArray* results = CCArray::create();
        int index = static_cast<int>(idx);
        if (m_engine->dispatchTableViewEvent(CCTableView::kTableCellSizeForIndex, table, &index, results) !=
                1 ||
            results->count() < 2) {
            // A handler that is absent, fails or returns a single number gives a zero size instead
            // of reading past the end of the results.
            return CCSizeZero;
        }
        // Last result first: height, then width.
        return CCSize(number(results, 1), number(results, 0));
    }
    // The request for a cell travels under kTableCellSizeAtIndex, while kTableCellSizeForIndex
    // carries the size request. A result that is not a cell becomes null through the dynamic_cast.
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override {
        CCArray* results = CCArray::create();
        int index = static_cast<int>(idx);
        m_engine->dispatchTableViewEvent(CCTableView::kTableCellSizeAtIndex, table, &index, results);
        return results->count() > 0 ? dynamic_cast<CCTableViewCell*>(results->objectAtIndex(0)) : nullptr;
    }
    // The count needs no argument beyond the table, so the payload is null. Without an answer the
    // table has zero rows.
    unsigned int numberOfCellsInTableView(CCTableView* table) override {
        CCArray* results = CCArray::create();
        m_engine->dispatchTableViewEvent(CCTableView::kNumberOfCellsInTableView, table, nullptr, results);
        return results->count() > 0 ? static_cast<unsigned int>(number(results, 0)) : 0;
    }
    // The callback is typed for the base scroll view, but handlers are kept on the table. The
    // downcast holds because this delegate is attached to table views only.
    void scrollViewDidScroll(CCScrollView* view) override {
        m_engine->dispatchTableViewEvent(CCTableView::kTableViewScroll, static_cast<CCTableView*>(view),
                                         nullptr, nullptr);
    }
    // Zooming reaches no script handler.
    void scrollViewDidZoom(CCScrollView*) override {}
    void tableCellTouched(CCTableView* table, CCTableViewCell* cell) override {
        m_engine->dispatchTableViewEvent(CCTableView::kTableCellTouched, table, cell, nullptr);
    }
    // The cell is passed along so that the handler can still ask for its index while it is being
    // recycled.
    void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) override {
        m_engine->dispatchTableViewEvent(CCTableView::kTableCellWillRecycle, table, cell, nullptr);
    }

private:
    // A result that is not a CCDouble, such as a string or an object, counts as 0 rather than
    // failing the cast.
    static float number(CCArray* results, unsigned int i) {
        auto* value = dynamic_cast<CCDouble*>(results->objectAtIndex(i));
        return value ? static_cast<float>(value->getValue()) : 0.0f;
    }
    // Borrowed, not retained: the engine has to outlive this object.
    CCLuaEngine* m_engine;
};

// newCell() for scripts: a fresh autoreleased cell.
int newCell(lua_State*) {
    CCTableViewCell* cell = new CCTableViewCell();
    // The pool takes over the reference from new, so a cell nobody else retains goes when the pool
    // is next popped.
    cell->autorelease();
    CCLuaEngine::defaultEngine()->getLuaStack()->pushEngineObject(cell, "CCTableViewCell");
    // Tells Lua that one value, the cell just pushed, is the result.
    return 1;
}

class TableViewEventsTest : public scripting_test::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        lua_register(L, "newCell", newCell);
        // The handlers append to this global, so it must exist before any event is dispatched.
        ASSERT_EQ(run("log = {}"), "");
    }
    void TearDown() override {
        // Popped before the base teardown, so that autoreleased tables, cells and arrays are let
        // go while what the base class set up is still there.
        engine::CCPoolManager::sharedPoolManager()->pop();
        LuaHostTest::TearDown();
    }
    // Joins the entries with spaces and starts a new log, so each call returns only what happened
    // since the previous one, or an empty string if nothing did.
    std::string logged() {
        EXPECT_EQ(run("logged = table.concat(log, ' '); log = {}"), "");
        return globalString("logged");
    }
};

TEST_F(TableViewEventsTest, AScriptServesCountSizesAndCellsAndHearsTheTable) {
    CCTableView* table = CCTableView::create(nullptr, CCSize(200, 200));
    ScriptTable script(luaEngine);
    table->registerScriptHandler(ref("function(t) countType = tolua.type(t) return 100 end"),
                                 CCTableView::kNumberOfCellsInTableView);
    table->registerScriptHandler(ref("function(t, i) return 200, 40 end"),
                                 CCTableView::kTableCellSizeForIndex);
    table->registerScriptHandler(
        ref("function(t, i) local c = newCell() log[#log + 1] = 'cell' .. i return c end"),
        CCTableView::kTableCellSizeAtIndex);
    table->registerScriptHandler(
        ref("function(t, c) log[#log + 1] = 'recycle' .. c:getIdx() .. ':' .. tolua.type(c) end"),
        CCTableView::kTableCellWillRecycle);
    table->registerScriptHandler(ref("function(t) scrolled = (scrolled or 0) + 1 end"),
                                 CCTableView::kTableViewScroll);
    // The handlers are registered before this, so any question the table asks from here on already
    // has an answer.
    table->setDataSource(&script);
    table->setDelegate(&script);
    table->reloadData();
    // 100 rows of 40 make 4000. Five rows fill the 200-high view, and the sixth used cell is the
    // one at its edge.
    EXPECT_FLOAT_EQ(table->getContentSize().height, 4000);
    EXPECT_EQ(table->getUsedCells()->count(), 6u);
    EXPECT_EQ(logged(), "cell94 cell95 cell96 cell97 cell98 cell99");
    EXPECT_EQ(globalString("countType"), "CCTableView");

    table->setContentOffset(CCPoint(0, -3760));
    // One row leaves and one enters: 99 is recycled, with its index still readable, before 93 is
    // requested. The four rows between them stay without a new request.
    EXPECT_EQ(logged(), "recycle99:CCTableViewCell cell93");
    // A lower bound, because the exact number of scroll events during the reload and the move is
    // not part of what is checked.
    EXPECT_GE(globalNumber("scrolled"), 2);
    table->unregisterAllScriptHandler();
}

// No ScriptTable here: the test plays the caller's part, so the raw return values and result
// arrays are visible.
TEST_F(TableViewEventsTest, ArgumentsAndResultsComeInTheirOrders) {
    CCTableView* table = CCTableView::create(nullptr, CCSize(200, 200));
    CCArray* results = CCArray::create();
    int index = 7;

    // Sizes come back last first.
    table->registerScriptHandler(ref("function(t, i) return i * 10, 3 end"),
                                 CCTableView::kTableCellSizeForIndex);
    // With index 7 the handler returns 70, 3, which the array holds as 3, 70. The return value 1
    // means a handler ran, not how many results it gave.
    EXPECT_EQ(luaEngine->dispatchTableViewEvent(CCTableView::kTableCellSizeForIndex, table, &index, results),
              1);
    ASSERT_EQ(results->count(), 2u);
    EXPECT_DOUBLE_EQ(static_cast<CCDouble*>(results->objectAtIndex(0))->getValue(), 3);
    EXPECT_DOUBLE_EQ(static_cast<CCDouble*>(results->objectAtIndex(1))->getValue(), 70);

    // Emptied so that the count below can only come from the next handler.
    results->removeAllObjects();
    table->registerScriptHandler(ref("function(t) return 12 end"), CCTableView::kNumberOfCellsInTableView);
    EXPECT_EQ(
        luaEngine->dispatchTableViewEvent(CCTableView::kNumberOfCellsInTableView, table, nullptr, results),
        1);
    ASSERT_EQ(results->count(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<CCDouble*>(results->objectAtIndex(0))->getValue(), 12);

    // A touched cell: the table, then the cell.
    CCTableViewCell* cell = new CCTableViewCell();
    cell->autorelease();
    cell->setIdx(4);
    // The third parameter has to print as nil, which shows that the handler gets exactly the table
    // and the cell.
    table->registerScriptHandler(ref("function(t, c, extra) log[#log + 1] = tolua.type(t) .. ' ' .. "
                                     "tolua.type(c) .. ' ' .. c:getIdx() .. ' ' .. tostring(extra) end"),
                                 CCTableView::kTableCellTouched);
    luaEngine->dispatchTableViewEvent(CCTableView::kTableCellTouched, table, cell, nullptr);
    EXPECT_EQ(logged(), "CCTableView CCTableViewCell 4 nil");

    // A script error leaves the results as they were; no view, no handler or an unknown event call nothing.
    results->removeAllObjects();
    table->registerScriptHandler(ref("function(t) error('no rows') end"),
                                 CCTableView::kNumberOfCellsInTableView);
    EXPECT_EQ(
        luaEngine->dispatchTableViewEvent(CCTableView::kNumberOfCellsInTableView, table, nullptr, results),
        0);
    EXPECT_EQ(results->count(), 0u);
    EXPECT_EQ(luaEngine->dispatchTableViewEvent(CCTableView::kTableCellTouched, nullptr, cell, nullptr), 0);
    // No handler was registered for highlighting, so the valid table and cell make no difference.
    EXPECT_EQ(luaEngine->dispatchTableViewEvent(CCTableView::kTableCellHighLight, table, cell, nullptr), 0);
    table->registerScriptHandler(ref("function() log[#log + 1] = 'called' return 5 end"), 9);
    // A handler does exist under 9, so the 0 and the empty log show that the event number itself
    // is refused.
    EXPECT_EQ(luaEngine->dispatchTableViewEvent(9, table, nullptr, results), 0);
    EXPECT_EQ(logged(), "");
    table->unregisterAllScriptHandler();
    table->unregisterScriptHandler(9);
}

} // namespace
