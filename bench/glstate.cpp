// The GL state cache beside the raw GL calls it saves, on the headless context (Mesa llvmpipe). Repeated
// values are what a frame of sprites mostly does; alternating values make every cached call reach GL.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace engine;

namespace {

// Times three kinds of GL state change (program, texture and blend function), once through the
// caching wrappers and once through raw calls. context() opens the headless view and makes two
// programs and two textures on first use, and later calls reuse them. It also invalidates the
// state cache each time, so a cached benchmark does not start from values that raw calls have
// since changed. The loops take their index from pick(), and the glFinish() after each loop is
// untimed and drains queued work before the next benchmark.
struct Context {
    GLuint programs[2] = {0, 0};
    GLuint textures[2] = {0, 0};

    Context() {
        CCSDLViewConfig config;
        config.width = 64;
        config.height = 64;
        config.headless = true;
        std::string error;
        if (!CCSDLView::create(config, &error)) {
            std::fprintf(stderr, "glstate: cannot open the headless context: %s\n", error.c_str());
            std::exit(1);
        }
        // Shaders and textures need a current GL context, so they are made after the view.
        CCShaderCache* cache = CCShaderCache::sharedShaderCache();
        programs[0] = cache->programForKey(kCCShader_PositionTextureColor)->getProgram();
        programs[1] = cache->programForKey(kCCShader_PositionColor)->getProgram();
        glGenTextures(2, textures);
        for (GLuint t : textures) {
            // These raw binds bypass the cache; context() invalidates it once the constructor has
            // run, so no stale binding stays remembered.
            glBindTexture(GL_TEXTURE_2D, t);
            unsigned char px[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        }
    }
};

Context& context() {
    static Context c;
    ccGLInvalidateStateCache();
    return c;
}

// Which value iteration i uses: always the first, or the two in turn.
inline int pick(benchmark::State& state, unsigned i) {
    // With argument 1, i = 0, 1, 2 gives 0, 1, 0; unsigned wraparound keeps the turn, as the
    // largest value is odd.
    return state.range(0) ? static_cast<int>(i & 1u) : 0;
}

void BM_UseProgram_Cache(benchmark::State& state) {
    Context& c = context();
    unsigned i = 0;
    for (auto _ : state) {
        ccGLUseProgram(c.programs[pick(state, i++)]);
    }
    glFinish();
}

void BM_UseProgram_Raw(benchmark::State& state) {
    Context& c = context();
    unsigned i = 0;
    for (auto _ : state) {
        glUseProgram(c.programs[pick(state, i++)]);
    }
    glFinish();
}

void BM_BindTexture2D_Cache(benchmark::State& state) {
    Context& c = context();
    unsigned i = 0;
    for (auto _ : state) {
        ccGLBindTexture2D(c.textures[pick(state, i++)]);
    }
    glFinish();
}

void BM_BindTexture2D_Raw(benchmark::State& state) {
    Context& c = context();
    unsigned i = 0;
    for (auto _ : state) {
        // Selecting the unit is part of each raw iteration, so the figure covers two GL calls.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, c.textures[pick(state, i++)]);
    }
    glFinish();
}

// The pairs differ only in the source factor, which is enough to make each alternating call a real
// change.
const GLenum kBlendPairs[2][2] = {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};

void BM_BlendFunc_Cache(benchmark::State& state) {
    context();
    unsigned i = 0;
    for (auto _ : state) {
        const GLenum* pair = kBlendPairs[pick(state, i++)];
        ccGLBlendFunc(pair[0], pair[1]);
    }
    glFinish();
}

void BM_BlendFunc_Raw(benchmark::State& state) {
    context();
    unsigned i = 0;
    for (auto _ : state) {
        const GLenum* pair = kBlendPairs[pick(state, i++)];
        glEnable(GL_BLEND);
        glBlendFunc(pair[0], pair[1]);
    }
    glFinish();
}

} // namespace

// Argument: 0 = the same value every call, 1 = two values in turn.
BENCHMARK(BM_UseProgram_Cache)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(BM_UseProgram_Raw)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(BM_BindTexture2D_Cache)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(BM_BindTexture2D_Raw)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(BM_BlendFunc_Cache)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(BM_BlendFunc_Raw)->ArgName("changing")->Arg(0)->Arg(1);
