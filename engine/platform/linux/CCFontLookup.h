#ifndef ENGINE_PLATFORM_LINUX_CCFONTLOOKUP_H
#define ENGINE_PLATFORM_LINUX_CCFONTLOOKUP_H

#include <string>

namespace engine {

struct CCFontFile {
    std::string path;
    int index = 0;
};

// Finds the font file for a font name as the engine gives it: a font file among the resources (a name
// ending in .ttf, .otf or .ttc that resolves to a file), else the family named by the last path
// component without its extension ("Family-Bold" style suffixes choose the weight and slant), matched
// through fontconfig, which falls back to the default sans-serif face for unknown families. False
// only when no font is installed at all. Results are cached per name; thread-safe.
bool ccFindFontFile(const char* fontName, CCFontFile* out);

} // namespace engine

#endif
