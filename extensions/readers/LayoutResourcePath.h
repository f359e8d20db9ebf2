#ifndef EXTENSIONS_READERS_LAYOUTRESOURCEPATH_H
#define EXTENSIONS_READERS_LAYOUTRESOURCEPATH_H

#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace extension {

// A file named inside a layout file (an image, a font, a sprite sheet): the layout's folder followed by
// the name, through the shared resolver (ccDataFilePath). Layout files arrive with patches, so a name
// that could reach outside the resource folders gives "" (logged): a URL or drive form, or what the
// resolver refuses. An empty name gives "".
std::string layoutResourcePath(const std::string& directory, const char* name);

// Whether a name from a layout or scene file is free of the URL and drive forms (refusals are logged);
// the shared resolver checks the rest.
bool isSafeLayoutName(const char* name);

// What a widget's image loader (name, texture type) is to be called with, if at all.
struct LayoutImage {
    bool load = false;
    std::string name;
    bool hasName = false; // a call with no name leaves the widget's image as it is
    int type = 0;

    const char* nameOrNull() const { return hasName ? name.c_str() : nullptr; }
};

// A resource reference object ("resourceType", "path"): type 0 a file in the layout's folder (an
// absent or empty path calls with no name, or not at all when emptyLocalSkips), type 1 a sprite-frame
// name as written, other types no call. A refused file name makes no call.
LayoutImage layoutImageFromReference(const rapidjson::Value& reference, const std::string& directory,
                                     bool emptyLocalSkips = false);

// The older format's image keys: a file in the layout's folder, or with "useMergedTexture" a
// sprite-frame name; an absent or empty name calls with no name.
LayoutImage layoutImageFromName(const rapidjson::Value& options, const char* key,
                                const std::string& directory);

} // namespace extension
} // namespace engine

#endif
