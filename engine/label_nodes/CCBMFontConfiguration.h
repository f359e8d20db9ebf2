#ifndef ENGINE_LABEL_NODES_CCBMFONTCONFIGURATION_H
#define ENGINE_LABEL_NODES_CCBMFONTCONFIGURATION_H

#include <set>
#include <string>
#include <unordered_map>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

// One glyph of a bitmap font; all values in pixels of the page image.
struct ccBMFontGlyph {
    unsigned int id = 0;
    CCRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct ccBMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The parsed form of one bitmap-font description (.fnt, text layout): glyph metrics, kerning pairs, the
// line height and the page image. Shared through FNTConfigLoadFile; nothing changes it once created.
// Main thread only.
class CCBMFontConfiguration : public CCObject {
public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Autoreleased; null when the file cannot be read.
    static CCBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    // Fills the configuration from the file; the new character set (owned by the configuration), or null
    // when the file cannot be read.
    std::set<unsigned int>* parseConfigFile(const char* controlFile);

    // The glyph of the id, or null.
    const ccBMFontGlyph* glyphForId(unsigned int id) const;
    // The amount for the pair, 0 when the font has none.
    int kerningAmount(unsigned short first, unsigned short second) const;
    static unsigned int kerningKey(int first, int second) {
        return (static_cast<unsigned int>(first) << 16) | (static_cast<unsigned int>(second) & 0xFFFFu);
    }

    int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    // Path of the page image ("" when the file named none, or named one outside its folder).
    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }
    std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }
    const std::unordered_map<unsigned int, ccBMFontGlyph>& getGlyphs() const { return m_glyphs; }
    // Keyed by kerningKey(first, second).
    const std::unordered_map<unsigned int, int>& getKerningTable() const { return m_kerning; }

    const char* description();

private:
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile);
    void parseCharacterDefinition(const std::string& line, ccBMFontGlyph* glyph);
    void parseKerningEntry(const std::string& line);
    void purge();

    // A later entry for the same id or pair replaces the earlier one.
    std::unordered_map<unsigned int, ccBMFontGlyph> m_glyphs;
    int m_nCommonHeight = 0;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::unordered_map<unsigned int, int> m_kerning;
    std::set<unsigned int>* m_pCharacterSet = nullptr;
    std::string m_sDescription;
};

// The configuration cached under that exact name, parsed on the first request; null (nothing cached) when
// the file cannot be read.
CCBMFontConfiguration* FNTConfigLoadFile(const char* file);
// Drops the cache's references; labels keep the configurations they hold.
void FNTConfigRemoveCache();

} // namespace engine

#endif
