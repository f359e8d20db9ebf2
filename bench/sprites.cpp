// Frames of moving, rotated, alpha-blended sprites rendered headless (EGL + OpenGL ES 2.0 on llvmpipe) at
// 960 x 640: N sprites in one batch node, and the same N as plain children of a layer (drawn in runs as the
// engine draws them, and each sprite on its own), 32 x 32 and 1 x 1 pixels (the latter isolates triangle
// set-up from fill). Beside them the floor: a raw loop that writes the same quads into one vertex buffer and
// draws them with one glDrawElements per 16384 quads. After the report, each engine scenario's frame time
// over the floor's.
//
// Each run: 30 warm-up frames, then 300 measured frames with a fixed dt; glFinish before every swap. One line
// per run: scenario=... N=... avg_frame_ms=... update_ms=... submit_ms=... (update: moving the sprites;
// submit: everything from the visit to the swap, GL work included; visit_ms: its CPU part before glFinish).
// Run it once with LP_NUM_THREADS=2 and once with llvmpipe's default thread count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "bench/director_view.h"
#include "bench/ratios.h"
#include "bench/raw_quads.h"
#include "ccTypes.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes/CCLayer.h"
#include "layers_scenes/CCScene.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace engine;

namespace {

constexpr int kViewWidth = 960;
constexpr int kViewHeight = 640;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 300;
constexpr float kDt = 1.0f / 60.0f;

// Plain children are drawn in runs as the engine draws them, or each sprite on its own as before runs.
enum Mode { kRawFloor = 0, kBatchNode = 1, kLayerChildren = 2, kLayerChildrenEachOnItsOwn = 3 };

// The headless view of the platform layer and a director drawing through it, opened once.
CCSDLView* view() {
    return benchDirectorView(kViewWidth, kViewHeight, "sprite bench");
}

// A 32 x 32 soft disc, premultiplied, so that every sprite blends.
class DiscImage : public CCImage {
public:
    DiscImage() {
        m_nWidth = 32;
        m_nHeight = 32;
        m_nBitsPerComponent = 8;
        m_bHasAlpha = true;
        m_bPreMulti = true;
        m_pData = new unsigned char[32 * 32 * 4];
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float d = std::sqrt((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)) / 16.0f;
                const float a = d >= 1.0f ? 0.0f : 1.0f - d * d;
                unsigned char* p = m_pData + (y * 32 + x) * 4;
                p[0] = static_cast<unsigned char>(255 * a * (x / 31.0f));
                p[1] = static_cast<unsigned char>(255 * a * (y / 31.0f));
                p[2] = static_cast<unsigned char>(255 * a * 0.5f);
                p[3] = static_cast<unsigned char>(255 * a);
            }
        }
    }
};

CCTexture2D* discTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey("bench_disc")) {
        return texture;
    }
    DiscImage* image = new DiscImage();
    CCTexture2D* texture = cache->addUIImage(image, "bench_disc");
    image->release();
    return texture;
}

// Position, velocity, rotation and spin of one sprite, moved with a fixed dt and bounced off the edges.
struct Mover {
    float x, y, vx, vy, rotation, spin;

    void step() {
        x += vx * kDt;
        y += vy * kDt;
        if (x < 0 || x > kViewWidth) {
            vx = -vx;
        }
        if (y < 0 || y > kViewHeight) {
            vy = -vy;
        }
        rotation += spin * kDt;
    }
};

std::vector<Mover> makeMovers(int n) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> across(0.0f, kViewWidth);
    std::uniform_real_distribution<float> up(0.0f, kViewHeight);
    std::uniform_real_distribution<float> speed(-120.0f, 120.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::vector<Mover> movers(static_cast<size_t>(n));
    for (Mover& m : movers) {
        m = Mover{across(random), up(random), speed(random), speed(random), angle(random), speed(random)};
    }
    return movers;
}

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Totals {
    double update = 0;
    double visit = 0;
    double submit = 0;
};

void report(benchmark::State& state, const char* kind, int pixels, int n, const Totals& t) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    const double update = t.update / kMeasuredFrames;
    const double submit = t.submit / kMeasuredFrames;
    std::printf("scenario=%s_%dpx N=%d avg_frame_ms=%.3f update_ms=%.3f submit_ms=%.3f visit_ms=%.3f "
                "lp_threads=%s\n",
                kind, pixels, n, update + submit, update, submit, t.visit / kMeasuredFrames,
                threads && *threads ? threads : "default");
    std::fflush(stdout);
    state.counters["avg_frame_ms"] = update + submit;
    state.counters["update_ms"] = update;
    state.counters["submit_ms"] = submit;
    state.SetIterationTime((t.update + t.submit) / 1000.0);
}

// The engine: N sprites in a batch node or as plain children of a layer, under a scene.
Totals runEngine(Mode mode, int n, int pixels) {
    CCSDLView* sdlView = view();
    CCTexture2D* texture = discTexture();
    const CCRect rect = pixels == 1 ? CCRect(16, 16, 1, 1) : CCRect(0, 0, 32, 32);

    CCScene* scene = CCScene::create();
    scene->retain();
    CCNode* parent = mode == kBatchNode
                         ? static_cast<CCNode*>(CCSpriteBatchNode::createWithTexture(texture, n))
                         : static_cast<CCNode*>(CCLayer::create());
    scene->addChild(parent);
    std::vector<Mover> movers = makeMovers(n);
    std::vector<CCSprite*> sprites;
    sprites.reserve(movers.size());
    for (const Mover& m : movers) {
        CCSprite* sprite = CCSprite::createWithTexture(texture, rect);
        sprite->setPosition(ccp(m.x, m.y));
        sprite->setRotation(m.rotation);
        parent->addChild(sprite);
        sprites.push_back(sprite);
    }
    CCPoolManager::sharedPoolManager()->pop();

    CCSpriteDrawBatch::setEnabled(mode != kLayerChildrenEachOnItsOwn);
    Totals totals;
    for (int frame = 0; frame < kWarmupFrames + kMeasuredFrames; ++frame) {
        const Clock::time_point t0 = Clock::now();
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i].step();
            sprites[i]->setPosition(ccp(movers[i].x, movers[i].y));
            sprites[i]->setRotation(movers[i].rotation);
        }
        const Clock::time_point t1 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kmGLPushMatrix();
        scene->visit();
        kmGLPopMatrix();
        const Clock::time_point t2 = Clock::now();
        glFinish();
        sdlView->swapBuffers();
        const Clock::time_point t3 = Clock::now();
        if (frame >= kWarmupFrames) {
            totals.update += ms(t0, t1);
            totals.visit += ms(t1, t2);
            totals.submit += ms(t1, t3);
        }
    }
    CCSpriteDrawBatch::setEnabled(true);
    scene->release();
    CCPoolManager::sharedPoolManager()->pop();
    return totals;
}

// The floor: the same moving, rotated quads written by a plain loop into one vertex buffer, drawn with one
// glDrawElements per 16384 quads through the same program, texture and blend function. The warm-up and
// measured frame counts can be changed for the process warm-up.
Totals runRawFloor(int n, int pixels, int warmup = kWarmupFrames, int measured = kMeasuredFrames) {
    CCSDLView* sdlView = view();
    CCTexture2D* texture = discTexture();
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    const float size = static_cast<float>(pixels);
    const float u0 = pixels == 1 ? 16 / 32.0f : 0.0f;
    const float u1 = pixels == 1 ? 17 / 32.0f : 1.0f;

    GLuint buffers[2];
    glGenBuffers(1, &buffers[0]);
    buffers[1] = benchQuadIndexBuffer();

    std::vector<Mover> movers = makeMovers(n);
    std::vector<ccV3F_C4B_T2F_Quad> quads(movers.size());
    const ccColor4B white = {255, 255, 255, 255};
    const float half = size / 2;
    const float kDegToRad = 3.14159265358979f / 180.0f;

    Totals totals;
    for (int frame = 0; frame < warmup + measured; ++frame) {
        const Clock::time_point t0 = Clock::now();
        for (Mover& m : movers) {
            m.step();
        }
        const Clock::time_point t1 = Clock::now();
        for (size_t i = 0; i < movers.size(); ++i) {
            const Mover& m = movers[i];
            // Clockwise on screen, about the quad's centre.
            const float c = std::cos(-m.rotation * kDegToRad);
            const float s = std::sin(-m.rotation * kDegToRad);
            auto corner = [&](float dx, float dy) {
                return vertex3(m.x + c * dx - s * dy, m.y + s * dx + c * dy, 0);
            };
            ccV3F_C4B_T2F_Quad& q = quads[i];
            q.bl = {corner(-half, -half), white, tex2(u0, u1)};
            q.br = {corner(half, -half), white, tex2(u1, u1)};
            q.tl = {corner(-half, half), white, tex2(u0, u0)};
            q.tr = {corner(half, half), white, tex2(u1, u0)};
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins();
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ccGLBindTexture2D(texture->getName());
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(ccV3F_C4B_T2F_Quad)),
                     quads.data(), GL_STREAM_DRAW);
        benchDrawQuadBlocks(buffers[0], buffers[1], quads.size());
        const Clock::time_point t2 = Clock::now();
        glFinish();
        sdlView->swapBuffers();
        const Clock::time_point t3 = Clock::now();
        if (frame >= warmup) {
            totals.update += ms(t0, t1);
            totals.visit += ms(t1, t2);
            totals.submit += ms(t1, t3);
        }
    }
    glDeleteBuffers(2, buffers);
    return totals;
}

// Args: mode, sprite size in pixels, N; the mode varies fastest, so each raw floor runs right before the
// engine scenarios of the same size and count.
void BM_SpriteFrames(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    const int pixels = static_cast<int>(state.range(1));
    const int n = static_cast<int>(state.range(2));
    static const char* const kinds[] = {"raw_floor", "batch_node", "layer_children", "layer_children_each"};
    // llvmpipe draws slowly through the whole first run of a process (well past any per-run warm-up): one
    // untimed pass first, so that the first scenario measured is not penalised.
    static bool warmedUp = false;
    if (!warmedUp) {
        runRawFloor(50000, 32, 60, 0);
        warmedUp = true;
    }
    for (auto _ : state) {
        const Totals totals = mode == kRawFloor ? runRawFloor(n, pixels) : runEngine(mode, n, pixels);
        report(state, kinds[mode], pixels, n, totals);
    }
}
BENCHMARK(BM_SpriteFrames)
    ->ArgNames({"mode", "px", "N"})
    ->ArgsProduct({{kRawFloor, kBatchNode, kLayerChildren, kLayerChildrenEachOnItsOwn},
                   {32, 1},
                   {1000, 10000, 50000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

#define WM_SPRITE_RATIO(label, mode, px, n)                                                                  \
    bench::Ratio {                                                                                           \
        label, "BM_SpriteFrames/mode:" #mode "/px:" #px "/N:" #n, "BM_SpriteFrames/mode:0/px:" #px "/N:" #n, \
            bench::Ratio::kRealTime                                                                          \
    }

// Each engine scenario against the raw floor of the same size and count (frame time: update and submit).
WM_BENCHMARK_MAIN_WITH_RATIOS(WM_SPRITE_RATIO("10k 32-px sprites, plain children / raw floor", 2, 32, 10000),
                              WM_SPRITE_RATIO("10k 1-px sprites, plain children / raw floor", 2, 1, 10000),
                              WM_SPRITE_RATIO("10k 32-px, children each on its own / raw floor", 3, 32,
                                              10000),
                              WM_SPRITE_RATIO("10k 1-px, children each on its own / raw floor", 3, 1, 10000),
                              WM_SPRITE_RATIO("10k 32-px sprites, batch node / raw floor", 1, 32, 10000),
                              WM_SPRITE_RATIO("10k 1-px sprites, batch node / raw floor", 1, 1, 10000),
                              WM_SPRITE_RATIO("1k 32-px sprites, plain children / raw floor", 2, 32, 1000),
                              WM_SPRITE_RATIO("1k 1-px sprites, plain children / raw floor", 2, 1, 1000),
                              WM_SPRITE_RATIO("50k 32-px sprites, plain children / raw floor", 2, 32, 50000),
                              WM_SPRITE_RATIO("50k 1-px sprites, plain children / raw floor", 2, 1, 50000))
