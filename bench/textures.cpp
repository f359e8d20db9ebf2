// Texture upload and atlas drawing on the headless GL context (EGL + OpenGL ES 2.0), each beside its raw-GL
// baseline. Every iteration ends with glFinish, so the timing covers the GL work, not just its queuing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "ccTypes.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "platform/CCImage.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace engine;

namespace {

constexpr int kViewWidth = 320;
constexpr int kViewHeight = 480;
constexpr unsigned int kTextureSide = 1024;
// At four vertices a quad, 10,000 quads use vertex numbers up to 39,999, which fit the 16-bit
// indices of the raw baseline. Above 16,384 quads those indices would wrap.
constexpr unsigned int kQuads = 10000;

// The headless view of the platform layer, opened once for the whole program.
CCSDLView* view() {
    // Filled on the first call and kept until exit, so the one-time setup below is not repeated
    // for each benchmark.
    static std::unique_ptr<CCSDLView> holder;
    if (!holder) {
        // SDL picks its video driver when video starts, so this has to be set before the view is
        // created. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        CCSDLViewConfig config;
        config.width = kViewWidth;
        config.height = kViewHeight;
        config.headless = true;
        config.title = "texture bench";
        std::string error;
        holder.reset(CCSDLView::create(config, &error));
        if (!holder) {
            std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
            // No benchmark here can run without a context, so a failure ends the program instead
            // of skipping one case.
            std::abort();
        }
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        ccGLInvalidateStateCache();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        // One unit is one pixel with the origin at the lower left. The grid from makeQuads reaches
        // x = 299 and y = 399, so it lies wholly inside the 320 x 480 view.
        kmMat4OrthographicProjection(&ortho, 0, kViewWidth, 0, kViewHeight, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }
    holder->makeCurrent();
    return holder.get();
}

// A decoded 1024 x 1024 image with alpha (RGBA, 4 bytes a pixel).
class PatternImage : public CCImage {
public:
    // Fills the inherited image fields directly, so no file is read or decoded and the uploads
    // start from ready pixels.
    PatternImage() {
        m_nWidth = static_cast<unsigned short>(kTextureSide);
        m_nHeight = static_cast<unsigned short>(kTextureSide);
        m_nBitsPerComponent = 8;
        m_bHasAlpha = true;
        m_bPreMulti = true;
        const size_t n = static_cast<size_t>(kTextureSide) * kTextureSide * 4;
        m_pData = new unsigned char[n];
        for (size_t i = 0; i < n; ++i) {
            // A row is 4,096 bytes, so i >> 12 is the row number and shifts the pattern by one
            // from row to row. Byte 0 of row 0 is 0; byte 0 of row 1 is 4096 * 31 + 1, which is 1
            // after the cast.
            m_pData[i] = static_cast<unsigned char>(i * 31 + (i >> 12));
        }
    }
};

// Baseline: the same pixels straight into glTexImage2D.
void BM_RawTexImage2D_RGBA8888(benchmark::State& state) {
    // Called for its effect: the context must be current before the GL calls below.
    view();
    PatternImage* image = new PatternImage();
    for (auto _ : state) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // A row of 1024 * 4 = 4,096 bytes is a multiple of 8, so this alignment adds no padding
        // between rows.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->getData());
        glFinish();
        glDeleteTextures(1, &name);
    }
    // The loop bound and deleted textures behind the state cache's back. GL may hand out a deleted
    // name again, and a stale cache entry could then suppress a bind that is needed.
    ccGLInvalidateStateCache();
    image->release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextureSide * kTextureSide * 4);
}
BENCHMARK(BM_RawTexImage2D_RGBA8888)->Unit(benchmark::kMillisecond);

// Shared body of the two engine uploads. The pixel format is a global default of CCTexture2D, so
// it is set before the loop and put back afterwards, or later textures in the program would
// inherit it.
void uploadImage(benchmark::State& state, CCTexture2DPixelFormat format) {
    view();
    PatternImage* image = new PatternImage();
    const CCTexture2DPixelFormat saved = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(format);
    for (auto _ : state) {
        CCTexture2D* texture = new CCTexture2D();
        if (!texture->initWithImage(image)) {
            state.SkipWithError("initWithImage failed");
        }
        glFinish();
        // Released inside the loop, so the cost of dropping the texture is timed too, as
        // glDeleteTextures is in the baseline.
        texture->release();
    }
    CCTexture2D::setDefaultAlphaPixelFormat(saved);
    image->release();
    // Counts the source bytes, 4 per pixel, whatever the format. The RGBA4444 run therefore
    // reports its rate against the same 4,194,304 bytes per iteration as the others.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTextureSide * kTextureSide * 4);
}

// The source pixels already have this layout, which makes this the direct counterpart of the raw
// upload.
void BM_Texture2D_InitWithImage_RGBA8888(benchmark::State& state) {
    uploadImage(state, kCCTexture2DPixelFormat_RGBA8888);
}
BENCHMARK(BM_Texture2D_InitWithImage_RGBA8888)->Unit(benchmark::kMillisecond);

// Converts to 16-bit pixels on the CPU, then uploads half the bytes.
void BM_Texture2D_InitWithImage_RGBA4444(benchmark::State& state) {
    uploadImage(state, kCCTexture2DPixelFormat_RGBA4444);
}
BENCHMARK(BM_Texture2D_InitWithImage_RGBA4444)->Unit(benchmark::kMillisecond);

// Lays the quads out in rows of 100, each 2 x 3 units on a 3 x 4 pitch, so a gap of one unit keeps
// them apart. Quad 250 has x = 50 * 3 = 150 and y = 2 * 4 = 8, and covers 150 to 152 by 8 to 11.
std::vector<ccV3F_C4B_T2F_Quad> makeQuads() {
    std::vector<ccV3F_C4B_T2F_Quad> quads(kQuads);
    for (unsigned int i = 0; i < kQuads; ++i) {
        const float x = static_cast<float>(i % 100) * 3.0f;
        const float y = static_cast<float>(i / 100) * 4.0f;
        // Red takes the low byte of the index and green the next one, so no two quads share a
        // colour: quad 9,999 gets red 15 and green 39.
        const ccColor4B c = ccc4(static_cast<GLubyte>(i), static_cast<GLubyte>(i >> 8), 128, 255);
        quads[i].tl = {{x, y + 3, 0}, c, {0, 0}};
        quads[i].bl = {{x, y, 0}, c, {0, 1}};
        quads[i].tr = {{x + 2, y + 3, 0}, c, {1, 0}};
        quads[i].br = {{x + 2, y, 0}, c, {1, 1}};
    }
    return quads;
}

// A single white texel, so the texture coordinates make no difference to the sampled colour. The
// caller owns the returned reference and must release it.
CCTexture2D* whiteTexture() {
    const unsigned char white[4] = {255, 255, 255, 255};
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    return texture;
}

// Uniform calls act on the program in use, so use() comes first. The matrices are those set up by
// view(), which must have run before this.
CCGLProgram* useAtlasProgram() {
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    return program;
}

// Every quad rewritten through the atlas, then one upload of the used quads and one indexed draw.
void BM_TextureAtlas_UpdateAndDraw10000(benchmark::State& state) {
    view();
    CCTexture2D* texture = whiteTexture();
    CCTextureAtlas* atlas = new CCTextureAtlas();
    // The capacity equals the number of quads updated below, so the last index, 9,999, still fits.
    atlas->initWithTexture(texture, kQuads);
    // Built before the loop, so the timing covers handing the quads to the atlas but not computing
    // them.
    std::vector<ccV3F_C4B_T2F_Quad> quads = makeQuads();
    useAtlasProgram();
    for (auto _ : state) {
        for (unsigned int i = 0; i < kQuads; ++i) {
            atlas->updateQuad(&quads[i], i);
        }
        atlas->drawQuads();
        glFinish();
    }
    atlas->release();
    texture->release();
    // An item is one quad here and in the raw baseline, so the two rates compare directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQuads);
}
BENCHMARK(BM_TextureAtlas_UpdateAndDraw10000)->Unit(benchmark::kMillisecond);

// Baseline: the same vertices with glBufferData into a buffer of our own and one glDrawElements.
void BM_RawBufferDataAndDrawElements10000(benchmark::State& state) {
    view();
    CCTexture2D* texture = whiteTexture();
    std::vector<ccV3F_C4B_T2F_Quad> quads = makeQuads();
    std::vector<GLushort> indices(kQuads * 6);
    for (unsigned int i = 0; i < kQuads; ++i) {
        const GLushort b = static_cast<GLushort>(i * 4);
        // Two triangles that share the edge between b + 1 and b + 2. For quad 2, b is 8 and the
        // indices are 8, 9, 10 and 11, 10, 9.
        const GLushort pattern[6] = {b,
                                     static_cast<GLushort>(b + 1),
                                     static_cast<GLushort>(b + 2),
                                     static_cast<GLushort>(b + 3),
                                     static_cast<GLushort>(b + 2),
                                     static_cast<GLushort>(b + 1)};
        std::copy(pattern, pattern + 6, indices.begin() + i * 6);
    }
    useAtlasProgram();
    // Vertex array object 0 from here on: the index buffer binding below belongs to it.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    // The indices do not change between frames, so they are uploaded once, outside the timed loop.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    // Bound through the state cache, so the cache still matches GL afterwards and needs no
    // invalidation here.
    ccGLBindTexture2D(texture->getName());
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    for (auto _ : state) {
        // Must precede the pointer calls: each one records the buffer bound at that moment, and
        // its last argument is an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(quads[0])), quads.data(),
                     GL_DYNAMIC_DRAW);
        glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(0));
        // The offsets follow the vertex layout: three position floats take 12 bytes, the four
        // colour bytes end at 16, and the texture coordinates start there. GL_TRUE scales colour
        // bytes to the range 0 to 1, so 255 arrives as 1.0.
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(12));
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(16));
        // With an index buffer bound, the null pointer means offset 0 in it. The 60,000 indices
        // make 20,000 triangles.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kQuads * 6), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    texture->release();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQuads);
}
BENCHMARK(BM_RawBufferDataAndDrawElements10000)->Unit(benchmark::kMillisecond);

} // namespace
