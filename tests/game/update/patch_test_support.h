#ifndef TESTS_GAME_UPDATE_PATCH_TEST_SUPPORT_H
#define TESTS_GAME_UPDATE_PATCH_TEST_SUPPORT_H

// Patch packages built by the tests, and a temporary folder to unpack them into.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace patchtest {

namespace fs = std::filesystem;
using Bytes = std::string;

inline void put32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(char((v >> (8 * i)) & 0xFF));
}

struct Entry {
    std::string name;
    std::string data;
    bool corrupt = false; // kind 3: a packed stream that does not inflate
};

inline Bytes zlibOf(const std::string& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             uLong(data.size()));
    out.resize(size);
    return out;
}

// A package of the kind with these entries (kind 3: unpacked length, packed length, name length,
// name, packed data; kind 2: name length, name, data length, data).
inline Bytes package(int kind, const std::vector<Entry>& entries) {
    Bytes out;
    put32(&out, uint32_t(kind));
    put32(&out, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        if (kind == 3) {
            Bytes packed = e.corrupt ? Bytes("not a zlib stream") : zlibOf(e.data);
            put32(&out, uint32_t(e.data.size()));
            put32(&out, uint32_t(packed.size()));
            put32(&out, uint32_t(e.name.size()));
            out += e.name;
            out += packed;
        } else {
            put32(&out, uint32_t(e.name.size()));
            out += e.name;
            put32(&out, uint32_t(e.data.size()));
            out += e.data;
        }
    }
    return out;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "wm_patch_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    fs::path m_path;
};

} // namespace patchtest

#endif
