#ifndef ENGINE_SUPPORT_CCDATAFILEPATH_H
#define ENGINE_SUPPORT_CCDATAFILEPATH_H

#include <string>

namespace engine {

// The path of a file named inside a data file (a sheet's texture, the sheets an animation file loads, a
// font's page images, a tile map's tile sets, ...): the name placed in the referring file's folder, to be
// resolved through the search paths like any resource name. A name with ".." segments is joined to that
// folder and normalised, and kept only when the result stays below that folder or inside a resource
// root (CCFileUtils::getResourceRoots); the check is lexical, so a symbolic link inside a root is
// followed as for any other name. Refused with "" (logged): empty and absolute names, names with control
// characters, names that leave every root or end in a folder. Without a referring file the name is
// placed at the roots themselves. Reads no shared state but the file utilities' lookup dictionary and
// folder lists, so loader threads may call it.
std::string ccDataFilePath(const char* name, const char* referringFile);

// The same check for a name that a data file gives from the resource roots themselves (scene files),
// or from a folder its reader was told (node-graph documents): the folder followed by the name as
// written, or that normalised when the name has ".." segments; not renamed through the lookup
// dictionary, which its later resolution does. "" (logged, with the referring file when given) when
// refused.
std::string ccRootDataFileName(const char* name, const std::string& folder = std::string(),
                               const char* referringFile = nullptr);

// The path with "." segments, repeated slashes and "folder/.." pairs removed, without touching the
// file system; ".." that climbs above the start of a relative path stays, above "/" is dropped. "" for
// a relative path that comes to nothing.
std::string ccNormalisePath(const std::string& path);

} // namespace engine

#endif
