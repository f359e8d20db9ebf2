#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extensions/scroll_views/CCTableView.h"
#include "extensions/scroll_views/scroll_view_test_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

using Log = std::vector<std::string>;

// Serves `count` cells of `height` points (wider rows for a horizontal table) and logs what it is asked
// for and told, as "cell 5", "recycle 99", "highlight 3"...
class Rows : public CCTableViewDataSource, public CCTableViewDelegate {
public:
    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override {
        ++sizesAsked;
        return CCSize(height, height);
    }
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override {
        EXPECT_EQ(table->dequeueCell(), nullptr);
        log.push_back("cell " + std::to_string(idx));
        CCTableViewCell* cell = new CCTableViewCell();
        cell->autorelease();
        made.push_back(cell);
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }

    void scrollViewDidScroll(CCScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(CCScrollView*) override { log.push_back("zoom"); }
    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(CCTableView*, CCTableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(CCTableView*, CCTableViewCell* cell) override { note("unhighlight", cell); }
    void tableCellWillRecycle(CCTableView*, CCTableViewCell* cell) override { note("recycle", cell); }

    Log take() {
        Log out;
        out.swap(log);
        return out;
    }

    unsigned int count = 100;
    float height = 40;
    int scrolls = 0;
    unsigned long sizesAsked = 0;
    Log log;
    std::vector<CCTableViewCell*> made;

private:
    void note(const char* what, CCTableViewCell* cell) {
        log.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
    }
};

std::vector<unsigned int> usedIndices(CCTableView* table) {
    std::vector<unsigned int> out;
    CCArray* used = table->getUsedCells();
    for (unsigned int i = 0; i < used->count(); ++i) {
        out.push_back(static_cast<CCTableViewCell*>(used->objectAtIndex(i))->getIdx());
    }
    return out;
}

std::vector<unsigned int> range(unsigned int from, unsigned int to) {
    std::vector<unsigned int> out;
    for (unsigned int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

class TableViewTest : public scrolltest::ScrollSceneTest {
protected:
    // A 200 x 200 table at (60, 100) in the scene.
    CCTableView* addTable(CCTableViewVerticalFillOrder order = kCCTableViewFillBottomUp) {
        CCTableView* table = CCTableView::create(&rows, CCSize(200, 200));
        table->setDelegate(&rows);
        table->setVerticalFillOrder(order);
        table->setPosition(CCPoint(60, 100));
        scene->addChild(table);
        table->reloadData();
        rows.take();
        return table;
    }

    Rows rows;
};

TEST_F(TableViewTest, ABottomUpTableShowsItsLastCellsAndRecyclesWhileScrolling) {
    CCTableView* table = CCTableView::create(&rows, CCSize(200, 200));
    table->setDelegate(&rows);
    EXPECT_FLOAT_EQ(table->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(table->getContentSize().height, 4000);
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 0);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -3800);
    EXPECT_EQ(usedIndices(table), range(94, 99));
    EXPECT_EQ(rows.take(), (Log{"cell 94", "cell 95", "cell 96", "cell 97", "cell 98", "cell 99"}));
    CCTableViewCell* cell99 = table->cellAtIndex(99);
    ASSERT_NE(cell99, nullptr);
    EXPECT_FLOAT_EQ(cell99->getPositionY(), 3960);
    EXPECT_EQ(cell99->getParent(), table->getContainer());

    // Cell 99 leaves at the top; only cell 93 is asked for.
    cell99->retain();
    const unsigned int held = cell99->retainCount();
    table->setContentOffset(CCPoint(0, -3760));
    EXPECT_EQ(rows.take(), (Log{"recycle 99", "cell 93"}));
    EXPECT_EQ(usedIndices(table), range(93, 98));
    EXPECT_EQ(table->getIndices(), (std::set<unsigned int>{93, 94, 95, 96, 97, 98}));
    // The recycled cell is let go by the used cells and the container: nothing keeps it for reuse.
    EXPECT_EQ(cell99->retainCount(), held - 2);
    EXPECT_EQ(cell99->getParent(), nullptr);
    EXPECT_EQ(cell99->getIdx(), CCTableViewCell::kInvalidIndex);
    cell99->release();
    EXPECT_EQ(table->dequeueCell(), nullptr);
    EXPECT_EQ(table->cellAtIndex(99), nullptr);

    // A long scroll keeps only the visible cells alive.
    for (float y = -3760; y <= 0; y += 37) {
        table->setContentOffset(CCPoint(0, y));
    }
    EXPECT_EQ(usedIndices(table), range(0, 5));
    unsigned int alive = 0;
    for (CCTableViewCell* cell : rows.made) {
        alive += cell->getParent() == table->getContainer() ? 1 : 0;
    }
    EXPECT_EQ(alive, 6u);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 6u);
}

TEST_F(TableViewTest, FillOrdersAndTheBinarySearchPlaceCellsAtBothEnds) {
    CCTableView* table = addTable(kCCTableViewFillTopDown);
    EXPECT_EQ(usedIndices(table), range(0, 5));
    // Cell 0 sits at the top of the content.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 3960);
    EXPECT_FLOAT_EQ(table->cellAtIndex(5)->getPositionY(), 3760);

    // The same order again does nothing; the other order reloads.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    EXPECT_TRUE(rows.take().empty());
    table->setVerticalFillOrder(kCCTableViewFillBottomUp);
    const Log reload = rows.take();
    ASSERT_EQ(reload.size(), 12u);
    EXPECT_EQ(reload.front(), "recycle 0");
    EXPECT_EQ(reload.back(), "cell 99");
    EXPECT_EQ(usedIndices(table), range(94, 99));

    // Cells of uneven heights: a horizontal table of 7 cells, 30 wide each, in a view 100 wide.
    rows.count = 7;
    rows.height = 30;
    CCTableView* row = CCTableView::create(&rows, CCSize(100, 30));
    row->setDirection(kCCScrollViewDirectionHorizontal);
    row->reloadData();
    EXPECT_FLOAT_EQ(row->getContentSize().width, 210);
    EXPECT_FLOAT_EQ(row->getContentOffset().x, 0);
    EXPECT_EQ(usedIndices(row), range(0, 3));
    row->setContentOffset(CCPoint(-110, 0));
    EXPECT_EQ(usedIndices(row), range(3, 6));
    EXPECT_FLOAT_EQ(row->cellAtIndex(6)->getPositionX(), 180);
}

TEST_F(TableViewTest, AnEmptyDataSourceGivesAnEmptyTable) {
    rows.count = 0;
    CCTableView* table = CCTableView::create(&rows, CCSize(200, 200));
    table->setDelegate(&rows);
    table->reloadData();
    table->setContentOffset(CCPoint(0, -50));
    EXPECT_FLOAT_EQ(table->getContentSize().height, 0);
    EXPECT_EQ(table->getUsedCells()->count(), 0u);
    EXPECT_EQ(rows.scrolls, 0);
    for (unsigned int idx : {0u, 5u, CCTableView::kInvalidIndex}) {
        table->updateCellAtIndex(idx);
        table->insertCellAtIndex(idx);
        table->removeCellAtIndex(idx);
    }
    EXPECT_TRUE(rows.take().empty());
}

TEST_F(TableViewTest, ACountAboveTheLimitIsRefusedWithALogLine) {
    // At the limit the table still works: the last cells show at the bottom.
    rows.count = CCTableView::kMaxCells;
    rows.height = 1;
    CCTableView* table = addTable();
    EXPECT_FLOAT_EQ(table->getContentSize().height, static_cast<float>(CCTableView::kMaxCells));
    EXPECT_EQ(usedIndices(table).size(), 200u);

    for (unsigned int count : {CCTableView::kMaxCells + 1, 1u << 31, 0xFFFFFFFFu}) {
        rows.count = count;
        rows.sizesAsked = 0;
        testing::internal::CaptureStdout();
        table->reloadData();
        table->setContentOffset(CCPoint(0, -50));
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find("a count of " + std::to_string(count) + " cells refused"), std::string::npos)
            << logged;
        EXPECT_EQ(logged.find("refused", logged.find("refused") + 1), std::string::npos) << "logged once";
        EXPECT_EQ(rows.sizesAsked, 0u);
        EXPECT_FLOAT_EQ(table->getContentSize().height, 0);
        EXPECT_EQ(table->getUsedCells()->count(), 0u);
    }
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(usedIndices(table), range(0, 2));
}

TEST_F(TableViewTest, InsertingAndRemovingRenumberTheFollowingCells) {
    CCTableView* table = addTable(kCCTableViewFillTopDown);
    // Used cells 0..5; remove 4 (the source now counts 99): the former 5 becomes 4.
    CCTableViewCell* five = table->cellAtIndex(5);
    rows.count = 99;
    table->removeCellAtIndex(4);
    EXPECT_EQ(rows.take(), (Log{"recycle 4"}));
    EXPECT_EQ(usedIndices(table), range(0, 4));
    EXPECT_EQ(table->cellAtIndex(4), five);
    EXPECT_EQ(table->getIndices(), (std::set<unsigned int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(five->getPositionY(), 4000 - 4 * 40 - 40);
    // Scrolling back and forth finds index 4 in use and asks for no second cell 4.
    table->setContentOffset(CCPoint(0, -3799));
    for (const std::string& line : rows.take()) {
        EXPECT_NE(line, "cell 4");
    }
    // Out of range and unused indices change nothing.
    table->removeCellAtIndex(100);
    table->removeCellAtIndex(50);
    EXPECT_TRUE(rows.take().empty());
    table->setContentOffset(CCPoint(0, -3800));

    // Insert at 2 (the source counts 100 again): 2.. move down one place and a new 2 is asked for.
    rows.count = 100;
    table->insertCellAtIndex(2);
    EXPECT_EQ(rows.take(), (Log{"cell 2"}));
    EXPECT_EQ(usedIndices(table), range(0, 6)); // 5 came in with the scroll above
    EXPECT_EQ(table->cellAtIndex(5), five);
    EXPECT_FLOAT_EQ(table->getContentSize().height, 4000);
    // The sorted array: lookups by id, removal of the id only.
    CCArrayForObjectSorting* used = table->getUsedCells();
    EXPECT_EQ(used->objectWithObjectID(77), nullptr);
    EXPECT_NE(used->objectWithObjectID(3), nullptr);
    CCSortedObject key;
    key.setObjectID(9);
    EXPECT_EQ(used->indexOfSortedObject(&key), used->count());
    EXPECT_EQ(used->indexOfSortedObject(nullptr), CCArrayForObjectSorting::kNotFound);
}

TEST_F(TableViewTest, TouchesHighlightAndReportTheCellUnderTheFinger) {
    CCTableView* table = addTable(kCCTableViewFillTopDown);
    // Cell 3 spans y 40..80 of the view, so 140..180 on screen.
    begin(100, 160);
    end(100, 160);
    EXPECT_EQ(rows.take(), (Log{"highlight 3", "unhighlight 3", "touched 3"}));

    // A drag past the dead zone takes the highlight away and touches nothing.
    begin(100, 160);
    move(100, 180);
    move(100, 185);
    end(100, 185);
    Log drag = rows.take();
    ASSERT_GE(drag.size(), 2u);
    EXPECT_EQ(drag[0], "highlight 3");
    EXPECT_EQ(drag[1], "unhighlight 3");
    for (const std::string& line : drag) {
        EXPECT_EQ(line.rfind("touched", 0), std::string::npos) << line;
    }
    table->setContentOffset(CCPoint(0, -3800));
    rows.take();

    // Cancelled: unhighlight only. A second finger drops the highlight too.
    begin(100, 160, 1);
    cancel(100, 160, 1);
    begin(100, 160, 1);
    begin(120, 160, 2);
    cancel(120, 160, 2);
    cancel(100, 160, 1);
    EXPECT_EQ(rows.take(), (Log{"highlight 3", "unhighlight 3", "highlight 3", "unhighlight 3"}));

    // A highlighted cell that scrolls out of view is unhighlighted before it goes, and the touch then
    // ends on nothing.
    begin(100, 160);
    table->setContentOffset(CCPoint(0, -3500));
    end(100, 160);
    const Log gone = rows.take();
    ASSERT_GE(gone.size(), 3u);
    EXPECT_EQ(gone[0], "highlight 3");
    EXPECT_EQ(std::count(gone.begin(), gone.end(), "unhighlight 3"), 1);
    EXPECT_EQ(std::find(gone.begin(), gone.end(), "unhighlight 3") + 1,
              std::find(gone.begin(), gone.end(), "recycle 3"));
    EXPECT_EQ(std::count(gone.begin(), gone.end(), "touched 3"), 0);
    table->setContentOffset(CCPoint(0, -3800));
    rows.take();

    // A short table leaves room below its last cell: a touch there highlights nothing.
    rows.count = 2;
    table->reloadData();
    rows.take();
    begin(100, 110);
    end(100, 110);
    EXPECT_TRUE(rows.take().empty());
    EXPECT_EQ(table->getUsedCells()->count(), 2u);
}

TEST_F(TableViewTest, TheDelegateNeverHearsOfZoomsAndReloadStartsOver) {
    CCTableView* table = addTable();
    table->setZoomScale(2.0f);
    table->scrollViewDidZoom(table);
    for (const std::string& line : rows.take()) {
        EXPECT_NE(line, "zoom");
    }
    table->setContentOffset(CCPoint(0, -1000));
    rows.take();
    const size_t used = table->getUsedCells()->count();
    table->reloadData();
    const Log log = rows.take();
    ASSERT_EQ(log.size(), used + 6);
    EXPECT_EQ(log[0].rfind("recycle", 0), 0u);
    EXPECT_EQ(log[used - 1].rfind("recycle", 0), 0u);
    EXPECT_EQ(log[used], "cell 94");
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -3800);
    EXPECT_EQ(usedIndices(table), range(94, 99));
}

} // namespace
