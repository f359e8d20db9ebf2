/*
 * Measures UTF-8 text and draws it into premultiplied RGBA bitmaps with FreeType. Both entry
 * points take the library lock, open a sized face, shape the text into paragraphs of glyphs and
 * wrap those into lines. Drawing measures first to size the bitmap, gathers fill and stroke as
 * separate coverage layers, derives a blurred shadow from them and composites the three. The faces
 * are shared between calls and carry the size set last, so the lock must be held from opening a
 * face until its last use. Metrics stay in 26.6 fixed point until lines and pens are rounded to
 * pixels.
 */
#include "platform/linux/CCTextRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "platform/CCImage.h"
#include "platform/linux/CCFontLookup.h"

namespace engine {

namespace {

// FreeType objects are not thread-safe; one lock covers the library, the faces and every render.
struct FontLibrary {
    std::mutex mutex;
    FT_Library library = nullptr;
    // Set when FreeType could not start, so later calls give up at once instead of trying again.
    bool failed = false;
    // Keyed by file path and face index, so font names that resolve to the same file share one
    // face.
    std::map<std::pair<std::string, int>, FT_Face> faces;

    ~FontLibrary() {
        // Faces go before the library: FT_Done_FreeType destroys the faces it still has, and
        // closing them afterwards would touch freed memory.
        for (auto& entry : faces)
            FT_Done_Face(entry.second);
        if (library)
            FT_Done_FreeType(library);
    }
};

FontLibrary& fonts() {
    static FontLibrary lib;
    return lib;
}

// Called with the library lock held.
FT_Face openFace(const CCTextStyle& style) {
    FontLibrary& lib = fonts();
    if (!lib.library && !lib.failed)
        lib.failed = FT_Init_FreeType(&lib.library) != 0;
    if (!lib.library)
        return nullptr;
    CCFontFile file;
    if (!ccFindFontFile(style.fontName, &file))
        return nullptr;
    const auto key = std::make_pair(file.path, file.index);
    FT_Face face = nullptr;
    const auto it = lib.faces.find(key);
    if (it != lib.faces.end()) {
        face = it->second;
    } else {
        if (FT_New_Face(lib.library, file.path.c_str(), file.index, &face) != 0)
            return nullptr;
        // Fonts with only fixed bitmap sizes are turned down, because the size below is arbitrary
        // and drawing needs outlines.
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            return nullptr;
        }
        lib.faces[key] = face;
    }
    const float size = style.fontSize > 0 ? style.fontSize : 12.0f;
    // At 72 dpi a point is one pixel, so the size in pixels times 64 is the 26.6 value: 12 gives
    // 768. Sizes are capped at 4096, and one that rounds to 0 becomes 1/64 pixel. This runs on
    // cached faces too, since another style may have resized them.
    const FT_F26Dot6 size26 = static_cast<FT_F26Dot6>(std::lround(std::min(size, 4096.0f) * 64.0f));
    if (FT_Set_Char_Size(face, 0, size26 > 0 ? size26 : 1, 72, 72) != 0)
        return nullptr;
    return face;
}

// Turns each malformed sequence into one U+FFFD and goes on. For a valid one the lead byte gives
// the top bits and each continuation adds six: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
std::vector<uint32_t> decodeUTF8(const char* text) {
    std::vector<uint32_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char c = *p;
        int len = 1;
        uint32_t cp = 0xFFFD;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c < 0xF0) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c < 0xF5) {
            len = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        int k = 1;
        for (; k < len; ++k) {
            // The terminating null is no continuation byte either, so a sequence cut off by the
            // end of the text stops here and nothing past the end is read.
            if ((p[k] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (k < len) {
            out.push_back(0xFFFD);
            p += k; // resynchronise at the first byte that is not a continuation
            continue;
        }
        out.push_back(cp);
        p += len;
    }
    return out;
}

struct Glyph {
    uint32_t cp;
    // Glyph number in the face; 0 is the font's missing-glyph image.
    FT_UInt index;
    long advance;    // 26.6
    long kernBefore; // 26.6, against the previous glyph of the same paragraph
};

struct Line {
    // begin and end index the paragraph's glyphs, with end exclusive.
    size_t begin;
    size_t end; // trailing spaces excluded
    long width; // 26.6
};

struct Paragraph {
    std::vector<Glyph> glyphs;
};

struct Layout {
    std::vector<Paragraph> paragraphs;
    int lineHeight = 0;
    int ascender = 0;
};

// These characters allow a line break after them, are trimmed from line ends and are never drawn.
bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0;
}

// Fills the layout with at least one paragraph, so empty text still measures one line high, and a
// final newline adds an empty paragraph.
bool shape(FT_Face face, const char* text, Layout* layout) {
    const std::vector<uint32_t> cps = decodeUTF8(text);
    layout->paragraphs.clear();
    layout->paragraphs.emplace_back();
    const bool kerning = FT_HAS_KERNING(face);
    // Glyph index and advance by character, so a repeated letter is loaded from the face once.
    std::map<uint32_t, std::pair<FT_UInt, long>> seen;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            layout->paragraphs.emplace_back();
            continue;
        }
        Paragraph& para = layout->paragraphs.back();
        if (cp < 0x20 && cp != '\t')
            continue; // other control characters take no room
        auto it = seen.find(cp);
        if (it == seen.end()) {
            // A tab borrows the space glyph and so has the width of one space.
            const FT_UInt index = FT_Get_Char_Index(face, cp == '\t' ? ' ' : cp);
            long advance = 0;
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
                advance = face->glyph->advance.x;
            it = seen.emplace(cp, std::make_pair(index, advance)).first;
        }
        long kern = 0;
        if (kerning && !para.glyphs.empty()) {
            FT_Vector delta;
            if (FT_Get_Kerning(face, para.glyphs.back().index, it->second.first, FT_KERNING_DEFAULT,
                               &delta) == 0) {
                kern = delta.x;
            }
        }
        para.glyphs.push_back(Glyph{cp, it->second.first, it->second.second, kern});
    }
    // Both metrics round up from 26.6: a height of 950 becomes 15 pixels.
    layout->lineHeight = static_cast<int>((face->size->metrics.height + 63) / 64);
    layout->ascender = static_cast<int>((face->size->metrics.ascender + 63) / 64);
    // measure divides by the line height, so it must not be zero.
    if (layout->lineHeight <= 0)
        layout->lineHeight = 1;
    return true;
}

long rangeWidth(const std::vector<Glyph>& g, size_t begin, size_t end) {
    long w = 0;
    // Kerning of the first glyph is left out because its neighbour is on the line before. wrap and
    // the drawing loop follow the same rule, which keeps the widths in agreement.
    for (size_t i = begin; i < end; ++i)
        w += g[i].advance + (i > begin ? g[i].kernBefore : 0);
    return w;
}

// Word wrap: spaces hang at the end of a line; a word wider than the line breaks between characters.
std::vector<Line> wrap(const std::vector<Glyph>& g, long maxWidth) {
    std::vector<Line> lines;
    if (g.empty()) {
        // An empty paragraph still takes up one line.
        lines.push_back(Line{0, 0, 0});
        return lines;
    }
    size_t i = 0;
    while (i < g.size()) {
        const size_t lineStart = i;
        long w = 0;
        size_t breakAt = SIZE_MAX;
        size_t j = i;
        for (; j < g.size(); ++j) {
            const long adv = g[j].advance + (j > lineStart ? g[j].kernBefore : 0);
            const bool space = isSpace(g[j].cp);
            // A space never forces a break, and the first glyph of a line is accepted however wide
            // it is. The latter makes each pass consume at least one glyph, so the outer loop
            // ends.
            if (!space && j > lineStart && w + adv > maxWidth)
                break;
            w += adv;
            if (space)
                breakAt = j + 1;
        }
        size_t next = j;
        // Back up to just after the last space only if text is left over. With 10-pixel glyphs and
        // a 30-pixel limit, "ab cd" stops at c with breakAt 3; the line shows glyphs 0 to 1, is 20
        // pixels wide, and the next one starts at c.
        if (j < g.size() && breakAt != SIZE_MAX)
            next = breakAt;
        size_t visibleEnd = next;
        while (visibleEnd > lineStart && isSpace(g[visibleEnd - 1].cp))
            --visibleEnd;
        lines.push_back(Line{lineStart, visibleEnd, rangeWidth(g, lineStart, visibleEnd)});
        i = next;
    }
    return lines;
}

long limitWidth(int maxWidth) {
    // The unbounded limit stays well below LONG_MAX, leaving headroom for sums compared with it.
    return maxWidth > 0 ? static_cast<long>(maxWidth) * 64 : LONG_MAX / 4;
}

int toPixels(long v26) {
    // Rounds up so that no part of a line is lost: 64 gives 1 pixel, 65 gives 2.
    return static_cast<int>(std::min<long>((v26 + 63) / 64, INT_MAX));
}

void measure(const Layout& layout, int maxWidth, int maxHeight, CCTextSize* out) {
    long width = 0;
    long height = 0;
    const long limit = limitWidth(maxWidth);
    for (const Paragraph& para : layout.paragraphs) {
        const std::vector<Line> lines = wrap(para.glyphs, limit);
        long count = static_cast<long>(lines.size());
        // The cap applies to each paragraph separately. With 20-pixel lines and a maxHeight of 50,
        // two paragraphs of three lines count two each and give a height of 80. At least one line
        // is kept even when maxHeight is below the line height.
        if (maxHeight > 0)
            count = std::max(1L, std::min(count, static_cast<long>(maxHeight / layout.lineHeight)));
        for (const Line& line : lines)
            width = std::max<long>(width, toPixels(line.width));
        height += count * layout.lineHeight;
    }
    out->width = static_cast<int>(std::min<long>(width, INT_MAX));
    out->height = static_cast<int>(std::min<long>(height, INT_MAX));
}

// Coverage layer, 0..255 per pixel (bytes keep large bitmaps affordable).
struct Coverage {
    int width;
    int height;
    std::vector<unsigned char> v;
    Coverage(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0) {}

    // Adds a glyph's coverage to the layer, clipping whatever falls outside it, so callers may
    // pass positions beyond the edges.
    void blit(const FT_Bitmap& bmp, int left, int top) {
        for (unsigned int row = 0; row < bmp.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= height)
                continue;
            const unsigned char* src = bmp.buffer + static_cast<long>(row) * bmp.pitch;
            for (unsigned int col = 0; col < bmp.width; ++col) {
                const int x = left + static_cast<int>(col);
                if (x < 0 || x >= width || src[col] == 0)
                    continue;
                unsigned char& dst = v[static_cast<size_t>(y) * width + x];
                const unsigned int c = src[col];
                // Overlapping glyphs combine as layered opacity, which cannot pass 255: 128 over
                // 128 gives 128 + 64 = 192.
                dst = static_cast<unsigned char>(c + (dst * (255u - c) + 127u) / 255u);
            }
        }
    }
};

// A rasterised glyph: coverage rows and the offset of its top-left corner from the pen on the baseline.
struct GlyphImage {
    int left = 0;
    int top = 0;
    // The buffer pointer refers to this object's own pixels. A copy would still point at the
    // original's, so images are filled in place inside the map.
    FT_Bitmap bitmap{};
    std::vector<unsigned char> pixels;

    void blitInto(Coverage* cov, int penX, int baseline) const {
        // FreeType counts top upwards from the baseline while rows run downwards, hence the
        // subtraction. Empty images, from blank or failed glyphs, draw nothing.
        if (!pixels.empty())
            cov->blit(bitmap, penX + left, baseline - top);
    }
};

// Rasterises a glyph (consumed) into an owned copy.
void rasterise(FT_Glyph glyph, GlyphImage* out) {
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        // A failed conversion leaves the source glyph alive, so it has to be freed here; a
        // successful one has already replaced it.
        FT_Done_Glyph(glyph);
        return;
    }
    const FT_BitmapGlyph bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& src = bmp->bitmap;
    if (src.pixel_mode == FT_PIXEL_MODE_GRAY && src.rows > 0 && src.width > 0) {
        out->left = bmp->left;
        out->top = bmp->top;
        out->pixels.resize(static_cast<size_t>(src.rows) * src.width);
        for (unsigned int r = 0; r < src.rows; ++r) {
            const unsigned char* row = src.buffer + static_cast<long>(r) * src.pitch;
            std::copy(row, row + src.width, out->pixels.begin() + static_cast<long>(r) * src.width);
        }
        out->bitmap = src;
        // The copied descriptor still points at FreeType's buffer, which is freed with the glyph
        // below, so it is redirected to the packed copy.
        out->bitmap.buffer = out->pixels.data();
        out->bitmap.pitch = static_cast<int>(src.width);
    }
    FT_Done_Glyph(glyph);
}

// Fill and stroke images of one glyph, made once per render and reused for repeated letters.
struct RenderedGlyph {
    GlyphImage fill;
    GlyphImage stroke;
};

// Separable Gaussian blur with sigma = blur / 2, on a float layer of w x h.
void blur(std::vector<float>* layer, int w, int h, float amount) {
    const float sigma = amount / 2.0f;
    // Such a narrow kernel would change almost nothing.
    if (sigma < 0.3f)
        return;
    // Three sigmas hold nearly all of the curve: a blur of 4 gives sigma 2, radius 6 and 13
    // weights.
    const int radius = std::min(static_cast<int>(std::ceil(sigma * 3.0f)), 256);
    std::vector<float> kernel(static_cast<size_t>(radius) * 2 + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[static_cast<size_t>(i + radius)] = std::exp(-(i * i) / (2.0f * sigma * sigma));
        sum += kernel[static_cast<size_t>(i + radius)];
    }
    // Weights that sum to 1 keep the overall opacity unchanged. Samples outside the layer count as
    // zero, so the blur fades at the borders.
    for (float& k : kernel)
        k /= sum;
    std::vector<float>& v = *layer;
    // The rows are blurred into tmp and the columns back from it, so neither pass reads values it
    // has already overwritten. Two passes cost time in proportion to the radius instead of its
    // square.
    std::vector<float> tmp(v.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int xx = x + k;
                if (xx >= 0 && xx < w)
                    acc += v[static_cast<size_t>(y) * w + xx] * kernel[static_cast<size_t>(k + radius)];
            }
            tmp[static_cast<size_t>(y) * w + x] = acc;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int yy = y + k;
                if (yy >= 0 && yy < h)
                    acc += tmp[static_cast<size_t>(yy) * w + x] * kernel[static_cast<size_t>(k + radius)];
            }
            v[static_cast<size_t>(y) * w + x] = acc;
        }
    }
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

} // namespace

bool ccMeasureText(const char* text, int maxWidth, int maxHeight, const CCTextStyle& style, CCTextSize* out) {
    if (!text || !out)
        return false;
    FontLibrary& lib = fonts();
    // Taken before the face is opened and held through shaping, because another call could change
    // the size of the same face.
    std::lock_guard<std::mutex> lock(lib.mutex);
    FT_Face face = openFace(style);
    if (!face)
        return false;
    Layout layout;
    shape(face, text, &layout);
    measure(layout, maxWidth, maxHeight, out);
    return true;
}

bool ccRenderText(const char* text, int width, int height, int alignment, const CCTextStyle& style,
                  CCTextBitmap* out) {
    if (!text || !out)
        return false;
    FontLibrary& lib = fonts();
    std::lock_guard<std::mutex> lock(lib.mutex);
    FT_Face face = openFace(style);
    if (!face)
        return false;
    Layout layout;
    shape(face, text, &layout);
    CCTextSize textSize;
    measure(layout, width, height, &textSize);

    // Vertical start inside the requested height.
    const int vertical = (alignment >> 4) & 0x0F;
    const int horizontal = alignment & 0x0F;
    int startH = 0;
    if (height > textSize.height) {
        if (vertical == 1)
            startH = 0;
        else if (vertical == 3)
            startH = (height - textSize.height) / 2;
        else
            startH = height - textSize.height;
    }

    // The box is the requested size, grown where the text is larger: a width of 100 with 120
    // pixels of text gives 120.
    const long boxW = (width > 0 && width > textSize.width) ? width : textSize.width;
    const long boxH = (height > 0 && height > textSize.height) ? height : textSize.height;
    int marginX = 0;
    int marginY = 0;
    if (style.stroke) {
        const float strokeWidth = std::max(0.0f, std::min(style.strokeWidth, 1024.0f));
        marginX = marginY = static_cast<int>(std::ceil(strokeWidth));
    }
    if (style.shadow) {
        // Stroke and shadow share one margin, the larger of the two: a stroke of 3 and an offset
        // of -5 give 5.
        marginX = std::max(
            marginX, static_cast<int>(std::fabs(std::max(-4096.0f, std::min(style.shadowOffsetX, 4096.0f)))));
        marginY = std::max(
            marginY, static_cast<int>(std::fabs(std::max(-4096.0f, std::min(style.shadowOffsetY, 4096.0f)))));
    }
    const long bitmapW = boxW + marginX;
    const long bitmapH = boxH + marginY;
    // Checked before the layers are allocated, so an empty or oversized request fails without
    // using memory for them.
    if (bitmapW <= 0 || bitmapH <= 0 || bitmapW > 65535 || bitmapH > 65535 ||
        static_cast<unsigned long>(bitmapW) * static_cast<unsigned long>(bitmapH) * 4 >
            CCImage::getMaxImageBytes()) {
        return false;
    }
    const int W = static_cast<int>(bitmapW);
    const int H = static_cast<int>(bitmapH);

    // Placement: the flipped drawing space starts marginY below the top edge.
    const int originX = style.shadowOffsetX < 0 ? marginX : 0;
    const int originY = marginY + startH - (style.shadowOffsetY <= 0 ? marginY : 0);

    Coverage fill(W, H);
    // Without a stroke this layer has no pixels, so each later read of it depends on style.stroke.
    Coverage strokeCov(style.stroke ? W : 0, style.stroke ? H : 0);
    FT_Stroker stroker = nullptr;
    if (style.stroke) {
        if (FT_Stroker_New(lib.library, &stroker) != 0)
            return false;
        // The stroker works outwards from both sides of the contour, so half the width is its
        // radius: a width of 3 gives 1.5, or 96 in 26.6.
        const float radius = std::max(0.0f, std::min(style.strokeWidth, 1024.0f)) / 2.0f;
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(radius * 64.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }

    std::map<FT_UInt, RenderedGlyph> rendered;
    int lineTop = originY;
    for (const Paragraph& para : layout.paragraphs) {
        // measure keeps only totals, so the lines are wrapped again here, against the final box
        // width in 26.6 units.
        const std::vector<Line> lines = wrap(para.glyphs, static_cast<long>(boxW) * 64);
        for (const Line& line : lines) {
            // This leaves only the current paragraph, but lineTop never decreases, so later
            // paragraphs stop here too.
            if (lineTop >= H)
                break;
            const int lineW = toPixels(line.width);
            int x = originX;
            // lineW leaves out trailing spaces, so the last visible glyph meets the right edge. A
            // 60-pixel line in a box of 100 starts 40 pixels in, or 20 when centred.
            if (horizontal == 2)
                x += static_cast<int>(boxW) - lineW;
            else if (horizontal == 3)
                x += (static_cast<int>(boxW) - lineW) / 2;
            const int baseline = lineTop + layout.ascender;
            long pen = static_cast<long>(x) * 64;
            for (size_t i = line.begin; i < line.end; ++i) {
                const Glyph& g = para.glyphs[i];
                if (i > line.begin)
                    pen += g.kernBefore;
                // The pen keeps its fraction and only the drawing position is rounded, so errors
                // do not add up: 100 becomes pixel 2. Whole-pixel positions also let one cached
                // image serve every occurrence.
                const int penX = static_cast<int>((pen + 32) >> 6);
                pen += g.advance;
                if (isSpace(g.cp) || penX >= W + 256)
                    continue;
                auto cached = rendered.find(g.index);
                if (cached == rendered.end()) {
                    // The entry is stored before loading, so a glyph that fails stays empty and is
                    // not tried again.
                    cached = rendered.emplace(g.index, RenderedGlyph()).first;
                    FT_Glyph glyph = nullptr;
                    if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
                        FT_Get_Glyph(face->glyph, &glyph) == 0) {
                        if (stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                            FT_Glyph outline = nullptr;
                            // Stroking replaces the outline it works on, and the fill still needs
                            // the original, so it gets a copy.
                            if (FT_Glyph_Copy(glyph, &outline) == 0) {
                                if (FT_Glyph_Stroke(&outline, stroker, 1) == 0) {
                                    rasterise(outline, &cached->second.stroke);
                                } else {
                                    FT_Done_Glyph(outline);
                                }
                            }
                        }
                        rasterise(glyph, &cached->second.fill);
                    }
                }
                if (stroker)
                    cached->second.stroke.blitInto(&strokeCov, penX, baseline);
                cached->second.fill.blitInto(&fill, penX, baseline);
            }
            lineTop += layout.lineHeight;
        }
    }
    if (stroker)
        FT_Stroker_Done(stroker);

    std::vector<float> shadow;
    if (style.shadow) {
        // Shadow of everything drawn: black at one third opacity, offset (y up) and blurred.
        shadow.assign(static_cast<size_t>(W) * H, 0.0f);
        const int dx =
            static_cast<int>(std::lround(std::max(-4096.0f, std::min(style.shadowOffsetX, 4096.0f))));
        // Offsets count upwards and rows downwards, hence the sign change: an offset of 3 makes
        // row y read row y + 3, which moves the shadow up.
        const int dy =
            -static_cast<int>(std::lround(std::max(-4096.0f, std::min(style.shadowOffsetY, 4096.0f))));
        for (int y = 0; y < H; ++y) {
            const int sy = y - dy;
            if (sy < 0 || sy >= H)
                continue;
            for (int x = 0; x < W; ++x) {
                const int sx = x - dx;
                if (sx < 0 || sx >= W)
                    continue;
                const size_t s = static_cast<size_t>(sy) * W + sx;
                float c = fill.v[s] / 255.0f;
                if (style.stroke) {
                    const float k = strokeCov.v[s] / 255.0f;
                    c = k + c * (1.0f - k);
                }
                shadow[static_cast<size_t>(y) * W + x] = c;
            }
        }
        blur(&shadow, W, H, std::max(0.0f, std::min(style.shadowBlur, 200.0f)));
    }

    // Premultiplied layers, bottom to top: shadow, fill, stroke.
    const float fr = clamp01(style.fillR), fg = clamp01(style.fillG), fb = clamp01(style.fillB);
    const float sr = clamp01(style.strokeR), sg = clamp01(style.strokeG), sb = clamp01(style.strokeB);
    out->pixels.reset(new (std::nothrow) unsigned char[static_cast<size_t>(W) * H * 4]());
    if (!out->pixels)
        return false;
    for (size_t i = 0, n = static_cast<size_t>(W) * H; i < n; ++i) {
        // The shadow is black, so it adds alpha alone: full coverage ends as 85 of 255. An empty
        // vector means no shadow.
        float p[4] = {0, 0, 0, shadow.empty() ? 0.0f : clamp01(shadow[i]) / 3.0f};
        const float c = fill.v[i] / 255.0f;
        if (c > 0) {
            // Source-over with premultiplied colour: the new layer is scaled by its coverage and
            // what lies below by the remainder.
            p[0] = fr * c + p[0] * (1 - c);
            p[1] = fg * c + p[1] * (1 - c);
            p[2] = fb * c + p[2] * (1 - c);
            p[3] = c + p[3] * (1 - c);
        }
        if (style.stroke) {
            const float k = strokeCov.v[i] / 255.0f;
            if (k > 0) {
                p[0] = sr * k + p[0] * (1 - k);
                p[1] = sg * k + p[1] * (1 - k);
                p[2] = sb * k + p[2] * (1 - k);
                p[3] = k + p[3] * (1 - k);
            }
        }
        // The array was created zeroed, so untouched pixels are already transparent.
        if (p[3] <= 0)
            continue;
        for (int ch = 0; ch < 4; ++ch) {
            out->pixels[i * 4 + static_cast<size_t>(ch)] =
                static_cast<unsigned char>(std::lround(clamp01(p[ch]) * 255.0f));
        }
    }
    out->width = W;
    out->height = H;
    return true;
}

} // namespace engine
