// One frame of the action manager over 10,000 running move, rotate and fade actions (and over
// sequences of them), beside loops doing the same arithmetic on plain structs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "actions/CCActionColor.h"
#include "actions/CCActionManager.h"
#include "actions/CCActionTransform.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;

namespace {

constexpr int kActions = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Nodes and a private manager; the actions last far longer than the measured frames.
class Scene {
public:
    Scene() : m_manager(new CCActionManager()) {}
    ~Scene() {
        m_manager->release();
        for (CCNodeRGBA* n : m_nodes) {
            n->release();
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCNodeRGBA* add(CCAction* action) {
        auto* n = new CCNodeRGBA();
        n->init();
        m_nodes.push_back(n);
        m_manager->addAction(action, n, false);
        return n;
    }
    CCActionManager* manager() { return m_manager; }

private:
    CCActionManager* m_manager;
    std::vector<CCNodeRGBA*> m_nodes;
};

// The single actions: every third node moves, rotates or fades.
void BM_StepMoveRotateFade(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kActions; ++i) {
        switch (i % 3) {
        case 0:
            scene.add(CCMoveBy::create(1e6f, CCPoint(100, 50)));
            break;
        case 1:
            scene.add(CCRotateBy::create(1e6f, 360));
            break;
        default:
            scene.add(CCFadeTo::create(1e6f, 0));
            break;
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        scene.manager()->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StepMoveRotateFade)->Unit(benchmark::kMicrosecond);

// Plain records doing what the three actions do each frame: elapsed time, progress, then the
// displacement-tracking move, the rotation or the truncated opacity.
struct PlainNode {
    float x = 0, y = 0, rotation = 0;
    unsigned char opacity = 255;
};
struct PlainAction {
    int kind = 0;
    float elapsed = 0, duration = 1e6f;
    float startX = 0, startY = 0, prevX = 0, prevY = 0, dx = 0, dy = 0;
    float startAngle = 0, angle = 0;
    unsigned char from = 255, to = 0;
};

inline void plainUpdate(PlainAction& a, PlainNode& n, float t) {
    switch (a.kind) {
    case 0: {
        a.startX += n.x - a.prevX;
        a.startY += n.y - a.prevY;
        n.x = a.prevX = a.startX + a.dx * t;
        n.y = a.prevY = a.startY + a.dy * t;
        break;
    }
    case 1:
        n.rotation = a.startAngle + a.angle * t;
        break;
    default:
        n.opacity = static_cast<unsigned char>(static_cast<int>(a.from + (a.to - a.from) * t));
        break;
    }
}

inline float plainStep(PlainAction& a, float dt) {
    a.elapsed += dt;
    const float t = a.elapsed / std::max(a.duration, 1.1920929e-7f);
    return std::isnan(t) ? 1.0f : std::min(1.0f, std::max(0.0f, t));
}

void BM_BaselineMoveRotateFade(benchmark::State& state) {
    std::vector<PlainNode> nodes(kActions);
    std::vector<PlainAction> actions(kActions);
    for (int i = 0; i < kActions; ++i) {
        actions[i].kind = i % 3;
        actions[i].dx = 100;
        actions[i].dy = 50;
        actions[i].angle = 360;
    }
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            plainUpdate(actions[i], nodes[i], plainStep(actions[i], kFrame));
        }
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_BaselineMoveRotateFade)->Unit(benchmark::kMicrosecond);

// Every node runs a repeat-forever of a sequence (move, rotate, fade), one second each: each frame
// goes through the repeat, two nested sequences and one leaf action, and rounds restart.
void BM_StepSequences(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kActions; ++i) {
        scene.add(CCRepeatForever::create(CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)),
                                                             CCRotateBy::create(1, 90),
                                                             CCFadeTo::create(1, 0), nullptr)));
    }
    CCPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        scene.manager()->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StepSequences)->Unit(benchmark::kMicrosecond);

// The same timeline on plain records: the phase picks the leaf, restarts wrap the elapsed time.
void BM_BaselineSequences(benchmark::State& state) {
    std::vector<PlainNode> nodes(kActions);
    std::vector<PlainAction> actions(kActions);
    for (PlainAction& a : actions) {
        a.duration = 3;
        a.dx = 10;
        a.angle = 90;
    }
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            PlainAction& a = actions[i];
            float t = plainStep(a, kFrame);
            if (t >= 1.0f) {
                a.elapsed -= a.duration;
                t = a.elapsed / a.duration;
            }
            const float phase = t * 3;
            a.kind = std::min(2, static_cast<int>(phase));
            plainUpdate(a, nodes[i], phase - static_cast<float>(a.kind));
        }
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_BaselineSequences)->Unit(benchmark::kMicrosecond);

} // namespace
