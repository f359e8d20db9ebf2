// Scrolling a 10,000-row table view through its whole length in steps of 10 points, per pass: the table
// drops the cells that leave the view and asks its data source for new ones (each a cell with a
// character-map label of its row number), beside the baseline of the same scroll by hand (a container
// moved, a label made for each row that comes into view and removed as it leaves).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "bench/director_view.h"
#include "bench/ratios.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/scroll_views/CCTableView.h"
#include "label_nodes/CCLabelAtlas.h"
#include "platform/CCImage.h"
#include "support/ccFPSImages.h"
#include "textures/CCTexture2D.h"

using namespace engine;
using namespace engine::extension;

namespace {

constexpr unsigned int kRows = 10000;
constexpr float kRowHeight = 40.0f;
constexpr float kViewWidth = 320.0f;
constexpr float kViewHeight = 480.0f;
constexpr float kStep = 10.0f;

// The character map of digits, made once.
CCTexture2D* digits() {
    static CCTexture2D* texture = nullptr;
    if (!texture) {
        benchDirectorView(320, 480, "table view bench");
        CCImage* image = new CCImage();
        texture = new CCTexture2D();
        if (!image->initWithImageData(const_cast<unsigned char*>(cc_fps_images_png),
                                      static_cast<int>(ccFpsImagesLength), CCImage::kFmtPng) ||
            !texture->initWithImage(image)) {
            std::fprintf(stderr, "cannot make the character map\n");
            std::abort();
        }
        image->release();
    }
    benchDirectorView(320, 480, "table view bench");
    return texture;
}

CCLabelAtlas* rowLabel(unsigned int row) {
    CCLabelAtlas* label = new CCLabelAtlas();
    label->initWithString(std::to_string(row).c_str(), digits(), 12, 32, '.');
    label->autorelease();
    return label;
}

class Rows : public CCTableViewDataSource {
public:
    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override {
        return CCSize(kViewWidth, kRowHeight);
    }
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override {
        CCTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = new CCTableViewCell();
            cell->autorelease();
            cell->addChild(rowLabel(idx));
        }
        ++made;
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return kRows; }
    unsigned long made = 0;
};

void BM_TableView_ScrollWholeLength(benchmark::State& state) {
    digits();
    Rows rows;
    for (auto _ : state) {
        CCTableView* table = CCTableView::create(&rows, CCSize(kViewWidth, kViewHeight));
        table->retain();
        for (float y = table->minContainerOffset().y; y <= 0.0f; y += kStep) {
            table->setContentOffset(CCPoint(0, y));
        }
        benchmark::DoNotOptimize(table->getUsedCells()->count());
        table->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["cells_made_per_pass"] =
        static_cast<double>(rows.made) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_TableView_ScrollWholeLength)->Unit(benchmark::kMillisecond);

// The same scroll by hand: a container moved one step at a time, a new label made and added for each row
// that comes into view and removed as it leaves, as the table does with its cells.
void BM_Baseline_LabelPerRowByHand(benchmark::State& state) {
    digits();
    unsigned long made = 0;
    for (auto _ : state) {
        CCNode* container = CCNode::create();
        container->retain();
        std::deque<CCLabelAtlas*> shown; // rows [first, next), the top one first
        unsigned int first = 0;
        unsigned int next = 0;
        const float travel = kRows * kRowHeight - kViewHeight;
        for (float moved = 0.0f; moved <= travel; moved += kStep) {
            container->setPosition(CCPoint(0, moved));
            // Row i spans [kViewHeight - (i + 1) * kRowHeight, kViewHeight - i * kRowHeight) + moved.
            const auto top = static_cast<unsigned int>(moved / kRowHeight);
            const auto end =
                std::min(kRows, static_cast<unsigned int>(std::ceil((kViewHeight + moved) / kRowHeight)));
            for (; first < top && !shown.empty(); ++first) {
                container->removeChild(shown.front(), true);
                shown.pop_front();
            }
            for (; next < end; ++next) {
                CCLabelAtlas* label = rowLabel(next);
                label->setPosition(CCPoint(0, kViewHeight - (static_cast<float>(next) + 1) * kRowHeight));
                container->addChild(label);
                shown.push_back(label);
                ++made;
            }
        }
        benchmark::DoNotOptimize(container->getChildrenCount());
        container->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["labels_made_per_pass"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_Baseline_LabelPerRowByHand)->Unit(benchmark::kMillisecond);

} // namespace

WM_BENCHMARK_MAIN_WITH_RATIOS({"table view scroll / the same by hand", "BM_TableView_ScrollWholeLength",
                               "BM_Baseline_LabelPerRowByHand", bench::Ratio::kCpuTime})
