/*
 * Turns the callbacks of scroll and table views into script calls through the installed
 * CCLuaEngine. Scroll view events look up the view's handler here and call it, while table events
 * go to dispatchTableViewEvent with the table and an optional cell. The data source also passes an
 * index and an array for the answers, which a short-lived Results owns and reads back by position.
 * When the table, the engine or a usable answer is missing, the table gets a zero size, a null
 * cell or a count of 0.
 */
#include "LuaScrollViewDelegates.h"

#include "CCLuaEngine.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDouble.h"
#include "support/ccUtils.h"

namespace engine {

using extension::CCScrollView;
using extension::CCTableView;
using extension::CCTableViewCell;

namespace {

// Scroll and zoom arrive with the base view type, so the cast finds the table again; a null view
// or one that is no table ends here without a call.
void tableEvent(int event, CCScrollView* view, CCTableViewCell* cell) {
    auto* table = dynamic_cast<CCTableView*>(view);
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (table && engine)
        engine->dispatchTableViewEvent(event, table, cell, nullptr);
}

void scrollEvent(int event, CCScrollView* view) {
    // A null view counts as having no handler, and 0 means none is registered.
    const int handler = view ? view->getScriptHandler(event) : 0;
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (engine && handler)
        engine->dispatchEvent(handler, "");
}

// Touch, highlight and recycle events are dropped without a cell; scroll and zoom call tableEvent
// directly because they have none.
void cellEvent(int event, CCTableView* table, CCTableViewCell* cell) {
    if (table && cell)
        tableEvent(event, table, cell);
}

// The results of a data-source event, last returned first; owned by the caller.
class Results {
public:
    // The reference from new belongs to this object and is given up in the destructor, so copying
    // is deleted to keep that release single.
    Results() : m_array(new CCArray()) { m_array->init(); }
    ~Results() { m_array->release(); }
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    // True means only that the event was dispatched, not that a handler answered, so callers still
    // check each result.
    bool fetch(int event, CCTableView* table, unsigned int idx) {
        CCLuaEngine* engine = CCLuaEngine::installedEngine();
        if (!table || !engine)
            return false;
        // The index travels by address, so it needs a local that lives through the dispatch.
        int index = static_cast<int>(idx);
        engine->dispatchTableViewEvent(event, table, &index, m_array);
        return true;
    }
    // A position past the end gives null, and numberAt turns a value of another type into null
    // too, so callers need one test for both.
    CCObject* at(unsigned int i) const { return i < m_array->count() ? m_array->objectAtIndex(i) : nullptr; }
    const CCDouble* numberAt(unsigned int i) const { return dynamic_cast<CCDouble*>(at(i)); }

private:
    CCArray* m_array;
};

} // namespace

void LUA_TableViewDelegate::scrollViewDidScroll(CCScrollView* view) {
    tableEvent(CCTableView::kTableViewScroll, view, nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(CCScrollView* view) {
    tableEvent(CCTableView::kTableViewZoom, view, nullptr);
}

void LUA_TableViewDelegate::tableCellTouched(CCTableView* table, CCTableViewCell* cell) {
    cellEvent(CCTableView::kTableCellTouched, table, cell);
}

void LUA_TableViewDelegate::tableCellHighlight(CCTableView* table, CCTableViewCell* cell) {
    cellEvent(CCTableView::kTableCellHighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell) {
    cellEvent(CCTableView::kTableCellUnhighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) {
    cellEvent(CCTableView::kTableCellWillRecycle, table, cell);
}

CCSize LUA_TableViewDataSource::tableCellSizeForIndex(CCTableView* table, unsigned int idx) {
    Results results;
    if (!results.fetch(CCTableView::kTableCellSizeForIndex, table, idx))
        return CCSizeZero;
    // A handler that returns 40, 100 (height, width) leaves 100 at position 0 and 40 at position
    // 1, giving a size 100 wide and 40 high.
    const CCDouble* width = results.numberAt(0);
    const CCDouble* height = results.numberAt(1);
    if (!width || !height)
        return CCSizeZero;
    return CCSize(static_cast<float>(width->getValue()), static_cast<float>(height->getValue()));
}

CCTableViewCell* LUA_TableViewDataSource::tableCellAtIndex(CCTableView* table, unsigned int idx) {
    Results results;
    // The constant speaks of a size, but the answer read for this event is a cell.
    if (!results.fetch(CCTableView::kTableCellSizeAtIndex, table, idx))
        return nullptr;
    return dynamic_cast<CCTableViewCell*>(results.at(0));
}

unsigned int LUA_TableViewDataSource::numberOfCellsInTableView(CCTableView* table) {
    Results results;
    // The count concerns the whole table, so the index 0 is only a filler.
    if (!results.fetch(CCTableView::kNumberOfCellsInTableView, table, 0))
        return 0;
    const CCDouble* count = results.numberAt(0);
    // A negative count would wrap to billions of cells.
    const int n = count ? ccTruncateToInt(count->getValue()) : 0;
    // An answer of 7.9 gives 7; -3 or no number gives 0.
    return n > 0 ? static_cast<unsigned int>(n) : 0;
}

void LuaScrollViewDelegate::scrollViewDidScroll(CCScrollView* view) {
    scrollEvent(CCScrollView::kScrollViewScroll, view);
}

void LuaScrollViewDelegate::scrollViewDidZoom(CCScrollView* view) {
    scrollEvent(CCScrollView::kScrollViewZoom, view);
}

} // namespace engine
