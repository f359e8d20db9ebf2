/*
 * Turns the names and image references found in layout files into what a widget's image loader is
 * called with. Local file names go through the name check and then the shared resolver, while
 * sprite-frame names pass on as written. The two layout formats store the choice between these
 * differently, so each has its own entry point over the same two helpers, and readers test the
 * load flag before calling a loader.
 */
#include "readers/LayoutResourcePath.h"

#include <cctype>
#include <cstring>

#include "platform/CCCommon.h"
#include "readers/JsonValueHelper.h"
#include "support/CCDataFilePath.h"

namespace engine {
namespace extension {

bool isSafeLayoutName(const char* name) {
    if (!name || !*name) {
        return false;
    }
    const bool url = std::strstr(name, "://") != nullptr;
    // The cast keeps isalpha defined for bytes above 127, and name[1] is readable because a
    // one-letter name still has its terminator. "C:a.png" counts as a drive form, "ab.png" does
    // not.
    const bool drive = std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (url || drive || name[0] == '\\') {
        CCLog("refusing the file name \"%s\" found in a layout file", name);
        return false;
    }
    return true;
}

std::string layoutResourcePath(const std::string& directory, const char* name) {
    if (!isSafeLayoutName(name)) {
        return std::string();
    }
    return ccDataFilePath(name, directory.c_str());
}

namespace {

// A file in the layout's folder, or a call with no name for an absent or empty one.
LayoutImage localImage(const char* path, const std::string& directory, bool emptySkips) {
    LayoutImage image;
    if (!path || !*path) {
        image.load = !emptySkips;
        return image;
    }
    image.name = layoutResourcePath(directory, path);
    // A refused name comes back empty, which clears both flags, so no loader call follows.
    image.hasName = image.load = !image.name.empty();
    return image;
}

LayoutImage frameImage(const char* name) {
    LayoutImage image;
    image.load = true;
    image.type = 1;
    // An empty frame name stays a name and reaches the loader as "", unlike an empty local path,
    // which is passed as null.
    image.hasName = name != nullptr;
    image.name = name ? name : "";
    return image;
}

} // namespace

LayoutImage layoutImageFromReference(const rapidjson::Value& reference, const std::string& directory,
                                     bool emptyLocalSkips) {
    const char* path = JsonValueHelper::getStringMember(reference, "path", nullptr);
    switch (JsonValueHelper::getIntMember(reference, "resourceType", 0)) {
    case 0:
        return localImage(path, directory, emptyLocalSkips);
    case 1:
        return frameImage(path);
    default:
        return LayoutImage();
    }
}

LayoutImage layoutImageFromName(const rapidjson::Value& options, const char* key,
                                const std::string& directory) {
    const char* name = JsonValueHelper::getStringMember(options, key, nullptr);
    if (JsonValueHelper::getBoolMember(options, "useMergedTexture", false)) {
        return frameImage(name);
    }
    return localImage(name, directory, false);
}

} // namespace extension
} // namespace engine
