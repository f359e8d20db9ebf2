// The visit of a tree of 10,000 plain nodes: once with every transform recomputed, once with nothing
// dirty; beside a loop that concatenates as many affine transforms (the floor of the transform work).

#include <benchmark/benchmark.h>

#include <vector>

#include "base_nodes/CCNode.h"
#include "cocoa/CCAffineTransform.h"
#include "kazmath/GL/matrix.h"

using namespace engine;

namespace {

constexpr int kBranches = 100;
constexpr int kLeavesPerBranch = 99; // 100 branches + 9,900 leaves = 10,000 nodes under the root

struct Tree {
    CCNode* root = nullptr;
    std::vector<CCNode*> nodes; // every node under the root

    Tree() {
        root = new CCNode();
        for (int b = 0; b < kBranches; ++b) {
            CCNode* branch = new CCNode();
            branch->setPosition(CCPoint(static_cast<float>(b), 1.0f));
            branch->setRotation(static_cast<float>(b % 7));
            root->addChild(branch, b % 3 - 1);
            branch->release();
            nodes.push_back(branch);
            for (int l = 0; l < kLeavesPerBranch; ++l) {
                CCNode* leaf = new CCNode();
                leaf->setPosition(CCPoint(static_cast<float>(l), 2.0f));
                leaf->setScale(1.0f + static_cast<float>(l % 5) * 0.1f);
                leaf->setAnchorPoint(CCPoint(0.5f, 0.5f));
                leaf->setContentSize(CCSize(10.0f, 10.0f));
                branch->addChild(leaf, l % 2);
                leaf->release();
                nodes.push_back(leaf);
            }
        }
        // First visit sorts the children; the benchmarks measure steady frames.
        visit();
    }
    ~Tree() { root->release(); }

    void visit() {
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        root->visit();
    }
};

void BM_VisitTreeAllTransformsDirty(benchmark::State& state) {
    Tree tree;
    float x = 0.0f;
    for (auto _ : state) {
        // A change on every node: each transform is recomputed in the visit.
        x += 1.0f;
        for (CCNode* n : tree.nodes) {
            n->setPositionX(x);
        }
        tree.visit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_VisitTreeAllTransformsDirty)->Unit(benchmark::kMicrosecond);

void BM_VisitTreeNothingDirty(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        tree.visit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_VisitTreeNothingDirty)->Unit(benchmark::kMicrosecond);

// Baseline: as many affine concatenations as there are nodes, with no tree and no matrix stack.
void BM_AffineConcatBaseline(benchmark::State& state) {
    const int count = kBranches * (kLeavesPerBranch + 1);
    std::vector<CCAffineTransform> transforms;
    for (int i = 0; i < count; ++i) {
        transforms.push_back(CCAffineTransformMake(1.0f, 0.001f * static_cast<float>(i % 7), 0.0f, 1.0f,
                                                   static_cast<float>(i), 2.0f));
    }
    CCAffineTransform parent = CCAffineTransformMake(0.99f, 0.01f, -0.01f, 0.99f, 5.0f, 6.0f);
    for (auto _ : state) {
        CCAffineTransform acc = CCAffineTransformIdentity;
        for (const CCAffineTransform& t : transforms) {
            acc = CCAffineTransformConcat(t, parent);
            benchmark::DoNotOptimize(acc);
        }
        parent.tx = acc.tx * 1e-6f;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AffineConcatBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
