#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

// Shared by the fuzz targets: a scratch folder for readers that only take file names, the headless GL
// view for readers that make textures, and a per-input scope that drains what the engine autoreleased.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class CCTexture2D;
}

namespace fuzz {

// This process's scratch folder (created on first use, removed at exit), ending in "/". It is the
// engine's resource and writable folder, so relative names resolve inside it.
const std::string& scratchDir();

// Writes the bytes to scratchDir() + name and returns that full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);
std::string writeScratchFile(const std::string& name, const std::string& text);

// Opens the headless GL view once (EGL + OpenGL ES 2.0 on Mesa's llvmpipe) and makes it current.
void openHeadlessGL();

// A small opaque texture made once after openHeadlessGL; owned by the texture cache as "fuzz.png",
// which is also a file in the scratch folder, so readers that load textures by name find it.
engine::CCTexture2D* scratchTexture();

// One input's lifetime: an autorelease pool pushed for the input and drained at the end, after the
// engine's caches forget whatever the input added.
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

} // namespace fuzz

#endif
