/*
 * Checks image decoding and saving against reference codecs. Helpers build a picture in memory,
 * encode it with libpng, libjpeg, libtiff or libwebp, or by hand for TGA, and the tests then
 * compare the pixels held by CCImage with what the same library reads back. Pictures with real
 * alpha are compared after premultiplying, except WebP, which stays straight. A second group feeds
 * damaged input and expects the image to stay empty. The pixel budget is a static setting shared
 * by the whole process, so the test that lowers it must put it back.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include "support/files_test_support.h"
#include "platform/CCImage.h"

using engine::CCImage;
using filestest::TempDir;
using filestest::writeFile;

namespace {

// Raw pixels and encoded files share this type; pixels are tightly packed, top row first.
typedef std::vector<unsigned char> Bytes;

// Pixels with every channel moving, some transparent, some half transparent.
Bytes makeRGBA(unsigned w, unsigned h) {
    // Four bytes per pixel; the cast to size_t keeps the product from being computed in 32 bits.
    Bytes px(static_cast<size_t>(w) * h * 4);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The ramps divide by w - 1 and h - 1, so both sizes must be at least 2. With w = 37,
            // column 36 gives 36 * 255 / 36 = 255, so the full range is reached.
            p[0] = static_cast<unsigned char>(x * 255 / (w - 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
            p[2] = static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
            // Every third diagonal is opaque and the rest vary: pixel (0, 0) gets 255, pixel (1,
            // 0) gets 31 and pixel (1, 1) gets 48.
            p[3] = static_cast<unsigned char>((x + y) % 3 == 0 ? 255 : ((x * 31 + y * 17) & 0xFF));
        }
    }
    return px;
}

// Takes its argument by value, so the caller's straight pixels survive for further comparisons.
// The alpha byte itself is left alone.
Bytes premultiplied(Bytes px) {
    for (size_t i = 0; i < px.size(); i += 4) {
        // Adding 127 before dividing rounds to the nearest value: colour 30 at alpha 128 is 3840,
        // and 3967 / 255 gives 15. The decoder has to round the same way, because the tests
        // compare bytes exactly.
        for (int c = 0; c < 3; ++c)
            px[i + c] = static_cast<unsigned char>((px[i + c] * px[i + 3] + 127) / 255);
    }
    return px;
}

// getDataLen counts pixels, not bytes, hence the factor of 4. The result is a copy, so it stays
// valid when the image is decoded into again.
Bytes imageBytes(CCImage* img) {
    return Bytes(img->getData(), img->getData() + static_cast<size_t>(img->getDataLen()) * 4);
}

// --- independent encoders and decoders, straight from the libraries ---

Bytes pngWrite(const Bytes& px, unsigned w, unsigned h, png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing and
    // updates size to the bytes it used.
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Returns straight alpha, whatever layout the file has, so callers premultiply the result
// themselves where CCImage does.
Bytes pngReadRGBA(const Bytes& file, unsigned* w, unsigned* h) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // The format has to be set between the two calls: begin_read fills in the file's own format,
    // and both PNG_IMAGE_SIZE and finish_read depend on the value requested here.
    image.format = PNG_FORMAT_RGBA;
    Bytes px(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
    *w = image.width;
    *h = image.height;
    return px;
}

// Low-level writer for the layouts the simplified one does not make.
struct PngLayout {
    // Colour type, bit depth and interlace use libpng's own constants and go straight into IHDR.
    int colorType;
    int bitDepth;
    int interlace;
    // An empty palette or trans list means that the matching chunk is not written. trans may be
    // shorter than palette; the entries it does not cover are opaque.
    std::vector<png_color> palette;
    std::vector<png_byte> trans;
};

// Write callback for libpng, which hands over the file piece by piece; the io pointer is the Bytes
// object registered in pngWriteRows.
void pngToVector(png_structp png, png_bytep data, png_size_t n) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Each row must already be in the file's own layout: one index per byte for an 8-bit palette, high
// byte first for 16-bit samples. rows needs h entries, since png_write_image reads that many
// pointers.
Bytes pngWriteRows(const PngLayout& layout, unsigned w, unsigned h, const std::vector<Bytes>& rows) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so the cleanup and the empty result
    // for every later call are here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "png write failed";
        return Bytes();
    }
    png_set_write_fn(png, &out, pngToVector, nullptr);
    // IHDR settings come first because the palette and transparency calls are checked against the
    // colour type, and png_write_info then emits all of them ahead of the pixels.
    png_set_IHDR(png, info, w, h, layout.bitDepth, layout.colorType, layout.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.trans.empty())
        png_set_tRNS(png, info, layout.trans.data(), static_cast<int>(layout.trans.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    for (const Bytes& r : rows)
        ptrs.push_back(const_cast<png_bytep>(r.data()));
    // Takes the whole picture at once, so libpng runs all seven Adam7 passes itself when the
    // layout is interlaced.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// components is 3 for RGB or 1 for grey, and px must be packed to match. The stock error handler
// ends the process on a fatal libjpeg error.
Bytes jpegWrite(const Bytes& px, unsigned w, unsigned h, int components, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and may replace it as it grows; mem and size are only
    // final after jpeg_finish_compress, and the buffer is then freed here with free.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults are derived from in_color_space, so that must be set before this call, and the
    // quality after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < h) {
        JSAMPROW row = const_cast<JSAMPROW>(&px[static_cast<size_t>(cinfo.next_scanline) * w * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(mem, mem + size);
    free(mem);
    return out;
}

// Reference decoder: JPEG has no alpha, so each pixel gets 255, which is what CCImage is expected
// to store too.
Bytes jpegReadRGBA(const Bytes& file, unsigned* w, unsigned* h) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header, which resets the output colour space, and before
    // jpeg_start_decompress. It makes greyscale files come out as three equal channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *w = cinfo.output_width;
    *h = cinfo.output_height;
    Bytes rgb(static_cast<size_t>(*w) * *h * 3);
    while (cinfo.output_scanline < *h) {
        JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * *w * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    Bytes rgba;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    }
    return rgba;
}

// px is RGBA in both cases; without alpha the fourth byte of each pixel is skipped. The function
// returns void because the ASSERT macros return from it, which ends only this helper and not the
// calling test.
void tiffWrite(const std::string& path, const Bytes& px, unsigned w, unsigned h, bool alpha,
               int compression) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    const int spp = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // Strips of 8 rows split the 17-row test picture into strips of 8, 8 and 1, so a decoder has
    // to handle several strips and a short last one.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    if (alpha) {
        // Marks the fourth sample as straight alpha; libtiff's RGBA reader multiplies such colours
        // by their alpha.
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    Bytes row(static_cast<size_t>(w) * spp);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            for (int c = 0; c < spp; ++c)
                row[x * spp + c] = px[(static_cast<size_t>(y) * w + x) * 4 + c];
        }
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    TIFFClose(tif);
}

// Uses libtiff's RGBA interface, so the result has premultiplied colours when the file holds
// straight alpha.
Bytes tiffReadRGBA(const std::string& path, unsigned* w, unsigned* h) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tif, nullptr);
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &th);
    std::vector<uint32_t> raster(static_cast<size_t>(tw) * th);
    // The orientation is requested explicitly, since the plain call fills the raster from the
    // bottom row up. The final 1 makes libtiff stop at the first read error.
    EXPECT_TRUE(TIFFReadRGBAImageOriented(tif, tw, th, raster.data(), ORIENTATION_TOPLEFT, 1));
    TIFFClose(tif);
    *w = tw;
    *h = th;
    Bytes out;
    // libtiff packs each pixel in one 32-bit word; its macros take the channels out in the same
    // way on any byte order.
    for (uint32_t v : raster) {
        out.insert(out.end(),
                   {static_cast<unsigned char>(TIFFGetR(v)), static_cast<unsigned char>(TIFFGetG(v)),
                    static_cast<unsigned char>(TIFFGetB(v)), static_cast<unsigned char>(TIFFGetA(v))});
    }
    return out;
}

// libwebp allocates the output, so it is copied and then given back with WebPFree. The stride is
// in bytes: 4 per pixel here, 3 in the lossy writer.
Bytes webpWriteLossless(const Bytes& px, unsigned w, unsigned h) {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(px.data(), static_cast<int>(w), static_cast<int>(h),
                                               static_cast<int>(w * 4), &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// Takes RGB, not RGBA, so the file has no alpha; 80 is the quality.
Bytes webpWriteLossy(const Bytes& px, unsigned w, unsigned h) {
    uint8_t* out = nullptr;
    const size_t size =
        WebPEncodeRGB(px.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w * 3), 80, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// Leaves out the format by default, so the loader must recognise the file by its content. The
// const_cast is there only because initWithImageData takes a non-const pointer.
bool decode(CCImage* img, const Bytes& file, CCImage::EImageFormat fmt = CCImage::kFmtUnKnown) {
    return img->initWithImageData(const_cast<unsigned char*>(file.data()), static_cast<int>(file.size()),
                                  fmt);
}

// gtest builds a fresh fixture for each test. scope is declared after the two directories it
// refers to, so it is destroyed before them, and img is released before any of the three goes
// away.
class ImageTest : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    filestest::FileUtilsScope scope{res.path(), writable.path()};
    CCImage* img = new CCImage();
    ~ImageTest() override { img->release(); }
};

// Width and height differ so that swapping them shows up. The data length is checked in pixels: 37
// * 23 = 851.
TEST_F(ImageTest, PngWithAlphaDecodesPremultiplied) {
    const Bytes px = makeRGBA(37, 23);
    const Bytes file = pngWrite(px, 37, 23, PNG_FORMAT_RGBA);
    unsigned w, h;
    const Bytes reference = pngReadRGBA(file, &w, &h);
    ASSERT_TRUE(decode(img, file, CCImage::kFmtPng));
    EXPECT_EQ(img->getWidth(), 37);
    EXPECT_EQ(img->getHeight(), 23);
    EXPECT_EQ(img->getDataLen(), 37 * 23);
    EXPECT_EQ(img->getBitsPerComponent(), 8);
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(imageBytes(img), premultiplied(reference));
}

// Files without alpha must not be flagged as premultiplied. Both are decoded into the same image,
// so the second result has to replace the first.
TEST_F(ImageTest, OpaquePngLayoutsDecodeAsTheLibraryReadsThem) {
    const Bytes rgba = makeRGBA(19, 11);
    Bytes rgb, gray;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        gray.push_back(rgba[i]);
    }
    for (const Bytes& file :
         {pngWrite(rgb, 19, 11, PNG_FORMAT_RGB), pngWrite(gray, 19, 11, PNG_FORMAT_GRAY)}) {
        unsigned w, h;
        const Bytes reference = pngReadRGBA(file, &w, &h);
        ASSERT_TRUE(decode(img, file));
        EXPECT_TRUE(img->hasAlpha()); // every decoded image says so
        EXPECT_FALSE(img->isPremultipliedAlpha());
        EXPECT_EQ(imageBytes(img), reference);
    }
}

// Interlacing, palette lookup and palette transparency meet in one file. Only two alpha values are
// given for three colours, which leaves the third opaque.
TEST_F(ImageTest, PalettePngWithTransparencyAndInterlacing) {
    PngLayout layout{
        PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_ADAM7, {{255, 0, 0}, {0, 255, 0}, {10, 20, 200}}, {0, 128}};
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < 9; ++y) {
        Bytes row;
        for (unsigned x = 0; x < 13; ++x)
            row.push_back(static_cast<unsigned char>((x + y) % 3));
        rows.push_back(row);
    }
    const Bytes file = pngWriteRows(layout, 13, 9, rows);
    unsigned w, h;
    const Bytes reference = pngReadRGBA(file, &w, &h);
    ASSERT_TRUE(decode(img, file));
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(imageBytes(img), premultiplied(reference));
    // Entry 0 is fully transparent, entry 1 half, entry 2 opaque.
    EXPECT_EQ(img->getData()[3], 0);
    // In row 0 the index equals x % 3, so pixel 1 uses entry 1, and its alpha is byte 4 + 3.
    EXPECT_EQ(img->getData()[4 + 3], 128);
}

// Shows that 16-bit samples are cut to their high byte and not rescaled.
TEST_F(ImageTest, SixteenBitPngKeepsTheHighByte) {
    PngLayout layout{PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, {}, {}};
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < 2; ++y) {
        Bytes row;
        for (unsigned x = 0; x < 4; ++x) {
            // Multiplying by 257 puts the same value in both bytes, and adding 100 pushes some
            // over. At x = 3, y = 1 this is 181 * 257 + 100 = 46617, whose high byte is 182, while
            // dividing by 257 would give 181.
            const unsigned v = (x * 60 + y) * 257 + 100;
            row.push_back(static_cast<unsigned char>(v >> 8));
            row.push_back(static_cast<unsigned char>(v & 0xFF));
        }
        rows.push_back(row);
    }
    ASSERT_TRUE(decode(img, pngWriteRows(layout, 4, 2, rows)));
    for (unsigned i = 0; i < 8; ++i) {
        // i % 4 is the column and i / 4 the row, which repeats the formula above for the flattened
        // pixel index.
        const unsigned expected = (((i % 4) * 60 + i / 4) * 257 + 100) >> 8;
        EXPECT_EQ(img->getData()[i * 4], expected) << i;
        EXPECT_EQ(img->getData()[i * 4 + 3], 255);
    }
}

// JPEG loses detail, so the comparison is with libjpeg's own reading of the same file and not with
// the source pixels. The two files cover three components and one.
TEST_F(ImageTest, JpegDecodesOpaqueAsTheLibraryReadsIt) {
    Bytes rgb;
    const Bytes rgba = makeRGBA(40, 30);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    Bytes gray(40 * 30);
    for (size_t i = 0; i < gray.size(); ++i)
        gray[i] = static_cast<unsigned char>(i * 3);
    for (const Bytes& file : {jpegWrite(rgb, 40, 30, 3, 90), jpegWrite(gray, 40, 30, 1, 75)}) {
        unsigned w, h;
        const Bytes reference = jpegReadRGBA(file, &w, &h);
        ASSERT_TRUE(decode(img, file, CCImage::kFmtJpg));
        EXPECT_EQ(img->getWidth(), 40);
        EXPECT_EQ(img->getHeight(), 30);
        EXPECT_TRUE(img->hasAlpha());
        EXPECT_FALSE(img->isPremultipliedAlpha());
        EXPECT_EQ(imageBytes(img), reference);
    }
}

// The cases cover three compressions, with and without an alpha sample.
TEST_F(ImageTest, TiffDecodesAsTheLibraryReadsIt) {
    const Bytes px = makeRGBA(21, 17);
    struct Case {
        bool alpha;
        int compression;
    } cases[] = {{true, COMPRESSION_NONE}, {false, COMPRESSION_LZW}, {true, COMPRESSION_ADOBE_DEFLATE}};
    for (const Case& c : cases) {
        // The file is rewritten for each case and opened by its bare name, so the lookup under the
        // resource directory is exercised as well.
        const std::string path = res.file("t.tif");
        tiffWrite(path, px, 21, 17, c.alpha, c.compression);
        unsigned w, h;
        const Bytes reference = tiffReadRGBA(path, &w, &h);
        ASSERT_TRUE(img->initWithImageFile("t.tif", CCImage::kFmtTiff)) << c.compression;
        EXPECT_EQ(img->getWidth(), 21);
        // Only files with an alpha sample are flagged as premultiplied; the RGB one is opaque.
        EXPECT_EQ(img->isPremultipliedAlpha(), c.alpha);
        EXPECT_EQ(imageBytes(img), reference);
        if (c.alpha) {
            EXPECT_EQ(reference, premultiplied(px)); // straight alpha arrives premultiplied
        }
    }
}

// Unlike PNG and TIFF, WebP pixels are kept with straight alpha, so the flag stays false although
// the picture has transparent parts.
TEST_F(ImageTest, WebpDecodesStraightAlpha) {
    const Bytes px = makeRGBA(33, 9);
    const Bytes lossless = webpWriteLossless(px, 33, 9);
    ASSERT_TRUE(decode(img, lossless, CCImage::kFmtWebp));
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_FALSE(img->isPremultipliedAlpha());
    int w = 0, h = 0;
    // libwebp allocates this buffer and sets w and h; it has to be returned with WebPFree before
    // the pointer is reused for the lossy file.
    uint8_t* reference = WebPDecodeRGBA(lossless.data(), lossless.size(), &w, &h);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(imageBytes(img), Bytes(reference, reference + w * h * 4));
    WebPFree(reference);
    // Lossless keeps the colour of every pixel whose alpha is not zero.
    for (size_t i = 0; i < px.size(); i += 4) {
        // The encoder may change the colour under fully transparent pixels to compress better, so
        // those are left out.
        if (px[i + 3] != 0) {
            ASSERT_EQ(0, std::memcmp(&px[i], img->getData() + i, 4)) << i;
        }
    }

    Bytes rgb;
    for (size_t i = 0; i < px.size(); i += 4)
        rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
    const Bytes lossy = webpWriteLossy(rgb, 33, 9);
    ASSERT_TRUE(decode(img, lossy)); // told by its content too
    reference = WebPDecodeRGBA(lossy.data(), lossy.size(), &w, &h);
    EXPECT_EQ(imageBytes(img), Bytes(reference, reference + w * h * 4));
    WebPFree(reference);
}

// TGA: header, then pixels as B, G, R(, A).
Bytes tga(int type, int bits, int descriptor, unsigned w, unsigned h, const Bytes& body, int idLength = 0) {
    // The header is 18 bytes; fields not set below stay 0. Width and height are stored low byte
    // first.
    Bytes out(18, 0);
    out[0] = static_cast<unsigned char>(idLength);
    out[2] = static_cast<unsigned char>(type);
    out[12] = static_cast<unsigned char>(w & 0xFF);
    out[13] = static_cast<unsigned char>(w >> 8);
    out[14] = static_cast<unsigned char>(h & 0xFF);
    out[15] = static_cast<unsigned char>(h >> 8);
    out[16] = static_cast<unsigned char>(bits);
    out[17] = static_cast<unsigned char>(descriptor);
    // The optional id field sits between header and pixels, so a decoder that ignores its length
    // would read these letters as colours.
    out.insert(out.end(), static_cast<size_t>(idLength), 'i');
    // The body is appended unchecked, which lets badImages build headers that do not agree with
    // their pixels.
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(ImageTest, TgaPicturesDecode) {
    // 2 x 2, bottom row first: bottom-left red, bottom-right green, top-left blue, top-right white.
    const Bytes bottomUp = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    // The decoded image has its top row first, so blue and white come before red and green, each
    // with alpha 255. The descriptor of 0 in the next call means bottom row first, and the 3 adds
    // an id field to skip.
    const Bytes expected = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    ASSERT_TRUE(decode(img, tga(2, 24, 0, 2, 2, bottomUp, 3)));
    EXPECT_EQ(imageBytes(img), expected);
    EXPECT_FALSE(img->isPremultipliedAlpha());

    // Run-length: one run of 3 and one raw pixel, top row first, 32 bits with alpha 128.
    const Bytes rle = {0x82, 10, 20, 30, 128, 0x00, 40, 50, 60, 255};
    // In a packet byte the high bit marks a run and the low seven bits hold the count minus one,
    // so 0x82 is a run of 3 and 0x00 one raw pixel. With rows of 2 pixels the run crosses into the
    // second row. Descriptor 0x28 combines top row first (0x20) with 8 alpha bits.
    ASSERT_TRUE(decode(img, tga(10, 32, 0x28, 2, 2, rle)));
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(imageBytes(img),
              premultiplied({30, 20, 10, 128, 30, 20, 10, 128, 30, 20, 10, 128, 60, 50, 40, 255}));

    // Type 3 is uncompressed grey: each byte fills all three colour channels.
    ASSERT_TRUE(decode(img, tga(3, 8, 0x20, 3, 1, {0, 128, 255})));
    EXPECT_EQ(imageBytes(img), Bytes({0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
}

// Raw data needs its width, height and bit depth from the caller. The 17th byte, 99, lies beyond
// the 2 * 2 * 4 = 16 needed and must not be copied.
TEST_F(ImageTest, RawPixelsAreCopied) {
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99};
    ASSERT_TRUE(
        img->initWithImageData(const_cast<unsigned char*>(px.data()), 17, CCImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(img->getDataLen(), 4);
    EXPECT_EQ(imageBytes(img), Bytes(px.begin(), px.begin() + 16));
    EXPECT_FALSE(img->isPremultipliedAlpha()); // left as it was
    EXPECT_TRUE(img->hasAlpha());

    unsigned char* data = const_cast<unsigned char*>(px.data());
    // These calls are refused for a zero width, 15 bytes where 16 are needed, a side of 70000, a
    // zero length and a null pointer.
    EXPECT_FALSE(img->initWithImageData(data, 17, CCImage::kFmtRawData, 0, 2, 8));
    EXPECT_FALSE(img->initWithImageData(data, 15, CCImage::kFmtRawData, 2, 2, 8));
    EXPECT_FALSE(img->initWithImageData(data, 17, CCImage::kFmtRawData, 70000, 1, 8));
    EXPECT_FALSE(img->initWithImageData(data, 0, CCImage::kFmtRawData, 1, 1, 8));
    EXPECT_FALSE(img->initWithImageData(nullptr, 17, CCImage::kFmtRawData, 1, 1, 8));
    EXPECT_EQ(imageBytes(img), Bytes(px.begin(), px.begin() + 16)); // failures change nothing
}

TEST_F(ImageTest, FilesResolveThroughTheSearchPaths) {
    writeFile(res.file("pics/hd/a.png"), pngWrite(makeRGBA(4, 4), 4, 4, PNG_FORMAT_RGBA));
    writeFile(res.file("empty.png"), "");
    scope.utils()->setSearchPaths({"pics"});
    scope.utils()->setSearchResolutionsOrder({"hd"});
    EXPECT_TRUE(img->initWithImageFile("a.png"));
    EXPECT_EQ(img->getWidth(), 4);
    EXPECT_FALSE(img->initWithImageFile("empty.png"));
    EXPECT_FALSE(img->initWithImageFile("missing.png"));
    EXPECT_FALSE(img->initWithImageFile(nullptr));
    // The thread-safe variant is given a full path here; a directory and an empty file must both
    // be refused.
    EXPECT_TRUE(img->initWithImageFileThreadSafe(res.file("pics/hd/a.png").c_str()));
    EXPECT_FALSE(img->initWithImageFileThreadSafe(res.file("pics").c_str()));
    EXPECT_FALSE(img->initWithImageFileThreadSafe(res.file("empty.png").c_str()));
}

struct BadImage {
    // Becomes part of the gtest test name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    Bytes bytes;
};

// Called when gtest registers the parameterised tests, before any test body runs, so it must not
// depend on a fixture.
std::vector<BadImage> badImages() {
    const Bytes px = makeRGBA(64, 64);
    Bytes rgb;
    for (size_t i = 0; i < px.size(); i += 4)
        rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
    const Bytes png = pngWrite(px, 64, 64, PNG_FORMAT_RGBA);
    const Bytes jpg = jpegWrite(rgb, 64, 64, 3, 90);
    const Bytes webp = webpWriteLossless(px, 64, 64);
    Bytes pngBadCrc = png;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so byte 40 falls in the type field
    // of the next chunk, which that chunk's CRC covers.
    pngBadCrc[40] ^= 0x40;
    // A well-formed PNG of one row, only 280000 bytes as RGBA, so it is the width of 70000 that
    // must get it refused.
    Bytes wide(70000, 0x80);
    Bytes pngWide = pngWrite(wide, 70000, 1, PNG_FORMAT_GRAY);
    Bytes jpgBad = jpg;
    // JPEG markers start with 0xFF, so this run wrecks 40 bytes in the middle of the file.
    for (size_t i = jpg.size() / 2; i < jpg.size() / 2 + 40; ++i)
        jpgBad[i] = 0xFF;
    Bytes webpBad = webp;
    // The first 20 bytes, the RIFF header and the first chunk header, stay intact, so the file
    // still looks like WebP and fails only in its payload.
    for (size_t i = 20; i < webp.size(); i += 3)
        webpBad[i] ^= 0x5A;
    auto half = [](const Bytes& b) { return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); };
    // A truncated JPEG must fail although libjpeg itself only warns and pads the picture. Among
    // the TGA cases, 4 x 4 at 24 bits needs 48 bytes and gets 20; packet 0xFF asks for 128 pixels
    // in a picture of 4; packet 0x83 fits the picture but has 2 of its 3 colour bytes; 65535 x
    // 65535 at 32 bits would take about 17 GB; and the 200-byte id leaves no pixels after it.
    return {
        {"Garbage", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!',
                           '!', '!', '!'})},
        {"OneByte", Bytes({0x89})},
        {"PngSignatureOnly", Bytes(png.begin(), png.begin() + 8)},
        {"PngHeaderOnly", Bytes(png.begin(), png.begin() + 33)},
        {"PngTruncated", half(png)},
        {"PngBadCrc", pngBadCrc},
        {"PngTooWide", pngWide},
        {"JpegSoiOnly", Bytes({0xFF, 0xD8, 0xFF})},
        {"JpegTruncated", half(jpg)},
        {"JpegCorrupt", jpgBad},
        {"TiffHeaderOnly", Bytes({'I', 'I', 42, 0, 8, 0, 0, 0})},
        {"TiffBadOffset", Bytes({'M', 'M', 0, 42, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0})},
        {"WebpHeaderOnly", Bytes(webp.begin(), webp.begin() + 12)},
        {"WebpTruncated", half(webp)},
        {"WebpCorrupt", webpBad},
        {"TgaTruncated", tga(2, 24, 0, 4, 4, Bytes(20, 1))},
        {"TgaRleRunsPastEnd", tga(10, 24, 0, 2, 2, {0xFF, 1, 2, 3})},
        {"TgaRleDataEnds", tga(10, 24, 0, 2, 2, {0x83, 1, 2})},
        {"TgaHuge", tga(2, 32, 0, 65535, 65535, Bytes(64, 1))},
        {"TgaColorMapped", tga(1, 8, 0, 2, 2, Bytes(4, 0))},
        {"TgaBadDepth", tga(2, 7, 0, 2, 2, Bytes(16, 0))},
        {"TgaZeroWidth", tga(2, 24, 0, 0, 2, Bytes(16, 0))},
        {"TgaIdPastEnd", tga(2, 24, 0, 1, 1, Bytes(), 200)},
    };
}

// Needs no directories or file lookup, since the input is passed in memory.
class ImageBadInput : public ::testing::TestWithParam<BadImage> {};

TEST_P(ImageBadInput, FailsWithoutTouchingTheImage) {
    CCImage* img = new CCImage();
    const Bytes& bytes = GetParam().bytes;
    // A wrong format hint must not turn bad data into a success, so each input is tried without a
    // hint and with two. The same image is used throughout, which shows that repeated failures
    // leave nothing behind.
    for (CCImage::EImageFormat fmt : {CCImage::kFmtUnKnown, CCImage::kFmtPng, CCImage::kFmtWebp}) {
        EXPECT_FALSE(img->initWithImageData(const_cast<unsigned char*>(bytes.data()),
                                            static_cast<int>(bytes.size()), fmt))
            << fmt;
    }
    EXPECT_EQ(img->getData(), nullptr);
    EXPECT_EQ(img->getWidth(), 0);
    EXPECT_FALSE(img->hasAlpha());
    img->release();
}

INSTANTIATE_TEST_SUITE_P(ImageInputs, ImageBadInput, ::testing::ValuesIn(badImages()),
                         [](const ::testing::TestParamInfo<BadImage>& info) {
                             // The suffix makes a failing input visible by name, as in the ending
                             // /PngTruncated.
                             return std::string(info.param.name);
                         });

// The budget counts decoded bytes and is inclusive: 64 * 64 * 4 = 16384 is accepted, while a limit
// of 16383 refuses the same file.
TEST_F(ImageTest, PixelBudgetRefusesLargeImages) {
    const Bytes file = pngWrite(makeRGBA(64, 64), 64, 64, PNG_FORMAT_RGBA);
    CCImage::setMaxImageBytes(64 * 64 * 4 - 1);
    EXPECT_FALSE(decode(img, file));
    CCImage::setMaxImageBytes(64 * 64 * 4);
    EXPECT_TRUE(decode(img, file));
    // Later tests in this process decode under whatever limit is left here. The checks above are
    // EXPECT and not ASSERT, so this line is reached even when they fail.
    CCImage::setMaxImageBytes(256UL * 1024 * 1024);
}

// CCImage holds premultiplied pixels while PNG stores straight alpha, so saving has to divide the
// colours by alpha again.
TEST_F(ImageTest, SavesPngWithStraightAlpha) {
    const Bytes px = makeRGBA(16, 8);
    ASSERT_TRUE(decode(img, pngWrite(px, 16, 8, PNG_FORMAT_RGBA)));
    const std::string path = writable.file("shot.png");
    ASSERT_TRUE(img->saveToFile(path.c_str(), false));
    unsigned w, h;
    const std::string saved = filestest::readFile(path);
    const Bytes back = pngReadRGBA(Bytes(saved.begin(), saved.end()), &w, &h);
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 8u);
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(back[i + 3], px[i + 3]) << i;
        if (px[i + 3] < 32)
            continue; // little colour survives premultiplying by a small alpha
        // Premultiplying rounds the stored colour, and dividing by alpha enlarges that error by
        // 255 / alpha. The tolerance follows it: 2 at alpha 255, nearly 9 at alpha 32.
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(back[i + c], px[i + c], 255.0 / px[i + 3] + 1) << i;
    }

    // toRGB drops alpha: a 24-bit PNG of the stored colour bytes.
    const std::string rgbPath = writable.file("rgb.png.out");
    ASSERT_TRUE(img->saveToFile(rgbPath.c_str(), true));
    const std::string rgbFile = filestest::readFile(rgbPath);
    ASSERT_GT(rgbFile.size(), 26u);
    // Offset 25 is the 8-byte signature, 8 bytes of chunk length and type, 8 of width and height
    // and 1 of bit depth.
    EXPECT_EQ(static_cast<unsigned char>(rgbFile[25]), PNG_COLOR_TYPE_RGB); // IHDR colour type
}

// The choice of format looks for a lower-case .png in the path: b.PNG and a name without extension
// become JPEG, while d.png.bak becomes PNG although that is not its ending.
TEST_F(ImageTest, SavesJpegUnlessThePathSaysPng) {
    Bytes rgb; // smooth, so that subsampled chroma stays close
    for (unsigned y = 0; y < 24; ++y) {
        for (unsigned x = 0; x < 24; ++x) {
            rgb.insert(rgb.end(), {static_cast<unsigned char>(x * 10), static_cast<unsigned char>(y * 10),
                                   static_cast<unsigned char>((x + y) * 5)});
        }
    }
    ASSERT_TRUE(decode(img, jpegWrite(rgb, 24, 24, 3, 100)));
    const Bytes original = imageBytes(img);
    for (const char* name : {"a.jpg", "b.PNG", "c"}) {
        const std::string path = writable.file(name);
        ASSERT_TRUE(img->saveToFile(path.c_str())) << name;
        const std::string file = filestest::readFile(path);
        ASSERT_GT(file.size(), 3u);
        EXPECT_EQ(static_cast<unsigned char>(file[0]), 0xFF) << name; // JPEG start of image
        unsigned w, h;
        const Bytes back = jpegReadRGBA(Bytes(file.begin(), file.end()), &w, &h);
        EXPECT_EQ(w, 24u);
        ASSERT_EQ(back.size(), original.size());
        double total = 0;
        for (size_t i = 0; i < back.size(); ++i) {
            total += std::abs(static_cast<int>(back[i]) - static_cast<int>(original[i]));
            // Two limits apply: no byte may be off by more than 8, and the mean must stay below 2.
            // The mean includes the alpha bytes, which are 255 on both sides and add nothing.
            ASSERT_NEAR(back[i], original[i], 8) << name << " " << i;
        }
        EXPECT_LT(total / static_cast<double>(back.size()), 2.0) << name;
    }
    ASSERT_TRUE(img->saveToFile(writable.file("d.png.bak").c_str()));
    // A PNG file starts with 0x89 followed by these three letters.
    EXPECT_EQ(filestest::readFile(writable.file("d.png.bak")).substr(1, 3), "PNG");
}

// Covers an image without pixels, a missing directory, a path that is itself a directory, and
// null. A failed save must not create the missing directory either.
TEST_F(ImageTest, SaveReportsFailure) {
    EXPECT_FALSE(img->saveToFile(writable.file("empty.png").c_str())); // no pixels yet
    ASSERT_TRUE(decode(img, pngWrite(makeRGBA(4, 4), 4, 4, PNG_FORMAT_RGBA)));
    EXPECT_FALSE(img->saveToFile(writable.file("missing/dir/a.png").c_str()));
    EXPECT_FALSE(img->saveToFile(writable.path().c_str()));
    EXPECT_FALSE(img->saveToFile(nullptr));
    EXPECT_FALSE(filestest::exists(writable.file("missing")));
}

} // namespace
