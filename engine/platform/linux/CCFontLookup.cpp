/*
 * Turns a font name into a font file path and a face index. A name is looked up in a process-wide
 * cache, then tried as a resource file if it has a font extension, and last handed to fontconfig
 * as a family with an optional style suffix. Successes alone are cached, so a name that failed is
 * searched again on the next call. One mutex guards both the cache and the fontconfig calls, and
 * is taken in separate short scopes because it is not recursive.
 */
#include "platform/linux/CCFontLookup.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include "platform/CCFileUtils.h"

namespace engine {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which UTF-8 bytes can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const char* suffix) {
    const std::string suf(suffix);
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// stat follows symbolic links, so a link to a font file passes while a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool matchFamily(const std::string& name, CCFontFile* out) {
    std::string family = name;
    int weight = -1;
    int slant = -1;
    // "Helvetica-Bold", "Arial-BoldItalicMT", "MarkerFelt-Thin": the suffix names the style.
    const size_t dash = family.find_last_of('-');
    // A dash in first place is no separator, since the family would be empty. The last dash
    // counts: "Noto-Sans-Bold" splits into "Noto-Sans" and "bold".
    if (dash != std::string::npos && dash > 0) {
        const std::string style = lower(family.substr(dash + 1));
        const bool known =
            style.find("bold") != std::string::npos || style.find("italic") != std::string::npos ||
            style.find("oblique") != std::string::npos || style.find("light") != std::string::npos ||
            style.find("thin") != std::string::npos || style.find("medium") != std::string::npos ||
            style.find("regular") != std::string::npos || style.find("roman") != std::string::npos ||
            style == "mt" || style == "wide";
        // An unknown suffix stays part of the family, so a family name that itself contains a dash
        // is asked for whole.
        if (known) {
            family = family.substr(0, dash);
            // Weight and slant are tested apart, so "BoldItalicMT" sets both. Suffixes such as
            // "regular" or "mt" are only cut off and leave both at -1, which adds neither to the
            // pattern.
            if (style.find("bold") != std::string::npos)
                weight = FC_WEIGHT_BOLD;
            else if (style.find("light") != std::string::npos || style.find("thin") != std::string::npos)
                weight = FC_WEIGHT_LIGHT;
            else if (style.find("medium") != std::string::npos)
                weight = FC_WEIGHT_MEDIUM;
            if (style.find("italic") != std::string::npos)
                slant = FC_SLANT_ITALIC;
            else if (style.find("oblique") != std::string::npos)
                slant = FC_SLANT_OBLIQUE;
        }
    }
    if (family.empty())
        family = "sans-serif";

    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Unknown families fall back to the sans-serif face rather than whatever sorts first.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    if (weight >= 0)
        FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    if (slant >= 0)
        FcPatternAddInteger(pattern, FC_SLANT, slant);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have run on the pattern, the configuration's rules
    // first and then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = false;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The string belongs to the match pattern, so it is copied before the pattern is
        // destroyed.
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        ok = isRegularFile(out->path);
    }
    FcPatternDestroy(match);
    return ok;
}

} // namespace

bool ccFindFontFile(const char* fontName, CCFontFile* out) {
    static std::mutex mutex;
    static std::map<std::string, CCFontFile> cache;
    const std::string name = fontName ? fontName : "";

    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = cache.find(name);
        if (it != cache.end()) {
            *out = it->second;
            return true;
        }
    }

    CCFontFile found;
    bool ok = false;
    const std::string lowered = lower(name);
    if (endsWith(lowered, ".ttf") || endsWith(lowered, ".otf") || endsWith(lowered, ".ttc")) {
        const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
        // A result that is not an absolute path to a regular file falls through to the family
        // search.
        if (!path.empty() && path[0] == '/' && isRegularFile(path)) {
            found.path = path;
            ok = true;
        }
    }
    if (!ok) {
        // "fonts/Marker Felt.ttf" is searched as "Marker Felt".
        std::string family = name;
        const size_t slash = family.find_last_of('/');
        if (slash != std::string::npos)
            family = family.substr(slash + 1);
        const size_t dot = family.find_last_of('.');
        if (dot != std::string::npos && dot > 0)
            family = family.substr(0, dot);
        std::lock_guard<std::mutex> lock(mutex); // fontconfig calls are serialised
        ok = matchFamily(family, &found);
    }
    if (!ok)
        return false;

    // The earlier locks have been released by now. Two threads may search the same name at once;
    // the later one just overwrites the entry.
    std::lock_guard<std::mutex> lock(mutex);
    cache[name] = found;
    *out = found;
    return true;
}

} // namespace engine
