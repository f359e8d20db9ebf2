#ifndef TESTS_ENGINE_TEXTURES_TEXTURE_TEST_SUPPORT_H
#define TESTS_ENGINE_TEXTURES_TEXTURE_TEST_SUPPORT_H

// Shared pieces of the texture tests: a GL fixture with a pixel-exact 2D projection and a resource folder of
// its own, and writers for the files the tests craft (PNG, PVR v2 and v3, CCZ and gzip wrappers).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "CCConfiguration.h"
#include "cocoa/CCAutoreleasePool.h"
#include "engine/files/files_test_support.h"
#include "engine/gl_test_support.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "platform/CCImage.h"
#include "support/image_support/CCImageDecoders.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace texturetest {

using engine::test::RGBA;

typedef std::vector<unsigned char> Bytes;

inline void putLE32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void putLE16(std::string* out, uint32_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void putBE32(std::string* out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PVR version 2 file: 52-byte header, then the pixel bytes as given (the header's data length may differ).
inline std::string pvr2(uint32_t width, uint32_t height, uint32_t formatKey, uint32_t dataLength,
                        const std::string& pixels, uint32_t alphaMask = 0xFF) {
    std::string out;
    putLE32(&out, 52);
    putLE32(&out, height);
    putLE32(&out, width);
    putLE32(&out, 0);
    putLE32(&out, formatKey);
    putLE32(&out, dataLength);
    putLE32(&out, 32);
    putLE32(&out, 0);
    putLE32(&out, 0);
    putLE32(&out, 0);
    putLE32(&out, alphaMask);
    putLE32(&out, 0x21525650);
    putLE32(&out, 1);
    return out + pixels;
}

// Version 3 pixel formats: channel names in the low word, bits per channel in the high word.
struct PVR3Format {
    uint32_t low;
    uint32_t high;
};

inline PVR3Format pvr3Format(const char (&names)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    PVR3Format f;
    f.low = static_cast<uint8_t>(names[0]) | static_cast<uint32_t>(static_cast<uint8_t>(names[1])) << 8 |
            static_cast<uint32_t>(static_cast<uint8_t>(names[2])) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(names[3])) << 24;
    f.high = b0 | static_cast<uint32_t>(b1) << 8 | static_cast<uint32_t>(b2) << 16 |
             static_cast<uint32_t>(b3) << 24;
    return f;
}

// A PVR version 3 file: 52-byte header, metadata, pixel bytes.
inline std::string pvr3(PVR3Format format, uint32_t width, uint32_t height, uint32_t mipmaps,
                        const std::string& pixels, uint32_t flags = 0,
                        const std::string& metadata = std::string()) {
    std::string out;
    putLE32(&out, 0x03525650);
    putLE32(&out, flags);
    putLE32(&out, format.low);
    putLE32(&out, format.high);
    putLE32(&out, 0);
    putLE32(&out, 0);
    putLE32(&out, height);
    putLE32(&out, width);
    putLE32(&out, 1);
    putLE32(&out, 1);
    putLE32(&out, 1);
    putLE32(&out, mipmaps);
    putLE32(&out, static_cast<uint32_t>(metadata.size()));
    return out + metadata + pixels;
}

// The engine's compressed container: "CCZ!", zlib type 0, version 2, the uncompressed length, zlib data.
inline std::string ccz(const std::string& data) {
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string packed(bound, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &bound, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    packed.resize(bound);
    std::string out = "CCZ!";
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    out.push_back(2);
    putBE32(&out, 0);
    putBE32(&out, static_cast<uint32_t>(data.size()));
    return out + packed;
}

inline std::string gzip(const std::string& data) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string bytesOf(const std::vector<RGBA>& pixels) {
    std::string out;
    for (const RGBA& p : pixels) {
        out.push_back(static_cast<char>(p.r));
        out.push_back(static_cast<char>(p.g));
        out.push_back(static_cast<char>(p.b));
        out.push_back(static_cast<char>(p.a));
    }
    return out;
}

// A PNG of straight-alpha RGBA pixels, top row first, encoded with the engine's own encoder.
inline std::string png(const std::vector<RGBA>& pixels, unsigned int width, unsigned int height) {
    const std::string raw = bytesOf(pixels);
    std::vector<unsigned char> encoded;
    engine::image::encodePNG(reinterpret_cast<const unsigned char*>(raw.data()), width, height, 4, &encoded);
    return std::string(encoded.begin(), encoded.end());
}

// n-bit channel value as GL expands it to 8 bits.
inline uint8_t expand(unsigned int value, int bits) {
    const unsigned int max = (1u << bits) - 1;
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// An image with exactly the pixels given: RGBA (4 bytes a pixel) or, without alpha, RGB (3 bytes).
class RawImage : public engine::CCImage {
public:
    RawImage(unsigned short width, unsigned short height, bool alpha, int bitsPerComponent,
             const Bytes& pixels, bool premultiplied = false) {
        m_nWidth = width;
        m_nHeight = height;
        m_bHasAlpha = alpha;
        m_bPreMulti = premultiplied;
        m_nBitsPerComponent = bitsPerComponent;
        m_pData = new unsigned char[pixels.empty() ? 1 : pixels.size()];
        if (!pixels.empty())
            std::memcpy(m_pData, pixels.data(), pixels.size());
    }
};

// GL tests of textures: the headless view with a projection of one unit per pixel (origin bottom left),
// blending off, the configuration gathered, and a fresh resource folder behind the file utilities.
class TextureGLTest : public engine::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        engine::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        m_files.reset(new filestest::FileUtilsScope(m_dir.path(), m_dir.path() + "writable/"));
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, engine::test::kGLTestWidth, 0, engine::test::kGLTestHeight,
                                     -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        engine::ccGLBlendFunc(GL_ONE, GL_ZERO);
        engine::test::clearTo(0, 0, 0, 0);
        m_savedFormat = engine::CCTexture2D::defaultAlphaPixelFormat();
    }

    void TearDown() override {
        engine::CCTexture2D::setDefaultAlphaPixelFormat(m_savedFormat);
        engine::CCTextureCache::purgeSharedTextureCache();
        m_files.reset();
        GLTest::TearDown();
    }

    // Writes a file into the resource folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) {
        filestest::writeFile(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

    std::string path(const std::string& name) const { return m_dir.file(name); }

    // Draws the texture pixel for pixel with its lower-left corner at (x, y).
    static void drawAt(engine::CCTexture2D* texture, float x, float y) {
        texture->setAliasTexParameters();
        texture->drawAtPoint(engine::CCPoint(x, y));
    }

    // The drawn texture's pixels, top row first (the order of the source data).
    static std::vector<RGBA> readTopDown(int x, int y, int width, int height) {
        std::vector<RGBA> bottomUp = engine::test::readPixels(x, y, width, height);
        std::vector<RGBA> out;
        for (int row = height - 1; row >= 0; --row) {
            out.insert(out.end(), bottomUp.begin() + row * width, bottomUp.begin() + (row + 1) * width);
        }
        return out;
    }

    filestest::TempDir m_dir;
    std::unique_ptr<filestest::FileUtilsScope> m_files;
    engine::CCTexture2DPixelFormat m_savedFormat = engine::kCCTexture2DPixelFormat_RGBA8888;
};

} // namespace texturetest

#endif
