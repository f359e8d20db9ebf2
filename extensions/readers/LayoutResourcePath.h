#ifndef EXTENSIONS_READERS_LAYOUTRESOURCEPATH_H
#define EXTENSIONS_READERS_LAYOUTRESOURCEPATH_H

#include <string>

namespace engine {
namespace extension {

// A file named inside a layout file (an image, a font, a sprite sheet): the layout's folder followed by
// the name. Layout files arrive with patches, so a name that could reach outside the resource folders
// gives "" (logged): absolute, a URL or drive form, or with a ".." segment. An empty name gives "".
std::string layoutResourcePath(const std::string& directory, const char* name);

// Whether a name from a layout file is a plain relative name (see above); refusals are logged.
bool isSafeLayoutName(const char* name);

} // namespace extension
} // namespace engine

#endif
