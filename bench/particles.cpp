// Frames of 10,000 live particles rendered headless (EGL + OpenGL ES 2.0 on llvmpipe) at 960 x 640: one
// self-drawing quad particle system, and the same system inside a particle batch node, each updated
// (gravity mode: velocity, radial and tangential acceleration, colour, size and spin) and drawn once per
// frame. Beside them the floor: a raw loop that moves the same number of points and writes their quads
// straight into one vertex buffer, drawn with one glDrawElements.
//
// Each run: 30 warm-up frames (the pool fills in the first), then 300 measured frames with a fixed dt;
// glFinish before every swap. One line per run: scenario=... N=... avg_frame_ms=... update_ms=...
// submit_ms=... (update: the particle step; submit: everything from the visit to the swap).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "bench/director_view.h"
#include "bench/raw_quads.h"
#include "ccTypes.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes/CCScene.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleExamples.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

using namespace engine;

namespace {

// Times three ways of animating and drawing one particle load: a plain loop over raw quads, a
// self-drawing system, and that system under a batch node. BM_ParticleFrames turns its argument
// into a Mode, makes one untimed pass per process, then calls runRawFloor or runEngine. Both take
// three clock readings per frame and add the two gaps to a Totals once the warm-up frames are
// past. report() divides those sums by kMeasuredFrames, prints the line and hands the whole time
// to the benchmark library, so a Totals that reaches it must cover exactly that many frames.
constexpr int kViewWidth = 960;
constexpr int kViewHeight = 640;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 300;
constexpr float kDt = 1.0f / 60.0f;
constexpr unsigned int kParticles = 10000;

// The values are the benchmark's argument, the ends of its DenseRange and the index into kinds, so
// they must stay consecutive and in the same order as those names.
enum Mode { kRawFloor = 0, kQuadSystem = 1, kBatchNode = 2 };

CCSDLView* view() {
    return benchDirectorView(kViewWidth, kViewHeight, "particle bench");
}

// A fountain that keeps every particle alive: 10,000 in flight, small and blended.
void configure(CCParticleSystemQuad* s) {
    s->setDuration(kCCParticleDurationInfinity);
    s->setEmitterMode(kCCParticleModeGravity);
    s->setGravity(ccp(0, -20));
    s->setSpeed(120);
    s->setSpeedVar(60);
    s->setAngle(90);
    s->setAngleVar(60);
    s->setRadialAccel(-5);
    s->setRadialAccelVar(5);
    s->setTangentialAccel(10);
    s->setTangentialAccelVar(10);
    s->setPosVar(ccp(400, 250));
    // In seconds: the 330 frames of a run simulate only 5.5 s, so a life of 1000 s keeps particles
    // from expiring in mid-run.
    s->setLife(1000);
    s->setStartSize(8);
    s->setStartSizeVar(4);
    s->setEndSize(2);
    s->setStartSpin(0);
    s->setStartSpinVar(180);
    s->setEndSpin(360);
    s->setStartColor(ccc4f(1, 0.6f, 0.2f, 1));
    s->setStartColorVar(ccc4f(0, 0.2f, 0.2f, 0));
    s->setEndColor(ccc4f(0.2f, 0.2f, 1, 0.2f));
    // At 1/60 s per step this rate allows about 166,667 births a frame, far above the 10,000
    // slots, so the first update can fill the pool.
    s->setEmissionRate(1.0e7f);
    // runEngine builds the batch node from this texture, so configure() has to run before the
    // batch is created.
    s->setTexture(ccParticleBuiltInTexture());
    s->setPosition(ccp(kViewWidth / 2, kViewHeight / 2));
}

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Totals {
    double update = 0;
    double submit = 0;
};

// Counters are averages per frame, while the iteration time is the whole measured run in seconds.
// With 1500 ms in total, for example, avg_frame_ms is 5 and SetIterationTime gets 1.5.
void report(benchmark::State& state, const char* kind, unsigned int live, const Totals& t) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    const double update = t.update / kMeasuredFrames;
    const double submit = t.submit / kMeasuredFrames;
    // LP_NUM_THREADS prints as "default" both when it is unset and when it is set but empty.
    std::printf("scenario=%s N=%u avg_frame_ms=%.3f update_ms=%.3f submit_ms=%.3f lp_threads=%s\n", kind,
                live, update + submit, update, submit, threads && *threads ? threads : "default");
    // Stdout is fully buffered when it goes to a pipe or file; the flush gets each line out as
    // soon as its run ends.
    std::fflush(stdout);
    state.counters["avg_frame_ms"] = update + submit;
    state.counters["update_ms"] = update;
    state.counters["submit_ms"] = submit;
    state.counters["live"] = live;
    state.SetIterationTime((t.update + t.submit) / 1000.0);
}

Totals runEngine(Mode mode, unsigned int* live) {
    CCSDLView* sdlView = view();
    // The fixed seed gives both engine modes the same rand() sequence.
    std::srand(12345);
    CCScene* scene = CCScene::create();
    // create() returns an autoreleased scene, so without this retain the pool pop below would
    // destroy it before the first frame.
    scene->retain();
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    system->initWithTotalParticles(kParticles);
    configure(system);
    if (mode == kBatchNode) {
        CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(system->getTexture(), kParticles);
        scene->addChild(batch);
        batch->addChild(system);
    } else {
        scene->addChild(system);
    }
    // Gives up the reference from new; from here the parent's reference keeps the system alive,
    // and the raw pointer is valid only as long as the scene is.
    system->release();
    // Drains the set-up's autoreleased objects now, outside the timed frames.
    CCPoolManager::sharedPoolManager()->pop();

    Totals totals;
    for (int frame = 0; frame < kWarmupFrames + kMeasuredFrames; ++frame) {
        const Clock::time_point t0 = Clock::now();
        // The step is called by hand because the scene is only visited here, not run by the
        // director, which lets the update be timed apart from the drawing.
        system->update(kDt);
        const Clock::time_point t1 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kmGLPushMatrix();
        scene->visit();
        kmGLPopMatrix();
        // Waits until the frame is really rendered, so that its cost falls into this submit time
        // and not into the next frame's update.
        glFinish();
        sdlView->swapBuffers();
        const Clock::time_point t2 = Clock::now();
        if (frame >= kWarmupFrames) {
            totals.update += ms(t0, t1);
            totals.submit += ms(t1, t2);
        }
    }
    *live = system->getParticleCount();
    scene->cleanup();
    scene->release();
    CCPoolManager::sharedPoolManager()->pop();
    return totals;
}

// Rotation is in degrees and spin in degrees per second.
struct Point {
    float x, y, vx, vy, size, rotation, spin;
};

// The floor: the same count of moving, spinning quads written by a plain loop into one vertex buffer and
// drawn once, through the same program, texture and blend function.
Totals runRawFloor(unsigned int* live, int warmup = kWarmupFrames, int measured = kMeasuredFrames) {
    CCSDLView* sdlView = view();
    CCTexture2D* texture = ccParticleBuiltInTexture();
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);

    // 10,000 quads use vertex indices up to 39,999, which fit in 16 bits and in the single block
    // that the index buffer covers.
    static_assert(kParticles <= kBenchQuadsPerDraw, "one draw reaches every particle");
    GLuint buffers[2];
    glGenBuffers(1, &buffers[0]);
    buffers[1] = benchQuadIndexBuffer();

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Point> points(kParticles);
    for (Point& p : points) {
        // Same spread as configure() asks for: x from 80 to 880, y from 70 to 570, size from 4 to
        // 12. Braces evaluate left to right, so the order of the random draws is fixed.
        p = Point{kViewWidth / 2 + 400 * unit(random),
                  kViewHeight / 2 + 250 * unit(random),
                  60 * unit(random),
                  120 + 60 * unit(random),
                  8 + 4 * unit(random),
                  180 * unit(random),
                  360 * unit(random)};
    }
    std::vector<ccV3F_C4B_T2F_Quad> quads(points.size());
    // The system's start colour in bytes: 0.6 x 255 = 153 and 0.2 x 255 = 51. It stays constant
    // here.
    const ccColor4B colour = {255, 153, 51, 255};
    const float kDegToRad = 0.017453292f;

    Totals totals;
    for (int frame = 0; frame < warmup + measured; ++frame) {
        const Clock::time_point t0 = Clock::now();
        for (size_t i = 0; i < points.size(); ++i) {
            Point& p = points[i];
            // Velocity changes before position, so each move already includes this frame's
            // gravity.
            p.vy -= 20 * kDt;
            p.x += p.vx * kDt;
            p.y += p.vy * kDt;
            p.rotation += p.spin * kDt;
            const float half = p.size / 2;
            const float c = std::cos(p.rotation * kDegToRad);
            // The negated angle makes positive rotation clockwise with y pointing up. At 90
            // degrees c = 0 and s = -1, so with half = 4 the bottom right corner (4, -4) lands at
            // (-4, -4).
            const float s = std::sin(-p.rotation * kDegToRad);
            ccV3F_C4B_T2F_Quad& q = quads[i];
            q.bl = {vertex3(-half * c + half * s + p.x, -half * s - half * c + p.y, 0), colour, tex2(0, 1)};
            q.br = {vertex3(half * c + half * s + p.x, half * s - half * c + p.y, 0), colour, tex2(1, 1)};
            q.tr = {vertex3(half * c - half * s + p.x, half * s + half * c + p.y, 0), colour, tex2(1, 0)};
            q.tl = {vertex3(-half * c - half * s + p.x, -half * s + half * c + p.y, 0), colour, tex2(0, 0)};
        }
        const Clock::time_point t1 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins();
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ccGLBindTexture2D(texture->getName());
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        // Respecifies the whole store each frame, so the driver need not wait for an earlier draw
        // that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(ccV3F_C4B_T2F_Quad)),
                     quads.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        const GLsizei stride = sizeof(ccV3F_C4B_T2F);
        // The pointers are byte offsets into the bound array buffer, so the bind above must come
        // first. Two components suffice: GL supplies z = 0, and the stride steps over the stored
        // z.
        glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, vertices)));
        // GL_TRUE scales bytes to 0..1, so 153 reaches the shader as 0.6.
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, colors)));
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, texCoords)));
        // Six indices per quad make 60,000, read from the start of the bound element buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        // With a buffer left bound, later code passing client memory pointers would have them
        // taken as offsets.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
        sdlView->swapBuffers();
        const Clock::time_point t2 = Clock::now();
        if (frame >= warmup) {
            totals.update += ms(t0, t1);
            totals.submit += ms(t1, t2);
        }
    }
    // Also frees the index buffer, which benchQuadIndexBuffer() leaves to its caller.
    glDeleteBuffers(2, buffers);
    *live = static_cast<unsigned int>(points.size());
    return totals;
}

void BM_ParticleFrames(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    static const char* const kinds[] = {"raw_floor", "quad_system", "batch_node"};
    // llvmpipe draws slowly through the whole first run of a process: one untimed pass first, so that the
    // first scenario measured is not penalised.
    static bool warmedUp = false;
    if (!warmedUp) {
        unsigned int ignored = 0;
        runRawFloor(&ignored, 120, 0);
        warmedUp = true;
    }
    for (auto _ : state) {
        unsigned int live = 0;
        const Totals totals = mode == kRawFloor ? runRawFloor(&live) : runEngine(mode, &live);
        report(state, kinds[mode], live, totals);
    }
}
// One iteration is already a full run of 330 frames, so the library must not repeat it to gain
// precision. Manual time makes it use the value from SetIterationTime, which leaves out set-up and
// warm-up frames.
BENCHMARK(BM_ParticleFrames)
    ->ArgNames({"mode"})
    ->DenseRange(kRawFloor, kBatchNode)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
