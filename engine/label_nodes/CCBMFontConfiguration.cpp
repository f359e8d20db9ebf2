/*
 * Turns a text bitmap-font description into lookup tables for glyphs and kerning pairs, and shares
 * the results through a cache keyed by file name. A request goes from FNTConfigLoadFile through
 * create to initWithFNTfile, which empties the object before parseConfigFile walks the text and
 * picks a parser by line prefix. The parsers use the read helpers, which leave their target
 * untouched when a key is missing or has no usable number, so defaults must be in place before a
 * line is parsed.
 */
#include "label_nodes/CCBMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "support/CCDataFilePath.h"

namespace engine {

namespace {

// Null until the first load and again after FNTConfigRemoveCache, so both functions test it before
// use.
CCDictionary* s_pConfigurations = nullptr;

// The text of a key's value: from the first occurrence of the key anywhere in the line up to the next
// space or the end of the line, without the key itself. False when the key is absent.
bool valueText(const std::string& line, const char* key, std::string* out) {
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return false;
    }
    const size_t from = at + std::strlen(key);
    // The keys used here contain no space, so this search cannot stop inside the key. In "char
    // id=65 x=12 y=7" the key "x=" gives "12".
    const size_t end = line.find(' ', at);
    *out = line.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return true;
}

// A leading integer of the text (sign and decimal digits, leading blanks skipped), saturated to the
// range of long long. False when no digits start the text; *next is left after the number.
bool scanInteger(const char* text, long long* out, const char** next) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    // strtoll leaves end at the start when it converts nothing, which tells a missing number from
    // a real 0.
    if (end == text) {
        return false;
    }
    *out = v;
    if (next) {
        *next = end;
    }
    return true;
}

// Both bounds must fit T, so that the cast loses nothing: for short, 40000 becomes 32767.
template <typename T> T clampTo(long long v, long long lo, long long hi) {
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

void readInt(const std::string& line, const char* key, int* out) {
    std::string text;
    long long v = 0;
    if (valueText(line, key, &text) && scanInteger(text.c_str(), &v, nullptr)) {
        *out = clampTo<int>(v, INT_MIN, INT_MAX);
    }
}

void readShort(const std::string& line, const char* key, short* out) {
    std::string text;
    long long v = 0;
    if (valueText(line, key, &text) && scanInteger(text.c_str(), &v, nullptr)) {
        *out = clampTo<short>(v, SHRT_MIN, SHRT_MAX);
    }
}

void readUnsigned(const std::string& line, const char* key, unsigned int* out) {
    std::string text;
    long long v = 0;
    // An id of -1 becomes 4294967295, and 5000000000 is held at that same value.
    if (valueText(line, key, &text) && scanInteger(text.c_str(), &v, nullptr)) {
        // Negative ids wrap the way an unsigned scan does; larger ones saturate.
        *out = v < 0 ? static_cast<unsigned int>(clampTo<int>(v, INT_MIN, -1))
                     : clampTo<unsigned int>(v, 0, UINT_MAX);
    }
}

// Non-finite numbers count as absent: they would poison every position computed from them.
void readFloat(const std::string& line, const char* key, float* out) {
    std::string text;
    if (!valueText(line, key, &text)) {
        return;
    }
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // A number such as 1e99 does parse, but to infinity, so testing the end pointer alone would
    // let it through.
    if (end != text.c_str() && std::isfinite(v)) {
        *out = v;
    }
}

// A line shorter than the prefix simply compares unequal; position 0 is valid even for an empty
// string, so nothing throws.
bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

CCBMFontConfiguration* FNTConfigLoadFile(const char* file) {
    if (!file) {
        return nullptr;
    }
    if (!s_pConfigurations) {
        s_pConfigurations = new CCDictionary();
    }
    auto* config = static_cast<CCBMFontConfiguration*>(s_pConfigurations->objectForKey(file));
    if (!config) {
        // The new object is autoreleased; the dictionary entry is what keeps it for later
        // requests.
        config = CCBMFontConfiguration::create(file);
        if (config) {
            s_pConfigurations->setObject(config, file);
        }
    }
    return config;
}

void FNTConfigRemoveCache() {
    if (s_pConfigurations) {
        s_pConfigurations->removeAllObjects();
        CC_SAFE_RELEASE_NULL(s_pConfigurations);
    }
}

CCBMFontConfiguration::CCBMFontConfiguration() = default;

CCBMFontConfiguration::~CCBMFontConfiguration() {
    purge();
}

// Runs from the destructor and before each parse. The macro also nulls the pointer, so purging
// twice does not delete the set twice.
void CCBMFontConfiguration::purge() {
    m_glyphs.clear();
    m_kerning.clear();
    m_sAtlasName.clear();
    CC_SAFE_DELETE(m_pCharacterSet);
}

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile) {
    auto* config = new CCBMFontConfiguration();
    if (config->initWithFNTfile(fntFile)) {
        config->autorelease();
        return config;
    }
    delete config;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    purge();
    // purge leaves the line height and padding alone; without these resets a file that omits them
    // would keep the values of an earlier load.
    m_nCommonHeight = 0;
    m_tPadding = ccBMFontPadding();
    m_pCharacterSet = parseConfigFile(fntFile);
    return m_pCharacterSet != nullptr;
}

const char* CCBMFontConfiguration::description() {
    char text[128];
    std::snprintf(text, sizeof text, "<CCBMFontConfiguration = %08X | Glyphs:%u Kernings:%u>",
                  static_cast<unsigned int>(m_uID), static_cast<unsigned int>(m_glyphs.size()),
                  static_cast<unsigned int>(m_kerning.size()));
    // The member outlives the local buffer, so the returned pointer stays good until the next call
    // or the object's destruction.
    m_sDescription = text;
    return m_sDescription.c_str();
}

std::set<unsigned int>* CCBMFontConfiguration::parseConfigFile(const char* controlFile) {
    if (!controlFile) {
        return nullptr;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(controlFile);
    CCString* contents = CCString::createWithContentsOfFile(fullPath.c_str());
    if (!contents) {
        return nullptr;
    }

    auto* characterSet = new std::set<unsigned int>();
    const std::string& text = contents->m_sString;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos) {
            end = text.size();
        }
        // With "\r\n" line ends the '\r' stays on the line; the number scans stop in front of it.
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        // The order of the tests matters: "chars count=95" also begins with "char", and would be
        // stored as a glyph with id 0 if the longer prefix were not tested first.
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, controlFile);
        } else if (startsWith(line, "chars c")) {
            // The glyph count: not needed.
        } else if (startsWith(line, "char")) {
            // A new glyph for each line, so a key missing here reads as 0 instead of keeping the
            // previous glyph's value.
            ccBMFontGlyph glyph;
            parseCharacterDefinition(line, &glyph);
            m_glyphs[glyph.id] = glyph;
            characterSet->insert(glyph.id);
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    return characterSet;
}

void CCBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile) {
    // The name between the first two double quotes; without quotes, the whole line.
    std::string name = line;
    const size_t open = line.find('"');
    if (open != std::string::npos) {
        // For page id=0 file="a.png" the quotes are at 15 and 21, so 21 - 15 - 1 = 5 characters
        // are taken.
        const size_t close = line.find('"', open + 1);
        name = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    // Only one page is supported: a later page replaces the earlier one.
    m_sAtlasName = ccDataFilePath(name.c_str(), fntFile);
}

void CCBMFontConfiguration::parseInfoArguments(const std::string& line) {
    std::string text;
    if (!valueText(line, "padding=", &text)) {
        return;
    }
    // Four numbers: top, right, bottom, left; reading stops at the first that is not there.
    int* const fields[4] = {&m_tPadding.top, &m_tPadding.right, &m_tPadding.bottom, &m_tPadding.left};
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        long long v = 0;
        // Each number after the first needs a comma before it: "1,2" sets top to 1 and right to 2
        // and leaves bottom and left at 0.
        if (i > 0) {
            if (*p != ',') {
                return;
            }
            ++p;
        }
        if (!scanInteger(p, &v, &p)) {
            return;
        }
        *fields[i] = clampTo<int>(v, INT_MIN, INT_MAX);
    }
}

void CCBMFontConfiguration::parseCommonArguments(const std::string& line) {
    readInt(line, "lineHeight=", &m_nCommonHeight);
}

void CCBMFontConfiguration::parseCharacterDefinition(const std::string& line, ccBMFontGlyph* glyph) {
    readUnsigned(line, "id=", &glyph->id);
    readFloat(line, "x=", &glyph->rect.origin.x);
    readFloat(line, "y=", &glyph->rect.origin.y);
    readFloat(line, "width=", &glyph->rect.size.width);
    readFloat(line, "height=", &glyph->rect.size.height);
    readShort(line, "xoffset=", &glyph->xOffset);
    readShort(line, "yoffset=", &glyph->yOffset);
    readShort(line, "xadvance=", &glyph->xAdvance);
}

void CCBMFontConfiguration::parseKerningEntry(const std::string& line) {
    int first = 0;
    int second = 0;
    int amount = 0;
    readInt(line, "first=", &first);
    readInt(line, "second=", &second);
    readInt(line, "amount=", &amount);
    // The pair is packed into one integer: first 65 and second 86 give 65 * 65536 + 86 = 4259926.
    // kerningAmount must build its key the same way.
    m_kerning[kerningKey(first, second)] = amount;
}

// The pointer refers into the map, so it is valid only until the configuration is loaded again or
// destroyed.
const ccBMFontGlyph* CCBMFontConfiguration::glyphForId(unsigned int id) const {
    auto it = m_glyphs.find(id);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int CCBMFontConfiguration::kerningAmount(unsigned short first, unsigned short second) const {
    auto it = m_kerning.find(kerningKey(first, second));
    return it == m_kerning.end() ? 0 : it->second;
}

} // namespace engine
