// Changing the text of a 100-character label, per call: the bitmap-font label (glyph sprites re-laid out,
// with line breaking and alignment) beside the character-map label (one quad per byte, the cheapest label),
// and the system-font label (render and upload a new texture) beside rendering the same text bitmap alone.
// Runs on the headless GL context (EGL + OpenGL ES 2.0); texture work ends with glFinish.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <ftw.h>
#include <unistd.h>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/image_support/CCImageDecoders.h"
#include "platform/linux/CCSDLView.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccFPSImages.h"

using namespace engine;

namespace {

// Measures how long a label, or a bare text bitmap, takes to switch between two different
// 100-character strings. Each benchmark calls setUp() first: its first call opens the view, makes
// a temporary resource folder and has writeFont() draw a bitmap font into it, while later calls
// only make the context current again. The labels then find bench.fnt and digits.png by bare name
// through that resource folder. Strings are built before the timed loop, so only the change of
// text is measured.
constexpr const char* kFont = "DejaVu Sans";
constexpr float kFontSize = 20.0f;
// Has to contain each character that text() can produce, or the bitmap font would have no cell for
// it.
const std::string kGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,";

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    std::fclose(f);
}

// A bitmap font drawn from the system font: one cell per character of kGlyphs on a 512 x 512 page.
void writeFont(const std::string& folder) {
    const unsigned int side = 512;
    std::vector<unsigned char> page(side * side * 4, 0);
    std::string fnt = "info face=\"bench\" size=20 padding=0,0,0,0 spacing=1,1\n";
    std::string chars;
    unsigned int x = 0, y = 0, rowHeight = 0, lineHeight = 0;
    for (char ch : kGlyphs) {
        const char text[2] = {ch, 0};
        CCImage* image = new CCImage();
        if (image->initWithString(text, 0, 0, CCImage::kAlignTopLeft, kFont, kFontSize)) {
            const unsigned int w = image->getWidth(), h = image->getHeight();
            // A cell that would pass the right edge opens a new row: at x = 500 a 14-pixel glyph
            // would end at 514, so it goes to x = 0 below the tallest cell of the finished row.
            // The extra pixel keeps neighbouring cells apart.
            if (x + w > side) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            for (unsigned int j = 0; j < h && y + j < side; ++j)
                for (unsigned int i = 0; i < w; ++i) {
                    unsigned char* p = &page[((y + j) * side + x + i) * 4];
                    // Colour is plain white and the glyph's shape comes only from the alpha byte,
                    // the fourth of each RGBA pixel.
                    p[0] = p[1] = p[2] = 255;
                    p[3] = image->getData()[(j * w + i) * 4 + 3];
                }
            char line[160];
            std::snprintf(
                line, sizeof line,
                "char id=%d x=%u y=%u width=%u height=%u xoffset=0 yoffset=0 xadvance=%u page=0 chnl=15\n",
                static_cast<unsigned char>(ch), x, y, w, h, w);
            chars += line;
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
            lineHeight = std::max(lineHeight, h);
        }
        image->release();
    }
    // lineHeight is known only once all glyphs are measured, so the char lines are gathered
    // separately and appended after this header. Unlike rowHeight, it is not reset when a new row
    // starts.
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=16 scaleW=512 scaleH=512 pages=1\n";
    fnt += "page id=0 file=\"bench.png\"\n";
    fnt += chars;
    // The ids are character codes: A then V moves 2 pixels closer, T then o 1 pixel. Both pairs
    // occur in the words AVATAR and Tower, so the benchmark text uses the kerning.
    fnt += "kerning first=65 second=86 amount=-2\nkerning first=84 second=111 amount=-1\n";
    std::vector<unsigned char> png;
    image::encodePNG(page.data(), side, side, 4, &png);
    writeFile(folder + "bench.png", std::string(png.begin(), png.end()));
    writeFile(folder + "bench.fnt", fnt);
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    writeFile(folder + "digits.png",
              std::string(reinterpret_cast<const char*>(cc_fps_images_png), ccFpsImagesLength));
}

// The headless view and a resource folder with the fonts, made once for the whole program.
void setUp() {
    static std::unique_ptr<CCSDLView> view;
    if (view) {
        view->makeCurrent();
        return;
    }
    // Must come before the view is created, since SDL reads the variable when its video system
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CCSDLViewConfig config;
    config.width = 320;
    config.height = 480;
    config.headless = true;
    config.title = "label bench";
    std::string error;
    view.reset(CCSDLView::create(config, &error));
    if (!view) {
        std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
        std::abort();
    }
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    ccGLInvalidateStateCache();

    static std::string folder;
    char pattern[] = "/tmp/wm-label-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::abort();
    }
    folder = std::string(pattern) + "/";
    // atexit takes a plain function, so the lambda captures nothing and reaches folder through its
    // static storage. Handlers and static destructors run in reverse order, and folder was
    // constructed first, so it still exists when this runs.
    std::atexit([] {
        nftw(
            folder.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
            8, FTW_DEPTH | FTW_PHYS);
    });
    CCFileUtils::purgeFileUtils();
    CCFileUtilsLinux::setResourceDirectory(folder);
    writeFont(folder);
}

// Two different 100-character texts, so that every call changes the label.
std::string text(char variant) {
    std::string out;
    const std::string words[] = {"Wildmarch", "label", "bench", "glyph", "Tower", "AVATAR", "quest", "42"};
    // The two variants walk the same eight words from different starting points, so the strings
    // differ from the first character.
    size_t i = variant == 'a' ? 0 : 3;
    while (out.size() < 100) {
        if (!out.empty())
            out += ' ';
        out += words[i++ % 8];
    }
    // Sixteen words with their spaces make 99 characters in either variant, so a seventeenth is
    // added and cut: variant a keeps only its leading space.
    out.resize(100);
    return out;
}

void BM_LabelBMFont_SetString(benchmark::State& state) {
    setUp();
    CCLabelBMFont* label =
        CCLabelBMFont::create("", "bench.fnt", static_cast<float>(state.range(0)), kCCTextAlignmentCenter);
    if (!label) {
        state.SkipWithError("no bitmap font");
        return;
    }
    // Holds the label for the whole loop; the release() at the end balances it.
    label->retain();
    const std::string texts[2] = {text('a'), text('b')};
    size_t n = 0;
    for (auto _ : state) {
        // The index alternates 0, 1, 0, so no call sets the text the label already has.
        label->setString(texts[n++ & 1].c_str());
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
    label->release();
}
// Width 0: one line, no breaking; width 200: broken into lines and centred.
BENCHMARK(BM_LabelBMFont_SetString)->Arg(0)->Arg(200);

void BM_Baseline_LabelAtlas_SetString(benchmark::State& state) {
    setUp();
    CCLabelAtlas* label = CCLabelAtlas::create("", "digits.png", 12, 32, ' ');
    if (!label) {
        state.SkipWithError("no character map");
        return;
    }
    label->retain();
    const std::string texts[2] = {text('a'), text('b')};
    size_t n = 0;
    for (auto _ : state) {
        label->setString(texts[n++ & 1].c_str());
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
    label->release();
}
BENCHMARK(BM_Baseline_LabelAtlas_SetString);

void BM_LabelTTF_SetString(benchmark::State& state) {
    setUp();
    // The 300-wide box, font and size match those of the bitmap baseline below; change them
    // together, or the two times no longer compare.
    CCLabelTTF* label = CCLabelTTF::create("", kFont, kFontSize, CCSize(300, 0), kCCTextAlignmentLeft);
    label->retain();
    const std::string texts[2] = {text('a'), text('b')};
    size_t n = 0;
    for (auto _ : state) {
        label->setString(texts[n++ & 1].c_str());
        // Inside the loop, so each iteration waits until GL has finished the texture work instead
        // of only queueing it.
        glFinish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
    label->release();
}
BENCHMARK(BM_LabelTTF_SetString)->Unit(benchmark::kMicrosecond);

// The text bitmap alone, as the label's texture is made from it (no texture, no upload).
void BM_Baseline_RenderTextBitmap(benchmark::State& state) {
    setUp();
    const std::string texts[2] = {text('a'), text('b')};
    size_t n = 0;
    for (auto _ : state) {
        // Created and released in each iteration, so the time includes the allocation of the image
        // as well as the rendering.
        CCImage* image = new CCImage();
        const bool ok =
            image->initWithString(texts[n++ & 1].c_str(), 300, 0, CCImage::kAlignTopLeft, kFont, kFontSize);
        benchmark::DoNotOptimize(ok);
        image->release();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_Baseline_RenderTextBitmap)->Unit(benchmark::kMicrosecond);

} // namespace
