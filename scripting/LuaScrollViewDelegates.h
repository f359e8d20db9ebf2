#ifndef SCRIPTING_LUA_SCROLL_VIEW_DELEGATES_H
#define SCRIPTING_LUA_SCROLL_VIEW_DELEGATES_H

#include "cocoa/CCObject.h"
#include "extensions/scroll_views/CCTableView.h"

namespace engine {

// The script side of scroll and table views: each callback becomes a call of the script handler that
// the view keeps for the callback's event type (nothing when it keeps none). The views do not retain
// them; the bindings keep them with the view. Main thread only.

// Table view events 0 to 5: scroll, zoom, touched, highlight, unhighlight, will recycle.
class LUA_TableViewDelegate : public CCObject, public extension::CCTableViewDelegate {
public:
    void scrollViewDidScroll(extension::CCScrollView* view) override;
    void scrollViewDidZoom(extension::CCScrollView* view) override;
    void tableCellTouched(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellHighlight(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellWillRecycle(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
};

// Table view events 6 to 8. A handler answers a size with height, then width (results are read last
// first); a count with a number, truncated (none or below zero is 0); a cell with a CCTableViewCell.
class LUA_TableViewDataSource : public CCObject, public extension::CCTableViewDataSource {
public:
    CCSize tableCellSizeForIndex(extension::CCTableView* table, unsigned int idx) override;
    extension::CCTableViewCell* tableCellAtIndex(extension::CCTableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(extension::CCTableView* table) override;
};

// Scroll view events 0 and 1, each handler called with an empty text.
class LuaScrollViewDelegate : public CCObject, public extension::CCScrollViewDelegate {
public:
    void scrollViewDidScroll(extension::CCScrollView* view) override;
    void scrollViewDidZoom(extension::CCScrollView* view) override;
};

} // namespace engine

#endif
