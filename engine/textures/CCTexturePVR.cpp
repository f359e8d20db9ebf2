/*
 * Turns a PVR container into a GL texture. initWithContentsOfFile reads or inflates the file,
 * tries the version 2 parser, then the version 3 one, and lets createGLTexture upload the result.
 * The parsers copy no pixels: they fill m_asMipmaps with addresses inside the file buffer, so that
 * buffer has to live until the upload is over. Header keys are looked up in small tables that lead
 * to a row of kPixelFormats, and that row drives both the slicing and the GL calls.
 */
#include "textures/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCConfiguration.h"
#include "platform/CCFileUtils.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccUtils.h"
#include "support/zip_support/ZipUtils.h"

namespace engine {

namespace {

constexpr uint32_t kPVRv2Tag = 0x21525650;     // "PVR!"
constexpr uint32_t kPVRv3Version = 0x03525650; // "PVR" 3
constexpr uint64_t kHeaderLength = 52;
constexpr GLenum kGLBGRA = 0x80E1;
// Fills the format and type columns of the compressed rows, whose upload goes through
// glCompressedTexImage2D and takes neither.
constexpr GLenum kNone = 0xFFFFFFFF;

// Indexes kPixelFormats, so entries here and rows there must keep the same order and change
// together.
enum Row {
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowI8,
    kRowAI88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

const ccPVRTexturePixelFormatInfo kPixelFormats[] = {
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, false, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNone, kNone, 2, true, true, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, false, kCCTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNone, kNone, 4, true, true, kCCTexture2DPixelFormat_PVRTC4},
};

// Pairs the low byte of the version 2 flags word with a row. Both PVRTC keys lead to RGBA rows;
// m_bHasAlpha comes from the header's alpha mask instead.
struct V2Key {
    uint32_t key;
    Row row;
};

// The last two only with PVRTC support.
const V2Key kV2Keys[] = {
    {0x1A, kRowBGRA8888}, {0x12, kRowRGBA8888},   {0x10, kRowRGBA4444},   {0x11, kRowRGBA5551},
    {0x13, kRowRGB565},   {0x15, kRowRGB888},     {0x1B, kRowA8},         {0x16, kRowI8},
    {0x17, kRowAI88},     {0x18, kRowPVRTC2RGBA}, {0x19, kRowPVRTC4RGBA},
};
// Length of the uncompressed front part. Without PVRTC support the search stops here, so a new
// uncompressed key goes before the PVRTC ones and raises this count.
constexpr size_t kV2KeysWithoutPVRTC = 9;

// Channel names as bytes in the low word, bits per channel as bytes in the high word.
constexpr uint64_t v3Format(const char (&names)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // The cast to uint8_t comes first so that a signed char cannot spread its sign over the higher
    // bytes. For "rgba" with 8, 8, 8, 8 the low word is 0x61626772, 'r' lowest, and the high word
    // 0x08080808.
    return static_cast<uint64_t>(static_cast<uint8_t>(names[0])) |
           static_cast<uint64_t>(static_cast<uint8_t>(names[1])) << 8 |
           static_cast<uint64_t>(static_cast<uint8_t>(names[2])) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(names[3])) << 24 | static_cast<uint64_t>(b0) << 32 |
           static_cast<uint64_t>(b1) << 40 | static_cast<uint64_t>(b2) << 48 |
           static_cast<uint64_t>(b3) << 56;
}

constexpr uint64_t kV3BGRA8888 = v3Format("bgra", 8, 8, 8, 8);

// The PVRTC formats are the plain numbers 0 to 3 with a zero high word, so they cannot collide
// with the entries built by v3Format.
struct V3Key {
    uint64_t format;
    Row row;
};

// The last four only with PVRTC support.
const V3Key kV3Keys[] = {
    {kV3BGRA8888, kRowBGRA8888},
    {v3Format("rgba", 8, 8, 8, 8), kRowRGBA8888},
    {v3Format("rgba", 4, 4, 4, 4), kRowRGBA4444},
    {v3Format("rgba", 5, 5, 5, 1), kRowRGBA5551},
    {v3Format("rgb\0", 5, 6, 5, 0), kRowRGB565},
    {v3Format("rgb\0", 8, 8, 8, 0), kRowRGB888},
    {v3Format("a\0\0\0", 8, 0, 0, 0), kRowA8},
    {v3Format("l\0\0\0", 8, 0, 0, 0), kRowI8},
    {v3Format("la\0\0", 8, 8, 0, 0), kRowAI88},
    {0, kRowPVRTC2RGB},
    {1, kRowPVRTC2RGBA},
    {2, kRowPVRTC4RGB},
    {3, kRowPVRTC4RGBA},
};
constexpr size_t kV3KeysWithoutPVRTC = 9;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The caller
// makes sure that four bytes are there.
uint32_t readLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Compares addresses, not contents, so info has to point into kPixelFormats; a copy of a row would
// not match.
bool isPVRTC2(const ccPVRTexturePixelFormatInfo* info) {
    return info == &kPixelFormats[kRowPVRTC2RGB] || info == &kPixelFormats[kRowPVRTC2RGBA];
}

bool isPVRTC4(const ccPVRTexturePixelFormatInfo* info) {
    return info == &kPixelFormats[kRowPVRTC4RGB] || info == &kPixelFormats[kRowPVRTC4RGBA];
}

// Bytes of one level as the container slices it: whole blocks, at least 2 along each axis.
uint64_t sliceSize(const ccPVRTexturePixelFormatInfo* info, uint32_t w, uint32_t h) {
    uint64_t blockSize = 1;
    uint64_t widthBlocks = w;
    uint64_t heightBlocks = h;
    if (isPVRTC2(info)) {
        // A 2 bpp block covers 8 by 4 pixels: 32 * 2 / 8 = 8 bytes.
        blockSize = 8 * 4;
        widthBlocks = w / 8;
        heightBlocks = h / 4;
    } else if (isPVRTC4(info)) {
        // A 4 bpp block covers 4 by 4 pixels, again 8 bytes. A 64 by 64 level has 16 * 16 blocks,
        // so 2048 bytes.
        blockSize = 4 * 4;
        widthBlocks = w / 4;
        heightBlocks = h / 4;
    }
    // With the floor of 2, a 4 by 4 level at 4 bpp takes 32 bytes, not 8. Uncompressed levels get
    // the same floor, counted in pixels; the parsers then cut the slice to the bytes that are
    // left.
    widthBlocks = std::max<uint64_t>(widthBlocks, 2);
    heightBlocks = std::max<uint64_t>(heightBlocks, 2);
    return widthBlocks * heightBlocks * ((blockSize * info->bpp) / 8);
}

// Bytes GL reads for one level (unpack alignment 1).
uint64_t uploadSize(const ccPVRTexturePixelFormatInfo* info, uint32_t w, uint32_t h) {
    if (info->compressed) {
        return sliceSize(info, w, h);
    }
    return static_cast<uint64_t>(w) * h * info->bpp / 8;
}

// Refuses zero and anything over the GL limit. A negative limit is taken as 0 first, since the
// cast to unsigned would turn it into a huge number and let any size through.
bool acceptableSize(uint32_t width, uint32_t height) {
    const uint64_t maxSize =
        static_cast<uint64_t>(std::max(CCConfiguration::sharedConfiguration()->getMaxTextureSize(), 0));
    return width != 0 && height != 0 && width <= maxSize && height <= maxSize;
}

// The file's bytes, freed the way they were allocated.
class FileData {
public:
    FileData() = default;
    ~FileData() { reset(); }
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    void adoptMalloced(unsigned char* data) {
        reset();
        m_data = data;
        m_malloced = true;
    }
    void adoptNewed(unsigned char* data) {
        reset();
        m_data = data;
        m_malloced = false;
    }
    // m_data goes back to null, so a second reset or the destructor frees nothing; free and
    // delete[] both accept null.
    void reset() {
        if (m_malloced) {
            std::free(m_data);
        } else {
            delete[] m_data;
        }
        m_data = nullptr;
    }
    unsigned char* get() const { return m_data; }

private:
    unsigned char* m_data = nullptr;
    bool m_malloced = false;
};

} // namespace

CCTexturePVR::CCTexturePVR()
    : m_uNumberOfMipmaps(0), m_uWidth(0), m_uHeight(0), m_uName(0), m_bHasAlpha(false),
      m_bHasPremultipliedAlpha(false), m_bForcePremultipliedAlpha(false), m_bRetainName(false),
      m_eFormat(kCCTexture2DPixelFormat_RGBA8888), m_pPixelFormatInfo(nullptr) {
    std::memset(m_asMipmaps, 0, sizeof m_asMipmaps);
}

CCTexturePVR::~CCTexturePVR() {
    if (m_uName != 0 && !m_bRetainName) {
        ccGLDeleteTexture(m_uName);
    }
}

// Clears what a parser fills in, but not m_uName or m_bRetainName, which belong to the GL texture.
// Both parsers start with it, so nothing from a failed version 2 attempt reaches version 3.
void CCTexturePVR::resetLevels() {
    std::memset(m_asMipmaps, 0, sizeof m_asMipmaps);
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_bHasAlpha = false;
    m_bHasPremultipliedAlpha = false;
    m_bForcePremultipliedAlpha = false;
    m_eFormat = kCCTexture2DPixelFormat_RGBA8888;
    m_pPixelFormatInfo = nullptr;
}

bool CCTexturePVR::unpackPVRv2Data(unsigned char* data, unsigned int len) {
    resetLevels();
    // The length is tested before the tag at byte 44 is read, and it covers the header fields read
    // below as well.
    if (!data || len < kHeaderLength || readLE32(data + 44) != kPVRv2Tag) {
        return false;
    }
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t key = readLE32(data + 16) & 0xFF;
    const uint32_t dataLength = readLE32(data + 20);
    const uint32_t alphaMask = readLE32(data + 40);

    if (!conf->supportsNPOT() && (width != ccNextPOT(width) || height != ccNextPOT(height))) {
        return false;
    }
    const size_t keys = conf->supportsPVRTC() ? sizeof kV2Keys / sizeof kV2Keys[0] : kV2KeysWithoutPVRTC;
    const V2Key* found = nullptr;
    for (size_t i = 0; i < keys; ++i) {
        if (kV2Keys[i].key == key) {
            found = &kV2Keys[i];
            break;
        }
    }
    if (!found || !acceptableSize(width, height)) {
        return false;
    }
    m_pPixelFormatInfo = &kPixelFormats[found->row];
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = alphaMask != 0;
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;

    // kHeaderLength is 64-bit, so a dataLength near the 32-bit limit cannot wrap the sum and slip
    // past the test.
    if (kHeaderLength + dataLength > len) {
        return false;
    }
    unsigned char* bytes = data + kHeaderLength;
    uint64_t offset = 0;
    uint32_t w = width;
    uint32_t h = height;
    // Slices until the data runs out, without a level count from the header. A 4 by 4 RGBA8888
    // texture with 84 bytes gives 64, then 16, then min(16, 4) = 4 for the 1 by 1 level. Each pass
    // takes at least one byte, so the loop ends; a seventeenth slice fails the file.
    while (offset < dataLength) {
        if (found->row == kRowBGRA8888 && !conf->supportsBGRA8888()) {
            return false;
        }
        if (m_uNumberOfMipmaps >= CC_PVRMIPMAP_MAX) {
            return false;
        }
        const uint64_t levelSize = sliceSize(m_pPixelFormatInfo, w, h);
        const uint64_t packetLength = std::min<uint64_t>(levelSize, dataLength - offset);
        m_asMipmaps[m_uNumberOfMipmaps].address = bytes + offset;
        m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<unsigned int>(packetLength);
        ++m_uNumberOfMipmaps;
        offset += packetLength;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }
    return true;
}

bool CCTexturePVR::unpackPVRv3Data(unsigned char* data, unsigned int len) {
    resetLevels();
    if (!data || len < kHeaderLength || readLE32(data) != kPVRv3Version) {
        return false;
    }
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    const uint64_t pixelFormat =
        static_cast<uint64_t>(readLE32(data + 8)) | static_cast<uint64_t>(readLE32(data + 12)) << 32;
    const size_t keys = conf->supportsPVRTC() ? sizeof kV3Keys / sizeof kV3Keys[0] : kV3KeysWithoutPVRTC;
    const V3Key* found = nullptr;
    for (size_t i = 0; i < keys; ++i) {
        if (kV3Keys[i].format == pixelFormat) {
            found = &kV3Keys[i];
            break;
        }
    }
    if (!found) {
        return false;
    }
    const uint32_t flags = readLE32(data + 4);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmaps = readLE32(data + 44);
    const uint32_t metadataLength = readLE32(data + 48);

    m_pPixelFormatInfo = &kPixelFormats[found->row];
    m_bHasAlpha = m_pPixelFormatInfo->alpha;
    // Marks that m_bHasPremultipliedAlpha comes from the file's own flags; the version 2 parser
    // leaves both false.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (flags & 2) != 0;
    m_uWidth = width;
    m_uHeight = height;
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;
    // The level count is checked before the loop writes to m_asMipmaps, which has CC_PVRMIPMAP_MAX
    // entries.
    if (mipmaps > CC_PVRMIPMAP_MAX || !acceptableSize(width, height)) {
        return false;
    }

    // Pixels start after the metadata, which is skipped unread. The offset must not pass len,
    // because len - offset below is unsigned.
    uint64_t offset = kHeaderLength + metadataLength;
    if (offset > len) {
        return false;
    }
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t i = 0; i < mipmaps; ++i) {
        if (pixelFormat == kV3BGRA8888 && !conf->supportsBGRA8888()) {
            return false;
        }
        const uint64_t levelSize = sliceSize(m_pPixelFormatInfo, w, h);
        // Once the data runs out, the remaining levels get length 0; the parser still succeeds and
        // createGLTexture drops them.
        const uint64_t packetLength = std::min<uint64_t>(levelSize, len - offset);
        m_asMipmaps[i].address = data + offset;
        m_asMipmaps[i].len = static_cast<unsigned int>(packetLength);
        offset += packetLength;
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }
    m_uNumberOfMipmaps = mipmaps;
    return true;
}

bool CCTexturePVR::createGLTexture() {
    if (!m_pPixelFormatInfo) {
        return false;
    }
    // Only whole levels reach GL: a level shorter than what GL reads would make it read past the file data.
    // The chain ends at the first short level; without a whole first level there is no texture.
    unsigned int levels = 0;
    {
        uint32_t w = m_uWidth;
        uint32_t h = m_uHeight;
        for (; levels < m_uNumberOfMipmaps; ++levels) {
            if (m_asMipmaps[levels].len < uploadSize(m_pPixelFormatInfo, w, h)) {
                break;
            }
            w = std::max<uint32_t>(w >> 1, 1);
            h = std::max<uint32_t>(h >> 1, 1);
        }
    }
    if (levels == 0) {
        return false;
    }
    m_uNumberOfMipmaps = levels;
    if (m_pPixelFormatInfo->compressed && !CCConfiguration::sharedConfiguration()->supportsPVRTC()) {
        return false;
    }

    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // uploadSize counts tight rows. With GL's default alignment of 4, a 3 pixel wide RGB888 row of
    // 9 bytes would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    // Through the state cache, so that its record of unit 0 stays true.
    ccGLBindTexture2D(m_uName);
    // A texture larger than 1 by 1 with one level is incomplete under a mipmap filter, so a single
    // level gets plain GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An error left by earlier code must not fail this upload.
    while (glGetError() != GL_NO_ERROR) {
    }

    const ccPVRTexturePixelFormatInfo* info = m_pPixelFormatInfo;
    uint32_t w = m_uWidth;
    uint32_t h = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        const GLint level = static_cast<GLint>(i);
        if (info->compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info->internalFormat, static_cast<GLsizei>(w),
                                   static_cast<GLsizei>(h), 0, static_cast<GLsizei>(uploadSize(info, w, h)),
                                   m_asMipmaps[i].address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info->internalFormat),
                         static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, info->format, info->type,
                         m_asMipmaps[i].address);
        }
        // The name stays in m_uName on failure; the destructor deletes it, which a failed load
        // reaches through release().
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        w = std::max<uint32_t>(w >> 1, 1);
        h = std::max<uint32_t>(h >> 1, 1);
    }
    return true;
}

bool CCTexturePVR::initWithContentsOfFile(const char* path) {
    if (!path) {
        release();
        return false;
    }
    std::string lowerCase(path);
    for (char& c : lowerCase) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    FileData data;
    long long length = -1;
    // The suffix is looked for anywhere in the path, ignoring case, and .ccz wins if both occur.
    // The helpers still get the path as it was given.
    if (lowerCase.find(".ccz") != std::string::npos) {
        unsigned char* out = nullptr;
        length = ZipUtils::ccInflateCCZFile(path, &out);
        data.adoptMalloced(out);
    } else if (lowerCase.find(".gz") != std::string::npos) {
        unsigned char* out = nullptr;
        length = ZipUtils::ccInflateGZipFile(path, &out);
        data.adoptMalloced(out);
    } else {
        unsigned long size = 0;
        data.adoptNewed(CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
        length = static_cast<long long>(size);
    }
    // Checked after data owns the buffer, so the buffer is freed on this way out too. The upper
    // bound makes the cast to unsigned int below exact.
    if (length < 0 || length > 0x7FFFFFFFLL || !data.get()) {
        release();
        return false;
    }

    resetLevels();
    // A texture from an earlier load is deleted unless its name was handed on. Clearing
    // m_bRetainName then makes this loader own the new one.
    if (m_uName != 0 && !m_bRetainName) {
        ccGLDeleteTexture(m_uName);
    }
    m_uName = 0;
    m_bRetainName = false;

    const unsigned int len = static_cast<unsigned int>(length);
    bool ok = false;
    // An accepted version 3 file cannot pass as version 2: the word at byte 44 is its level count,
    // at most 16, and not the tag.
    if (unpackPVRv2Data(data.get(), len) || unpackPVRv3Data(data.get(), len)) {
        ok = createGLTexture();
    }
    // GL has copied the pixels by now, so the file buffer can go.
    data.reset();
    // The level addresses pointed into the file data.
    for (ccPVRMipmap& mipmap : m_asMipmaps) {
        mipmap.address = nullptr;
    }
    if (!ok) {
        release();
        return false;
    }
    return true;
}

CCTexturePVR* CCTexturePVR::create(const char* path) {
    CCTexturePVR* pvr = new CCTexturePVR();
    if (pvr->initWithContentsOfFile(path)) {
        pvr->autorelease();
        return pvr;
    }
    // A failed load has released the loader already.
    return nullptr;
}

} // namespace engine
