/*
 * Loads encoded or raw image data into one owned array of four bytes per pixel, and writes that
 * array back out as PNG or JPEG. The two file loaders read the whole file into a temporary buffer
 * and pass it to initWithImageData, which picks a decoder from the leading bytes. Pixels reach the
 * object only through adopt, after decoding has succeeded, so a failed load leaves the earlier
 * bitmap in place. The one state shared between images here is the byte limit, which is atomic.
 */
#include "platform/CCImage.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/CCFileUtils.h"
#include "support/image_support/CCImageDecoders.h"
#include "support/CCAtomicFile.h"

namespace engine {

namespace {

// Atomic because loader threads may read the limit while another thread changes it.
std::atomic<unsigned long> g_maxImageBytes{256UL * 1024UL * 1024UL};

// The whole regular file at a full path, without touching the file utilities' shared state.
unsigned char* readFullPath(const char* path, unsigned long* size) {
    *size = 0;
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return nullptr;
    // Asking the open handle rather than the path ties the size and type to the very file being
    // read. Directories, pipes and devices are refused.
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        std::fclose(fp);
        return nullptr;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    // An empty file still gets a one-byte buffer, so null means failure and not emptiness. The
    // size reported is the count fread delivered, which can be below the length from fstat.
    unsigned char* buffer = new (std::nothrow) unsigned char[length == 0 ? 1 : length];
    if (!buffer) {
        std::fclose(fp);
        return nullptr;
    }
    *size = std::fread(buffer, 1, length, fp);
    std::fclose(fp);
    return buffer;
}

} // namespace

namespace image {

// Each length test comes before the bytes it covers, so short input falls through to Unknown
// instead of being read past its end.
Format sniff(const unsigned char* data, size_t length) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length >= 8 && std::memcmp(data, kPng, 8) == 0)
        return Format::Png;
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    // The number 42 follows the byte order mark in that same order: low byte first after "II",
    // high byte first after "MM".
    if (length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42))) {
        return Format::Tiff;
    }
    // RIFF also wraps other kinds of data, such as WAV sound, so the tag at bytes 8 to 11 must
    // match too. Bytes 4 to 7 hold a length and are skipped.
    if (length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::Webp;
    return Format::Unknown;
}

// The cap of 65535 matches the unsigned short fields of CCImage. With the default limit, 8192 x
// 8192 passes, since its 268435456 bytes equal the limit exactly; 8192 x 8193 is refused.
bool acceptableSize(unsigned long width, unsigned long height) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    return width * height * 4 <= CCImage::getMaxImageBytes();
}

} // namespace image

void CCImage::setMaxImageBytes(unsigned long bytes) {
    g_maxImageBytes.store(bytes);
}

unsigned long CCImage::getMaxImageBytes() {
    return g_maxImageBytes.load();
}

CCImage::CCImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false),
      m_bPreMulti(false) {}

CCImage::~CCImage() {
    delete[] m_pData;
}

// Frees the old array first, so pixels must never be the image's own m_pData. The alpha flag is
// set for opaque sources as well; only the premultiplied flag varies.
void CCImage::adopt(unsigned char* pixels, unsigned short width, unsigned short height, int bits,
                    bool premultiplied) {
    delete[] m_pData;
    m_pData = pixels;
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerComponent = bits;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType) {
    if (!strPath)
        return false;
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(strPath);
    unsigned long size = 0;
    unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    bool ret = false;
    // The length goes on as an int, so anything above 0x7FFFFFFF bytes is refused before the cast.
    if (buffer && size > 0 && size <= 0x7FFFFFFFUL) {
        ret = initWithImageData(buffer, static_cast<int>(size), imageType);
    }
    delete[] buffer;
    return ret;
}

// The path is opened exactly as given, with no search paths or renaming, so it has to be resolved
// beforehand.
bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType) {
    if (!fullpath)
        return false;
    unsigned long size = 0;
    unsigned char* buffer = readFullPath(fullpath, &size);
    bool ret = false;
    if (buffer && size > 0 && size <= 0x7FFFFFFFUL) {
        ret = initWithImageData(buffer, static_cast<int>(size), imageType);
    }
    delete[] buffer;
    return ret;
}

// Only kFmtWebp and kFmtRawData steer the decoding; with any other code the content decides. The
// size and bit arguments matter for raw pixels alone.
bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent) {
    if (!pData || nDataLen <= 0)
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(pData);
    const size_t length = static_cast<size_t>(nDataLen);

    if (eFmt == kFmtWebp)
        return initWithWebpData(pData, nDataLen);

    if (eFmt == kFmtRawData) {
        if (nWidth <= 0 || nHeight <= 0 || nWidth > 65535 || nHeight > 65535)
            return false;
        const size_t size = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
        // A 2 x 2 image needs 16 bytes; longer input is accepted and the surplus ignored.
        if (length < size)
            return false;
        unsigned char* pixels = new (std::nothrow) unsigned char[size];
        if (!pixels)
            return false;
        std::memcpy(pixels, bytes, size);
        // Raw pixels keep whatever premultiplied state the image had.
        adopt(pixels, static_cast<unsigned short>(nWidth), static_cast<unsigned short>(nHeight),
              nBitsPerComponent, m_bPreMulti);
        return true;
    }

    // Other codes: the content tells the format.
    image::DecodedImage decoded;
    bool ok = false;
    switch (image::sniff(bytes, length)) {
    case image::Format::Png:
        ok = image::decodePNG(bytes, length, &decoded);
        break;
    case image::Format::Jpeg:
        ok = image::decodeJPEG(bytes, length, &decoded);
        break;
    case image::Format::Tiff:
        ok = image::decodeTIFF(bytes, length, &decoded);
        break;
    case image::Format::Webp:
        return initWithWebpData(pData, nDataLen);
    case image::Format::Unknown:
        // TGA has no signature at its start, so unrecognised data is tried as TGA and the
        // decoder's result settles it.
        ok = image::decodeTGA(bytes, length, &decoded);
        break;
    }
    if (!ok)
        return false;
    // Multiplying a second time would darken translucent pixels, so colours the decoder already
    // premultiplied are left alone.
    if (decoded.hasAlpha && !decoded.premultiplied) {
        image::premultiplyAlpha(decoded.pixels, static_cast<size_t>(decoded.width) * decoded.height);
    }
    // Arguments are evaluated in no fixed order, so release() has to leave width and height
    // intact. After the step above, having alpha implies being premultiplied, hence hasAlpha as
    // the last argument.
    adopt(decoded.release(), static_cast<unsigned short>(decoded.width),
          static_cast<unsigned short>(decoded.height), 8, decoded.hasAlpha);
    return true;
}

bool CCImage::initWithWebpData(void* pData, int nDataLen) {
    if (!pData || nDataLen <= 0)
        return false;
    image::DecodedImage decoded;
    if (!image::decodeWebP(static_cast<const unsigned char*>(pData), static_cast<size_t>(nDataLen),
                           &decoded)) {
        return false;
    }
    adopt(decoded.release(), static_cast<unsigned short>(decoded.width),
          static_cast<unsigned short>(decoded.height), 8, false);
    return true;
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB) {
    if (!pszFilePath || !m_pData || m_nWidth == 0 || m_nHeight == 0)
        return false;
    const std::string path(pszFilePath);
    const bool png = path.find(".png") != std::string::npos;
    const size_t count = static_cast<size_t>(m_nWidth) * m_nHeight;

    std::vector<unsigned char> encoded;
    bool ok;
    // Alpha survives only in a PNG saved with bIsToRGB false; the other branch drops the fourth
    // byte of each pixel.
    if (png && m_bHasAlpha && !bIsToRGB) {
        // PNG stores straight alpha.
        std::vector<unsigned char> rgba(m_pData, m_pData + count * 4);
        if (m_bPreMulti) {
            for (size_t i = 0; i < count; ++i) {
                unsigned char* p = &rgba[i * 4];
                const unsigned int a = p[3];
                // Alpha 0 would divide by zero and has no colour left to recover; at 255 the
                // straight and premultiplied values are equal.
                if (a == 0 || a == 255)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) /
                    // 128 = 128. A colour above its alpha, such as 200 at 100, gives 510 and is
                    // clamped to 255. The work is done on a copy, so the bitmap in memory stays
                    // premultiplied.
                    const unsigned int v = (p[c] * 255u + a / 2) / a;
                    p[c] = static_cast<unsigned char>(v > 255 ? 255 : v);
                }
            }
        }
        ok = image::encodePNG(rgba.data(), m_nWidth, m_nHeight, 4, &encoded);
    } else {
        std::vector<unsigned char> rgb(count * 3);
        for (size_t i = 0; i < count; ++i) {
            rgb[i * 3 + 0] = m_pData[i * 4 + 0];
            rgb[i * 3 + 1] = m_pData[i * 4 + 1];
            rgb[i * 3 + 2] = m_pData[i * 4 + 2];
        }
        ok = png ? image::encodePNG(rgb.data(), m_nWidth, m_nHeight, 3, &encoded)
                 : image::encodeJPEG(rgb.data(), m_nWidth, m_nHeight, 100, &encoded);
    }
    if (!ok)
        return false;
    // Encoding is complete in memory by now, so an encoder failure never touches a file already at
    // the path.
    return ccWriteFileAtomically(path, encoded.data(), encoded.size(), 0644);
}

} // namespace engine
