// Scrolling a 10,000-row table view through its whole length in steps of 10 points, per pass: the table
// drops the cells that leave the view and asks its data source for new ones (each a cell with a
// character-map label of its row number), beside the baseline of moving the same number of visible
// labels by hand (a label that leaves the top wraps to the bottom and takes its new row number).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/director_view.h"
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

void BM_Baseline_MoveVisibleLabelsByHand(benchmark::State& state) {
    digits();
    const unsigned int visible = static_cast<unsigned int>(kViewHeight / kRowHeight) + 1;
    for (auto _ : state) {
        CCNode* container = CCNode::create();
        container->retain();
        std::vector<CCLabelAtlas*> labels;
        std::vector<unsigned int> shownRow;
        for (unsigned int i = 0; i < visible; ++i) {
            CCLabelAtlas* label = rowLabel(i);
            label->setPosition(CCPoint(0, kViewHeight - (static_cast<float>(i) + 1) * kRowHeight));
            container->addChild(label);
            labels.push_back(label);
            shownRow.push_back(i);
        }
        unsigned int nextRow = visible;
        const float travel = kRows * kRowHeight - kViewHeight;
        for (float moved = 0.0f; moved <= travel; moved += kStep) {
            for (unsigned int i = 0; i < visible; ++i) {
                CCLabelAtlas* label = labels[i];
                CCPoint p = label->getPosition();
                p.y += kStep;
                if (p.y >= kViewHeight && nextRow < kRows) {
                    // Off the top: back to the bottom with the next row.
                    p.y -= static_cast<float>(visible) * kRowHeight;
                    label->setString(std::to_string(nextRow++).c_str());
                }
                label->setPosition(p);
            }
        }
        benchmark::DoNotOptimize(nextRow);
        container->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_Baseline_MoveVisibleLabelsByHand)->Unit(benchmark::kMillisecond);

} // namespace
