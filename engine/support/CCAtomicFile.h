#ifndef ENGINE_SUPPORT_CCATOMICFILE_H
#define ENGINE_SUPPORT_CCATOMICFILE_H

#include <cstddef>
#include <string>

namespace engine {

// Writes the bytes to a temporary file beside the path and renames it over the path, so readers see
// the old file or the whole new one. The file gets the given permission bits. True when written.
bool ccWriteFileAtomically(const std::string& path, const void* data, size_t size, unsigned int mode = 0644);

// Whether a name may be joined under a folder: not empty, not absolute, no ".." segment, no NUL.
bool ccIsSafeRelativeName(const std::string& name);

// Creates the folder and its missing parents with the given permission bits. True when it exists after.
bool ccMakeDirectories(const std::string& path, unsigned int mode = 0755);

} // namespace engine

#endif
