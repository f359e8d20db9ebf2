#ifndef ENGINE_SUPPORT_CCDATAFILEPATH_H
#define ENGINE_SUPPORT_CCDATAFILEPATH_H

#include <string>

namespace engine {

// The path of a file named inside a data file (a sheet's texture, the sheets an animation file loads, a
// font's page images, a tile map's tile sets, ...): the name placed in the referring file's folder, to be
// resolved through the search paths like any resource name. A name that could leave those folders is
// refused: "" (logged) for an empty or absolute name or one with a ".." segment. Without a referring file
// the name is returned alone. Reads no shared state but the file utilities' lookup dictionary, so loader
// threads may call it.
std::string ccDataFilePath(const char* name, const char* referringFile);

} // namespace engine

#endif
