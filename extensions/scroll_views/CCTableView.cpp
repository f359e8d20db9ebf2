/*
 * Keeps a scroll view filled with the cells that overlap it, asking the data source for those that
 * come in and dropping those that leave. _updateCellPositions turns cell sizes into running
 * positions; _offsetFromIndex and _indexFromOffset convert between an index and a place in the
 * container, and scrollViewDidScroll uses the latter to find the visible range. m_pCellsUsed and
 * m_indices describe the same placed cells, so a change to one has to reach the other. Positions
 * must be computed before the content size, which is read from their last entry. The touch
 * handlers remember one touched cell at a time for the delegate.
 */
#include "extensions/scroll_views/CCTableView.h"

#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

CCTableView::~CCTableView() {
    CC_SAFE_RELEASE(m_pCellsUsed);
    unregisterAllScriptHandler();
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size) {
    return create(dataSource, size, nullptr);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container) {
    CCTableView* table = new CCTableView();
    table->initWithViewSize(size, container);
    table->autorelease();
    // The source has to be set before the positions are computed: without one numberOfCells gives
    // 0 and the content size stays zero.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container) {
    if (!CCScrollView::initWithViewSize(size, container)) {
        return false;
    }
    // The constructor has already made an array, so that one is released before it is replaced.
    // The index set is emptied with it because the two must list the same cells.
    CC_SAFE_RELEASE(m_pCellsUsed);
    m_pCellsUsed = new CCArrayForObjectSorting();
    m_indices.clear();
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // The base class reports scrolling to the table itself, which then places the cells. The call
    // is qualified because the table's own setDelegate takes the user's delegate and hides the
    // base one.
    CCScrollView::setDelegate(this);
    return true;
}

unsigned int CCTableView::numberOfCells() {
    const unsigned int count = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    if (count <= kMaxCells) {
        // An accepted count forgets the last refusal, so counts of 2000000, 10 and 2000000 in turn
        // are logged twice, while 2000000 asked again and again is logged once.
        m_uRefusedCount = 0;
        return count;
    }
    if (count != m_uRefusedCount) {
        CCLog("CCTableView: a count of %u cells refused (at most %u); the table shows none", count,
              kMaxCells);
        m_uRefusedCount = count;
    }
    return 0;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder order) {
    if (m_eVordering == order) {
        return;
    }
    m_eVordering = order;
    // Placed cells still sit where the old order put them, so they are dropped and requested
    // again.
    if (m_pCellsUsed && m_pCellsUsed->count() > 0) {
        reloadData();
    }
}

// ---- positions and sizes

void CCTableView::_updateCellPositions() {
    const unsigned int count = numberOfCells();
    // There is one entry more than there are cells: entry i is where cell i starts, entry i + 1
    // where it ends, and the last is the total length. Sizes of 40, 60 and 50 give 0, 40, 100,
    // 150.
    m_vCellsPositions.resize(static_cast<size_t>(count) + 1, 0.0f);
    if (count == 0) {
        return;
    }
    float position = 0;
    for (unsigned int i = 0; i < count; ++i) {
        m_vCellsPositions[i] = position;
        const CCSize size = m_pDataSource->tableCellSizeForIndex(this, i);
        position += getDirection() == kCCScrollViewDirectionHorizontal ? size.width : size.height;
    }
    m_vCellsPositions[count] = position;
}

void CCTableView::_updateContentSize() {
    CCSize size = CCSizeZero;
    const unsigned int count = numberOfCells();
    if (count > 0 && m_vCellsPositions.size() > count) {
        const float end = m_vCellsPositions[count];
        if (getDirection() == kCCScrollViewDirectionHorizontal) {
            size = CCSize(end, m_tViewSize.height);
        } else {
            size = CCSize(m_tViewSize.width, end);
        }
    }
    setContentSize(size);
    // The offset is reset here only when the direction differs from the one last handled.
    // reloadData provokes this by setting m_eOldDirection to none.
    if (m_eOldDirection != m_eDirection) {
        if (m_eDirection == kCCScrollViewDirectionHorizontal) {
            setContentOffset(CCPoint(0, 0));
        } else {
            setContentOffset(CCPoint(0, minContainerOffset().y));
        }
        m_eOldDirection = m_eDirection;
    }
}

CCPoint CCTableView::_offsetFromIndex(unsigned int index) {
    CCPoint offset;
    // An index equal to the number of cells passes too, thanks to the extra entry;
    // insertCellAtIndex needs it to shift the last cell up by one.
    if (index >= m_vCellsPositions.size()) {
        return offset;
    }
    if (getDirection() == kCCScrollViewDirectionHorizontal) {
        offset = CCPoint(m_vCellsPositions[index], 0);
    } else {
        offset = CCPoint(0, m_vCellsPositions[index]);
    }
    if (m_eVordering == kCCTableViewFillTopDown) {
        const CCSize cellSize =
            m_pDataSource ? m_pDataSource->tableCellSizeForIndex(this, index) : CCSizeZero;
        // Top-down positions count from the top while y grows upwards, so the place is mirrored
        // and the cell's height taken off to reach its lower edge. In content 150 high, a cell
        // that starts at 40 and is 60 high gets y = 150 - 40 - 60 = 50.
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset, bool outsideIsNone) {
    const unsigned int count = numberOfCells();
    if (count == 0 || m_vCellsPositions.size() <= count) {
        return kInvalidIndex;
    }
    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y = getContainer()->getContentSize().height - offset.y;
    }
    const float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    long low = 0;
    // The bounds are signed so that high can fall to -1 when the search lies before the first
    // cell, which ends the loop with low still 0.
    long high = static_cast<long>(count) - 1;
    while (high >= low) {
        const long mid = low + (high - low) / 2;
        const float start = m_vCellsPositions[static_cast<size_t>(mid)];
        const float end = m_vCellsPositions[static_cast<size_t>(mid) + 1];
        // Both edges count as inside, so a point on a shared border goes to whichever cell is
        // tried first. With positions 0, 40, 100, 150, a search for 120 passes cell 1 (40 to 100)
        // and hits cell 2 (100 to 150).
        if (search >= start && search <= end) {
            return static_cast<unsigned int>(mid);
        }
        if (search < start) {
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    // Before the first cell counts as the first one, unless the caller wants only hits.
    if (low > 0 || outsideIsNone) {
        return kInvalidIndex;
    }
    return 0;
}

// ---- visible range

void CCTableView::scrollViewDidScroll(CCScrollView*) {
    const unsigned int count = numberOfCells();
    if (count == 0) {
        return;
    }
    if (m_pTableViewDelegate) {
        m_pTableViewDelegate->scrollViewDidScroll(this);
    }
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    CCPoint offset = getContentOffset();
    offset = CCPoint(-offset.x, -offset.y);
    // Top-down, the first visible cell is at the view's upper edge, so the height is added for the
    // start and taken away again for the end. At scale 1, with content 500 high, a view of 200 and
    // a content offset of -100, the lookups search 200 and 400; bottom-up they search 100 and 300.
    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y += m_tViewSize.height / scaleY;
    }
    unsigned int startIdx = _indexFromOffset(offset, false);
    // A place past the last cell has no index and is taken as the last cell; one before the first
    // already came back as 0.
    if (startIdx == kInvalidIndex) {
        startIdx = count - 1;
    }
    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y -= m_tViewSize.height / scaleY;
    } else {
        offset.y += m_tViewSize.height / scaleY;
    }
    offset.x += m_tViewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset, false);
    if (endIdx == kInvalidIndex) {
        endIdx = count - 1;
    }

    // The array ascends by index, so leaving cells sit at its ends and each loop can stop at the
    // first cell that stays.
    while (m_pCellsUsed->count() > 0) {
        CCTableViewCell* cell = static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(0));
        if (cell->getIdx() >= startIdx) {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0) {
        CCTableViewCell* cell = static_cast<CCTableViewCell*>(m_pCellsUsed->lastObject());
        const unsigned int idx = cell->getIdx();
        if (!(idx <= count - 1 && idx > endIdx)) {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    for (unsigned int i = startIdx; i <= endIdx && i != kInvalidIndex; ++i) {
        // An index for which the data source gave null is not in the set, so it is asked for again
        // on the next scroll that covers it.
        if (m_indices.count(i) == 0) {
            updateCellAtIndex(i);
        }
    }
}

// ---- cell bookkeeping

void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell) {
    // The touched cell is about to go: its highlight ends first, and no pointer to it is kept.
    if (cell == m_pTouchedCell) {
        if (m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
        }
        m_pTouchedCell = nullptr;
    }
    if (m_pTableViewDelegate) {
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    }
    // Cells are never handed back for reuse, so a recycled cell is dropped here rather than kept until
    // the table dies: memory stays bounded by the visible cells however far the table scrolls.
    cell->retain();
    // The extra reference keeps the cell alive while the array and the container let go of it. The
    // erase below needs the index, so reset() has to come after it.
    m_pCellsUsed->removeSortedObject(cell);
    m_indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell, true);
    }
    cell->release();
}

void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell) {
    cell->setAnchorPoint(CCPoint(0, 0));
    // With the anchor at (0, 0) this is the cell's lower left corner. It follows from the index
    // passed in, not from the one the cell still holds.
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void CCTableView::_addCellIfNecessary(CCTableViewCell* cell) {
    if (cell->getParent() != getContainer()) {
        getContainer()->addChild(cell);
    }
    // The cell's index must be set before this, as it is the sort key here and the entry in the
    // set.
    m_pCellsUsed->insertSortedObject(cell);
    m_indices.insert(cell->getIdx());
}

bool CCTableView::isCellIndex(unsigned int idx) {
    const unsigned int count = numberOfCells();
    // Testing count > 0 protects the subtraction, which would wrap to 0xFFFFFFFF for an empty
    // table and let the index through.
    return idx != kInvalidIndex && count > 0 && idx <= count - 1;
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx) {
    // The set spares a walk through the array. Null means that the cell is not placed now, not
    // that the table lacks it.
    if (m_indices.count(idx) == 0) {
        return nullptr;
    }
    return static_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

CCTableViewCell* CCTableView::dequeueCell() {
    return nullptr;
}

void CCTableView::updateCellAtIndex(unsigned int idx) {
    if (!isCellIndex(idx)) {
        return;
    }
    if (CCTableViewCell* old = cellAtIndex(idx)) {
        _moveCellOutOfSight(old);
    }
    CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        return;
    }
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void CCTableView::insertCellAtIndex(unsigned int idx) {
    // The count is asked now, so to append a cell the data source must already include it.
    if (!isCellIndex(idx)) {
        return;
    }
    if (CCTableViewCell* cell = static_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx))) {
        // The positions are still those from before the insertion.
        for (unsigned int i = m_pCellsUsed->indexOfSortedObject(cell); i < m_pCellsUsed->count(); ++i) {
            CCTableViewCell* later = static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(i));
            // Going upwards keeps the array sorted: indices 3, 4, 5 become 4, 5, 6, and the gap at
            // 3 takes the new cell.
            _setIndexForCell(later->getIdx() + 1, later);
        }
    }
    CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (cell) {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
    _syncIndices();
    _updateCellPositions();
    _updateContentSize();
}

void CCTableView::removeCellAtIndex(unsigned int idx) {
    if (!isCellIndex(idx)) {
        return;
    }
    CCTableViewCell* cell = cellAtIndex(idx);
    if (!cell) {
        return;
    }
    // The place is noted while the cell is still in the array; afterwards its successor sits
    // there. Removing 3 from 2, 3, 4, 5 gives place 1, where 4 becomes 3 and 5 becomes 4.
    const unsigned int newIdx = m_pCellsUsed->indexOfSortedObject(cell);
    _moveCellOutOfSight(cell);
    m_indices.erase(idx);
    // Recomputed before the renumbering, so that the later cells move to their new places.
    _updateCellPositions();
    for (unsigned int i = newIdx; i < m_pCellsUsed->count(); ++i) {
        CCTableViewCell* later = static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(i));
        _setIndexForCell(later->getIdx() - 1, later);
    }
    _syncIndices();
}

void CCTableView::_syncIndices() {
    // The set follows the renumbered cells; a stale entry would make the next scroll place a second cell
    // at an index already in use.
    m_indices.clear();
    for (unsigned int i = 0; i < m_pCellsUsed->count(); ++i) {
        m_indices.insert(static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(i))->getIdx());
    }
}

void CCTableView::reloadData() {
    m_eOldDirection = kCCScrollViewDirectionNone;
    while (m_pCellsUsed->count() > 0) {
        _moveCellOutOfSight(static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(0)));
    }
    m_indices.clear();
    m_pCellsUsed->release();
    m_pCellsUsed = new CCArrayForObjectSorting();
    _updateCellPositions();
    _updateContentSize();
    if (numberOfCells() > 0) {
        // The view is empty now, and acting as if it had scrolled requests the visible cells.
        scrollViewDidScroll(this);
    }
}

void CCTableView::unregisterAllScriptHandler() {
    // The loop relies on the handler types being consecutive; one added after
    // kNumberOfCellsInTableView would be left registered.
    for (int type = kTableViewScroll; type <= kNumberOfCellsInTableView; ++type) {
        unregisterScriptHandler(type);
    }
}

// ---- touches

bool CCTableView::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isVisible()) {
        return false;
    }
    const bool touchResult = CCScrollView::ccTouchBegan(touch, event);
    if (m_pTouches->count() == 1) {
        // Only real hits count here, so a touch before the first cell does not select cell 0.
        const unsigned int index = _indexFromOffset(getContainer()->convertTouchToNodeSpace(touch), true);
        m_pTouchedCell = index == kInvalidIndex ? nullptr : cellAtIndex(index);
        if (m_pTouchedCell && m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
        }
    } else if (m_pTouchedCell) {
        if (m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void CCTableView::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    CCScrollView::ccTouchMoved(touch, event);
    // Once the touch counts as a drag the cell is forgotten, so lifting the finger later reports
    // no tap.
    if (m_pTouchedCell && isTouchMoved()) {
        if (m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
}

void CCTableView::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (!isVisible()) {
        return;
    }
    if (m_pTouchedCell) {
        CCRect bb = boundingBox();
        if (getParent()) {
            // The bounding box is in the parent's coordinates, so its origin is converted to world
            // space to be compared with the touch location.
            bb.origin = getParent()->convertToWorldSpace(bb.origin);
        }
        if (bb.containsPoint(touch->getLocation()) && m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
            m_pTableViewDelegate->tableCellTouched(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    CCScrollView::ccTouchEnded(touch, event);
}

void CCTableView::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    CCScrollView::ccTouchCancelled(touch, event);
    if (m_pTouchedCell) {
        if (m_pTableViewDelegate) {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
}

} // namespace extension
} // namespace engine
