#ifndef EXTENSIONS_SCROLL_VIEWS_CCTABLEVIEW_H
#define EXTENSIONS_SCROLL_VIEWS_CCTABLEVIEW_H

#include <set>
#include <vector>

#include "extensions/scroll_views/CCScrollView.h"
#include "extensions/scroll_views/CCTableViewCell.h"

namespace engine {
namespace extension {

class CCTableView;

enum CCTableViewVerticalFillOrder { kCCTableViewFillTopDown = 0, kCCTableViewFillBottomUp };

class CCTableViewDelegate : public CCScrollViewDelegate {
public:
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView*, CCTableViewCell*) {}
    virtual void tableCellUnhighlight(CCTableView*, CCTableViewCell*) {}
    // The cell leaves the view; the table drops it afterwards.
    virtual void tableCellWillRecycle(CCTableView*, CCTableViewCell*) {}
};

class CCTableViewDataSource {
public:
    virtual ~CCTableViewDataSource() = default;
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual CCSize cellSizeForTable(CCTableView*) { return CCSizeZero; }
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

// A scroll view that shows a column (or row) of cells served by a data source. Only the cells that overlap
// the view stay in the container; cells that scroll out are dropped and the data source is asked for the
// ones that come in. Every cell's size is asked (and its position kept) on each reload, so a data source
// may count at most kMaxCells cells: a larger count is refused with a log line and the table shows none.
class CCTableView : public CCScrollView, public CCScrollViewDelegate {
public:
    enum {
        kTableViewScroll = 0,
        kTableViewZoom,
        kTableCellTouched,
        kTableCellHighLight,
        kTableCellUnhighLight,
        kTableCellWillRecycle,
        kTableCellSizeForIndex,
        kTableCellSizeAtIndex,
        kNumberOfCellsInTableView,
    };
    static constexpr unsigned int kInvalidIndex = CCTableViewCell::kInvalidIndex;
    static constexpr unsigned int kMaxCells = 1000000;

    // The used-cells array is there from the start, so that a table made without its init works too.
    CCTableView() : m_pCellsUsed(new CCArrayForObjectSorting()) {}
    ~CCTableView() override;

    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container);

    bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }

    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() const { return m_eVordering; }

    void updateCellAtIndex(unsigned int idx);
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);
    void reloadData();
    // Always null: every cell the data source gives is a new one.
    CCTableViewCell* dequeueCell();
    CCTableViewCell* cellAtIndex(unsigned int idx);

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView*) override {}

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    void _updateContentSize();
    void unregisterAllScriptHandler();

    // The cells placed in the container, ascending by index.
    CCArrayForObjectSorting* getUsedCells() { return m_pCellsUsed; }
    const std::set<unsigned int>& getIndices() const { return m_indices; }

protected:
    CCPoint _offsetFromIndex(unsigned int index);
    unsigned int _indexFromOffset(CCPoint offset, bool outsideIsNone);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    void _syncIndices();
    // The data source's count, or 0 for a count above kMaxCells.
    unsigned int numberOfCells();
    // An index the data source has a cell for (its count asked now).
    bool isCellIndex(unsigned int idx);

    CCTableViewCell* m_pTouchedCell = nullptr;
    CCTableViewVerticalFillOrder m_eVordering = kCCTableViewFillBottomUp;
    std::set<unsigned int> m_indices;
    std::vector<float> m_vCellsPositions;
    CCArrayForObjectSorting* m_pCellsUsed = nullptr;
    CCTableViewDataSource* m_pDataSource = nullptr;
    CCTableViewDelegate* m_pTableViewDelegate = nullptr;
    CCScrollViewDirection m_eOldDirection = kCCScrollViewDirectionNone;
    // The count last refused, so that it is logged once rather than on every scroll.
    unsigned int m_uRefusedCount = 0;
};

} // namespace extension
} // namespace engine

#endif
