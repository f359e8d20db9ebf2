#ifndef SCRIPTING_CC_SCRIPT_SCRAMBLE_H
#define SCRIPTING_CC_SCRIPT_SCRAMBLE_H

// The byte scrambling shared by the script module loader and tools/scramble.
//
// Byte i of a scrambled file is byte i of the script XOR k(i), with k(0) the start byte and
// k(i + 1) = (k(i) + step) mod 256. XOR makes scrambling and descrambling the same operation.
//
// This is obfuscation, not protection: the key is compiled into the client that anyone can run,
// the format has no integrity check, and any script can be recovered from one known plain file.
// Both bytes are build settings (CMake cache variables WM_SCRIPT_KEY_START / WM_SCRIPT_KEY_STEP),
// handed to every user of this header as compile definitions so the loader and the tool agree.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(WM_SCRIPT_KEY_START) || !defined(WM_SCRIPT_KEY_STEP)
#error "WM_SCRIPT_KEY_START and WM_SCRIPT_KEY_STEP come from the build (see the root CMakeLists.txt)"
#endif

namespace engine {

constexpr std::uint8_t kScriptKeyStart = static_cast<std::uint8_t>(WM_SCRIPT_KEY_START);
constexpr std::uint8_t kScriptKeyStep = static_cast<std::uint8_t>(WM_SCRIPT_KEY_STEP);

static_assert((WM_SCRIPT_KEY_START) >= 0 && (WM_SCRIPT_KEY_START) <= 255, "start byte must fit one byte");
static_assert((WM_SCRIPT_KEY_STEP) >= 0 && (WM_SCRIPT_KEY_STEP) <= 255, "step must fit one byte");

// out[i] = in[i] ^ k(i) for i < length; in and out may be the same buffer.
inline void ccScrambleScriptBytes(const unsigned char* in, unsigned char* out, std::size_t length,
                                  std::uint8_t start = kScriptKeyStart, std::uint8_t step = kScriptKeyStep) {
    std::uint8_t key = start;
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<unsigned char>(in[i] ^ key);
        key = static_cast<std::uint8_t>(key + step);
    }
}

// The two script files kept plain (saves the game writes itself): matched anywhere in the path.
inline bool ccIsPlainScriptPath(const char* path) {
    return path &&
           (std::strstr(path, "SaveData/FightInfo.lua") || std::strstr(path, "SaveData/UserInfo.lua"));
}
} // namespace engine

#endif
