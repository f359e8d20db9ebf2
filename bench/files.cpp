// Image decoding, text rendering and name resolution, each beside the bare library work it wraps.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <ftw.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCFontLookup.h"

#include "bench/ratios.h"

using namespace engine;

namespace {

// Times image decoding, label rendering and file name lookup through the engine, each beside a
// baseline that calls libpng, libjpeg, FreeType or stat() directly. The inputs sit in
// function-local statics: the first call builds the PNG, the JPEG, the text or the file tree and
// later calls return the same object, so both sides of a pair work on identical data. The lookup
// benchmarks go through preparedFileUtils(), which points the shared file utils at the temporary
// tree before they resolve names.
constexpr unsigned kSide = 1024;
// Keep this a multiple of 100: the tree puts kNames / 100 files in each of 100 folders, so 10,050
// would still make 10,000 files while the item counts claimed 10,050.
constexpr int kNames = 10000;

// A 1024 x 1024 picture with smooth gradients and some detail, as a game texture has.
std::vector<unsigned char> picture(int channels) {
    std::vector<unsigned char> px(static_cast<size_t>(kSide) * kSide * channels);
    for (unsigned y = 0; y < kSide; ++y) {
        for (unsigned x = 0; x < kSide; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * kSide + x) * channels];
            // x and y run to 1023, so dividing by 4 spreads each ramp over exactly 0 to 255
            // without wrapping.
            p[0] = static_cast<unsigned char>(x / 4);
            p[1] = static_cast<unsigned char>(y / 4);
            // Makes 16-pixel checker squares: at (16, 0) the xor is 1 and blue is 200, at (16, 16)
            // it is 0 and blue is 40.
            p[2] = static_cast<unsigned char>(((x / 16) ^ (y / 16)) & 1 ? 200 : 40);
            // Alpha falls from 255 at the first pixel to 255 - 2046 / 8 = 0 at the last; a
            // 3-channel pixel has no fourth byte to write.
            if (channels == 4)
                p[3] = static_cast<unsigned char>(255 - ((x + y) / 8));
        }
    }
    return px;
}

const std::vector<unsigned char>& pngFile() {
    static const std::vector<unsigned char> file = [] {
        const std::vector<unsigned char> px = picture(4);
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With a null buffer this call only stores the needed byte count in size; the second call
        // fills a buffer of that length. The row stride of 0 means tightly packed rows, as
        // picture() lays them out.
        png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
        std::vector<unsigned char> out(size);
        png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
        out.resize(size);
        return out;
    }();
    return file;
}

const std::vector<unsigned char>& jpegFile() {
    static const std::vector<unsigned char> file = [] {
        const std::vector<unsigned char> px = picture(3);
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* mem = nullptr;
        unsigned long size = 0;
        // mem starts null, so libjpeg allocates and grows the buffer itself; the caller owns it
        // afterwards and must release it with free().
        jpeg_mem_dest(&cinfo, &mem, &size);
        cinfo.image_width = kSide;
        cinfo.image_height = kSide;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; the quality comes after,
        // because the defaults would reset it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < kSide) {
            JSAMPROW row = const_cast<JSAMPROW>(&px[static_cast<size_t>(cinfo.next_scanline) * kSide * 3]);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        // mem and size are final only after jpeg_finish_compress, so the copy comes after that
        // call and before the free.
        std::vector<unsigned char> out(mem, mem + size);
        std::free(mem);
        return out;
    }();
    return file;
}

void BM_DecodePNG_CCImage(benchmark::State& state) {
    const std::vector<unsigned char>& file = pngFile();
    for (auto _ : state) {
        CCImage* img = new CCImage();
        if (!img->initWithImageData(const_cast<unsigned char*>(file.data()), static_cast<int>(file.size()))) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(img->getData());
        img->release();
    }
    // Counts 1024 * 1024 * 4 = 4,194,304 bytes of decoded pixels per iteration, not the compressed
    // size; the libpng baseline counts the same, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_DecodePNG_CCImage)->Unit(benchmark::kMillisecond);

// Baseline: libpng's own reader into RGBA, no premultiplying.
void BM_DecodePNG_libpng(benchmark::State& state) {
    const std::vector<unsigned char>& file = pngFile();
    std::vector<unsigned char> out(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Reading the header fills in the file's own format, so the wanted one is set after it and
        // before the pixels are read.
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_DecodePNG_libpng)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEG_CCImage(benchmark::State& state) {
    const std::vector<unsigned char>& file = jpegFile();
    for (auto _ : state) {
        CCImage* img = new CCImage();
        if (!img->initWithImageData(const_cast<unsigned char*>(file.data()), static_cast<int>(file.size()))) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(img->getData());
        img->release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_DecodeJPEG_CCImage)->Unit(benchmark::kMillisecond);

// Baseline: libjpeg decoding to RGB rows.
void BM_DecodeJPEG_libjpeg(benchmark::State& state) {
    const std::vector<unsigned char>& file = jpegFile();
    std::vector<unsigned char> out(static_cast<size_t>(kSide) * kSide * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // jpeg_read_header picks a default output colour space, so RGB is set after it and before
        // jpeg_start_decompress, which acts on the choice.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &out[static_cast<size_t>(cinfo.output_scanline) * kSide * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * 4);
}
BENCHMARK(BM_DecodeJPEG_libjpeg)->Unit(benchmark::kMillisecond);

const std::string& label200() {
    static const std::string text = [] {
        std::string s;
        const char* words[] = {"Wildmarch ", "armies ", "march ", "over ", "the ", "frozen ", "hills; "};
        // One round of the seven words is 46 characters, so four rounds give 184; two more words
        // reach 201, and the cut to 200 drops the last space.
        for (int i = 0; s.size() < 200; ++i)
            s += words[i % 7];
        return s.substr(0, 200);
    }();
    return text;
}

// A 200-character label wrapped in a 400-pixel box, with a stroke.
void BM_RenderLabel200_CCImage(benchmark::State& state) {
    const std::string& text = label200();
    for (auto _ : state) {
        CCImage* img = new CCImage();
        if (!img->initWithStringShadowStroke(text.c_str(), 400, 0, CCImage::kAlignCenter, "Helvetica", 24, 1,
                                             1, 1, false, 0, 0, 0, 0, true, 0, 0, 0, 1)) {
            state.SkipWithError("render failed");
        }
        benchmark::DoNotOptimize(img->getData());
        img->release();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RenderLabel200_CCImage)->Unit(benchmark::kMillisecond);

// Baseline: FreeType rasterising the same 200 glyphs, with no layout, stroke or compositing.
void BM_RenderLabel200_FreeTypeGlyphs(benchmark::State& state) {
    CCFontFile font;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // The chain stops at the first failure, so FT_New_Face runs only with a found path and an
    // initialised library. Font loading stays outside the timed loop.
    if (!ccFindFontFile("Helvetica", &font) || FT_Init_FreeType(&lib) != 0 ||
        FT_New_Face(lib, font.path.c_str(), font.index, &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    // Sizes are in 1/64 points: 24 * 64 at 72 dpi gives 24 pixels per em, and a width of 0 means
    // the same as the height.
    FT_Set_Char_Size(face, 0, 24 * 64, 72, 72);
    const std::string& text = label200();
    for (auto _ : state) {
        long ink = 0;
        for (unsigned char c : text) {
            // Each load overwrites the face's glyph slot, so the bitmap is read before the next
            // character is loaded.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0)
                ink += face->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(ink);
    }
    state.SetItemsProcessed(state.iterations() * 200);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_RenderLabel200_FreeTypeGlyphs)->Unit(benchmark::kMillisecond);

// A resource tree of 10,000 files in 100 folders, searched through 3 search paths and 2 resolutions;
// the files sit in the last search path so that an uncached lookup probes several places.
struct ResourceTree {
    std::string root;
    std::vector<std::string> names;
    // Runs parallel to names: if names[i] is dir3/img42.png, fullPaths[i] is that name under c/ in
    // the root.
    std::vector<std::string> fullPaths;

    ResourceTree() {
        char tmpl[] = "/tmp/wm-bench-files-XXXXXX";
        // mkdtemp writes the real folder name over the X's, so tmpl has to be a writable array.
        root = mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string();
        for (int d = 0; d < 100; ++d) {
            const std::string dir = "dir" + std::to_string(d) + "/";
            ::mkdir((root + "c").c_str(), 0755);
            ::mkdir((root + "c/" + dir).c_str(), 0755);
            for (int f = 0; f < kNames / 100; ++f) {
                const std::string name = dir + "img" + std::to_string(f) + ".png";
                if (FILE* fp = std::fopen((root + "c/" + name).c_str(), "wb"))
                    std::fclose(fp);
                names.push_back(name);
                fullPaths.push_back(root + "c/" + name);
            }
        }
    }
    // Runs at program exit, since tree() keeps the object in a static. FTW_DEPTH visits a folder's
    // content before the folder itself, which remove() needs because it deletes only empty
    // folders.
    ~ResourceTree() {
        if (!root.empty()) {
            nftw(
                root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
                16, FTW_DEPTH | FTW_PHYS);
        }
    }
};

ResourceTree& tree() {
    static ResourceTree t;
    return t;
}

// Purges the old shared object before the resource directory changes, then puts the search
// settings on the object fetched afterwards. Only c exists under the root, so a and b never hold a
// match. Calling tree() here also creates the files before the caller's timed loop starts.
CCFileUtils* preparedFileUtils() {
    CCFileUtils::purgeFileUtils();
    CCFileUtilsLinux::setResourceDirectory(tree().root);
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    fu->setSearchPaths({"a", "b", "c"});
    fu->setSearchResolutionsOrder({"hd", ""});
    return fu;
}

void BM_Resolve10000_Cached(benchmark::State& state) {
    CCFileUtils* fu = preparedFileUtils();
    // This untimed pass resolves every name once, so the loop measures repeated lookups alone.
    for (const std::string& n : tree().names)
        fu->fullPathForFilename(n.c_str());
    for (auto _ : state) {
        for (const std::string& n : tree().names)
            benchmark::DoNotOptimize(fu->fullPathForFilename(n.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Resolve10000_Cached)->Unit(benchmark::kMillisecond);

void BM_Resolve10000_Uncached(benchmark::State& state) {
    CCFileUtils* fu = preparedFileUtils();
    for (auto _ : state) {
        // Purged inside the timed loop, so its cost is counted too, spread over 10,000 lookups.
        fu->purgeCachedEntries();
        for (const std::string& n : tree().names)
            benchmark::DoNotOptimize(fu->fullPathForFilename(n.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Resolve10000_Uncached)->Unit(benchmark::kMillisecond);

// Baseline: one stat() per name at its known full path.
void BM_Resolve10000_StatBaseline(benchmark::State& state) {
    for (auto _ : state) {
        int found = 0;
        for (const std::string& p : tree().fullPaths) {
            struct stat st;
            // A failed stat() ends the condition early, so st is read only when it has been
            // filled.
            found += ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_Resolve10000_StatBaseline)->Unit(benchmark::kMillisecond);

} // namespace

// These strings must match the registered names, which come from the function names, so renaming
// either function means changing its string here too.
WM_BENCHMARK_MAIN_WITH_RATIOS({"PNG decode 1024x1024 RGBA, CCImage / libpng", "BM_DecodePNG_CCImage",
                               "BM_DecodePNG_libpng", bench::Ratio::kCpuTime})
