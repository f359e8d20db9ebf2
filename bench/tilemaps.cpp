// Frames of a 256 x 256 orthogonal TMX layer of 32 x 32 tiles (65,536 quads) rendered headless (EGL +
// OpenGL ES 2.0 on llvmpipe) at 960 x 640, with 1,000 tiles changed per frame through setTileGID. Beside
// it the floor: the same quads prepared once in one vertex buffer, the same 1,000 cells rewritten in
// place (one glBufferSubData per changed quad) and drawn with one glDrawElements per 16384 quads.
//
// Each benchmark iteration is one frame: the tile changes, the draw, glFinish and the swap. Both share the
// map text, the tile image and the sequence of changed cells; every change gives its cell the next of the
// four tile ids, so no change is a no-op. After the run one line: tile_layer_ms=... floor_ms=... ratio=...

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <ftw.h>
#include <sys/stat.h>

#include "CCDirector.h"
#include "bench/director_view.h"
#include "bench/raw_quads.h"
#include "ccTypes.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes/CCScene.h"
#include "platform/CCImage.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace engine;

namespace {

constexpr int kViewWidth = 960;
constexpr int kViewHeight = 640;
constexpr int kCells = 256;
constexpr int kTile = 32;
constexpr unsigned int kTileIds = 4;
constexpr int kChangesPerFrame = 1000;
constexpr int kChangeFrames = 64;
constexpr int kWarmupFrames = 10;

CCSDLView* view() {
    return benchDirectorView(kViewWidth, kViewHeight, "tile map bench");
}

// A temporary folder holding the tile image: four opaque 32 x 32 tiles in a 64 x 64 picture, removed at exit.
const std::string& folder() {
    static std::string path;
    if (!path.empty())
        return path;
    char pattern[] = "/tmp/wm-tilemap-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    path = pattern;
    std::atexit([] {
        nftw(
            path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
            FTW_DEPTH | FTW_PHYS);
    });
    const int size = 2 * kTile;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int id = (x / kTile) + 2 * (y / kTile);
            unsigned char* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<unsigned char>(id & 1 ? 200 : 40 + x);
            p[1] = static_cast<unsigned char>(id & 2 ? 180 : 60 + y);
            p[2] = static_cast<unsigned char>(id == 3 ? 220 : 90);
            p[3] = 255;
        }
    }
    CCImage image;
    if (!image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, size,
                                 size, 8) ||
        !image.saveToFile((path + "/tiles.png").c_str(), false)) {
        std::fprintf(stderr, "cannot write the tile image\n");
        std::abort();
    }
    return path;
}

// The cells' starting tile ids, row by row from the top row.
std::vector<unsigned int> startingCells() {
    std::vector<unsigned int> cells(static_cast<size_t>(kCells) * kCells);
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x)
            cells[static_cast<size_t>(y) * kCells + x] =
                static_cast<unsigned int>((x * 7 + y * 3) % kTileIds) + 1;
    }
    return cells;
}

// The map text: one tileset and one CSV layer.
std::string mapText(const std::vector<unsigned int>& cells) {
    const std::string n = std::to_string(kCells);
    const std::string t = std::to_string(kTile);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
        "width=\"" +
        n + "\" height=\"" + n + "\" tilewidth=\"" + t + "\" tileheight=\"" + t +
        "\">\n<tileset name=\"ground\" firstgid=\"1\" tilewidth=\"" + t + "\" tileheight=\"" + t +
        "\"><image source=\"tiles.png\"/></tileset>\n<layer name=\"ground\" width=\"" + n + "\" height=\"" +
        n + "\"><data encoding=\"csv\">\n";
    for (size_t i = 0; i < cells.size(); ++i) {
        text += std::to_string(cells[i]);
        text += i + 1 < cells.size() ? "," : "\n";
    }
    return text + "</data></layer>\n</map>\n";
}

// The cells changed frame after frame (x + y * width), the same for the layer and the floor.
const std::vector<unsigned int>& changedCells() {
    static std::vector<unsigned int> cells;
    if (cells.empty()) {
        std::mt19937 random(12345);
        std::uniform_int_distribution<unsigned int> cell(0, kCells * kCells - 1);
        cells.resize(static_cast<size_t>(kChangeFrames) * kChangesPerFrame);
        for (unsigned int& c : cells)
            c = cell(random);
    }
    return cells;
}

// The caller's own record of the map: each change gives the cell the next tile id.
struct Changes {
    std::vector<unsigned int> cells = startingCells();
    size_t frame = 0;

    template <typename Apply> void nextFrame(Apply apply) {
        const unsigned int* z = &changedCells()[(frame++ % kChangeFrames) * kChangesPerFrame];
        for (int i = 0; i < kChangesPerFrame; ++i) {
            unsigned int& gid = cells[z[i]];
            gid = gid % kTileIds + 1;
            apply(z[i] % kCells, z[i] / kCells, gid);
        }
    }
};

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Last figures per frame of each, for the closing ratio line.
double g_layerMs = 0;
double g_floorMs = 0;

void printRatio() {
    if (g_layerMs > 0 && g_floorMs > 0) {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("tile_layer_ms=%.3f floor_ms=%.3f ratio=%.2f lp_threads=%s\n", g_layerMs, g_floorMs,
                    g_layerMs / g_floorMs, threads && *threads ? threads : "default");
    }
}

void printRatioAtExit() {
    static const bool registered = std::atexit(printRatio) == 0;
    (void)registered;
}

// Frames until the state is done, after a few untimed ones: the changes, the draw, glFinish and the swap;
// then the change and frame times per frame as counters, the frame time also into figure.
template <typename Change, typename Draw>
void runFrames(benchmark::State& state, Changes& changes, Change change, Draw draw, double* figure) {
    CCSDLView* sdlView = view();
    double changeMs = 0, frameMs = 0;
    auto frame = [&]() {
        const Clock::time_point t0 = Clock::now();
        changes.nextFrame(change);
        const Clock::time_point t1 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        glFinish();
        sdlView->swapBuffers();
        const Clock::time_point t2 = Clock::now();
        changeMs += ms(t0, t1);
        frameMs += ms(t0, t2);
    };
    for (int i = 0; i < kWarmupFrames; ++i)
        frame();
    changeMs = frameMs = 0;
    for (auto _ : state)
        frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["change_ms"] = changeMs / frames;
    state.counters["frame_ms"] = frameMs / frames;
    *figure = frameMs / frames;
    printRatioAtExit();
}

// The floor: quads written by a plain loop, prepared once, patched in place.
ccV3F_C4B_T2F_Quad tileQuad(unsigned int x, unsigned int y, unsigned int gid) {
    const float px = static_cast<float>(x * kTile);
    const float py = static_cast<float>((kCells - 1 - y) * kTile);
    const float u0 = static_cast<float>((gid - 1) % 2) * 0.5f;
    const float v0 = static_cast<float>((gid - 1) / 2) * 0.5f;
    const float u1 = u0 + 0.5f;
    const float v1 = v0 + 0.5f;
    const ccColor4B white = {255, 255, 255, 255};
    ccV3F_C4B_T2F_Quad q;
    q.bl = {vertex3(px, py, 0), white, tex2(u0, v1)};
    q.br = {vertex3(px + kTile, py, 0), white, tex2(u1, v1)};
    q.tl = {vertex3(px, py + kTile, 0), white, tex2(u0, v0)};
    q.tr = {vertex3(px + kTile, py + kTile, 0), white, tex2(u1, v0)};
    return q;
}

void BM_Baseline_PreparedQuads(benchmark::State& state) {
    view();
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage((folder() + "/tiles.png").c_str());
    if (!texture) {
        state.SkipWithError("no tile image");
        return;
    }
    texture->setAliasTexParameters();
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);

    Changes changes;
    std::vector<ccV3F_C4B_T2F_Quad> quads(changes.cells.size());
    for (size_t z = 0; z < quads.size(); ++z)
        quads[z] = tileQuad(z % kCells, z / kCells, changes.cells[z]);
    GLuint buffers[2];
    glGenBuffers(1, &buffers[0]);
    buffers[1] = benchQuadIndexBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(ccV3F_C4B_T2F_Quad)),
                 quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    runFrames(
        state, changes,
        [&](unsigned int x, unsigned int y, unsigned int gid) {
            const ccV3F_C4B_T2F_Quad q = tileQuad(x, y, gid);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>((x + y * kCells) * sizeof q), sizeof q,
                            &q);
        },
        [&]() {
            program->use();
            program->setUniformsForBuiltins();
            ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            ccGLBindTexture2D(texture->getName());
            ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
            benchDrawQuadBlocks(buffers[0], buffers[1], quads.size());
        },
        &g_floorMs);
    glDeleteBuffers(2, buffers);
}
BENCHMARK(BM_Baseline_PreparedQuads)->UseRealTime()->Unit(benchmark::kMillisecond);

// The engine: the map read from its text, its layer under a scene, tiles changed through setTileGID.
void BM_TMXLayer_SetTileGID(benchmark::State& state) {
    view();
    Changes changes;
    CCScene* scene = CCScene::create();
    scene->retain();
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(mapText(changes.cells).c_str(), folder().c_str());
    CCTMXLayer* layer = map ? map->layerNamed("ground") : nullptr;
    if (!layer || layer->getTextureAtlas()->getTotalQuads() != changes.cells.size()) {
        scene->release();
        CCPoolManager::sharedPoolManager()->pop();
        state.SkipWithError("the map did not load");
        return;
    }
    scene->addChild(map);
    CCPoolManager::sharedPoolManager()->pop();

    runFrames(
        state, changes,
        [&](unsigned int x, unsigned int y, unsigned int gid) {
            layer->setTileGID(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)));
        },
        [&]() {
            kmGLPushMatrix();
            scene->visit();
            kmGLPopMatrix();
        },
        &g_layerMs);

    // The layer holds what the frames asked for.
    for (size_t z = 0; z < changes.cells.size(); ++z) {
        const CCPoint cell(static_cast<float>(z % kCells), static_cast<float>(z / kCells));
        if (layer->tileGIDAt(cell) != changes.cells[z]) {
            state.SkipWithError("the layer lost a tile change");
            break;
        }
    }
    scene->cleanup();
    scene->release();
    CCPoolManager::sharedPoolManager()->pop();
    if (g_floorMs > 0)
        state.counters["x_floor"] = g_layerMs / g_floorMs;
}
BENCHMARK(BM_TMXLayer_SetTileGID)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace