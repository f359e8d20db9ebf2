#ifndef EXTENSIONS_COMPONENTS_COMPONENTFILE_H
#define EXTENSIONS_COMPONENTS_COMPONENTFILE_H

#include <string>

#include <rapidjson/document.h>

namespace engine {

class CCComponent;

namespace extension {

// The full path of a file named in a scene file; names are read from the resource roots. Scene files
// come with patches, so a name that could reach outside those folders (see ccRootDataFileName) gives ""
// (logged), as does an empty or absent name.
std::string sceneResourcePath(const char* name);

// Reads a whole JSON file: false for no data, a first byte 0, text that does not parse, or a tree
// deeper than the readers walk.
bool readJsonFile(const std::string& fullPath, rapidjson::Document& document);

// The part every component reads first from its scene object: the class name it was written with,
// and its file reference.
struct ComponentHeader {
    const char* className = nullptr;
    const rapidjson::Value* fileData = nullptr;
};

// False when there is no object, or "classname" or "fileData" is missing; otherwise names the
// component ("name", else the class name).
bool readComponentHeader(CCComponent* component, const void* json, ComponentHeader& header);

// The "path" of a local file reference (its "resourceType" 0), or null.
const char* localFilePath(const ComponentHeader& header);

} // namespace extension
} // namespace engine

#endif
