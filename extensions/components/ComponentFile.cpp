/*
 * Shared loading steps for components built from JSON. readComponentHeader() must succeed first,
 * because localFilePath() relies on the fileData pointer it sets; the name found there goes
 * through sceneResourcePath(), and readJsonFile() parses the file at the resulting path. Failures
 * come back as false, null or an empty string.
 */
#include "components/ComponentFile.h"

#include <memory>

#include "platform/CCFileUtils.h"
#include "readers/JsonValueHelper.h"
#include "readers/LayoutResourcePath.h"
#include "support/CCDataFilePath.h"
#include "support/component/CCComponent.h"

namespace engine {
namespace extension {

std::string sceneResourcePath(const char* name) {
    if (!name || !*name || !isSafeLayoutName(name)) {
        return "";
    }
    const std::string checked = ccRootDataFileName(name);
    // An empty name is handed back as it is, without a file lookup.
    return checked.empty() ? checked : CCFileUtils::sharedFileUtils()->fullPathForFilename(checked.c_str());
}

bool readJsonFile(const std::string& fullPath, rapidjson::Document& document) {
    if (fullPath.empty()) {
        return false;
    }
    unsigned long size = 0;
    // The caller owns the returned buffer, and the array form of unique_ptr frees it with delete[]
    // on every return.
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "r", &size));
    // A buffer that starts with a zero byte counts as having no text to parse.
    if (!data || size == 0 || data[0] == 0) {
        return false;
    }
    return JsonValueHelper::parseDocument(document, reinterpret_cast<const char*>(data.get()), size);
}

bool readComponentHeader(CCComponent* component, const void* json, ComponentHeader& header) {
    if (!json) {
        return false;
    }
    const auto& object = *static_cast<const rapidjson::Value*>(json);
    header.className = JsonValueHelper::getStringMember(object, "classname");
    if (!header.className) {
        return false;
    }
    const char* name = JsonValueHelper::getStringMember(object, "name");
    // The name is set before fileData is checked, so a component is renamed even when this
    // function then returns false.
    component->setName(name ? name : header.className);
    const rapidjson::Value& fileData = JsonValueHelper::getSubValue(object, "fileData");
    if (!fileData.IsObject()) {
        return false;
    }
    // Points into the caller's JSON tree, as className does, so the header is valid only while
    // that tree lives.
    header.fileData = &fileData;
    return true;
}

const char* localFilePath(const ComponentHeader& header) {
    const char* path = JsonValueHelper::getStringMember(*header.fileData, "path");
    // A missing resourceType reads as -1 and is turned down along with other non-zero types.
    if (!path || JsonValueHelper::getIntMember(*header.fileData, "resourceType", -1) != 0) {
        return nullptr;
    }
    return path;
}

} // namespace extension
} // namespace engine
