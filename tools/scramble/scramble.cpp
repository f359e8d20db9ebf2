// scramble IN OUT
//
// Scrambles script files with the project's key so that the client's module loader reads them.
// IN a file: writes its scrambled bytes to OUT. IN a folder: writes every ".lua" file of the tree to
// the same relative path under OUT, creating folders as needed. Files the loader reads plain
// ("SaveData/FightInfo.lua", "SaveData/UserInfo.lua" anywhere in the output path) are copied as they
// are. The key is obfuscation only; it protects nothing.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "CCScriptScramble.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const fs::path& path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

bool scrambleFile(const fs::path& in, const fs::path& out) {
    std::vector<unsigned char> data;
    if (!readFile(in, data)) {
        std::fprintf(stderr, "scramble: cannot read %s\n", in.c_str());
        return false;
    }
    if (!engine::ccIsPlainScriptPath(out.generic_string().c_str())) {
        engine::ccScrambleScriptBytes(data.data(), data.data(), data.size());
    }
    std::error_code ec;
    if (out.has_parent_path())
        fs::create_directories(out.parent_path(), ec);
    if (!writeFile(out, data)) {
        std::fprintf(stderr, "scramble: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

bool scrambleTree(const fs::path& in, const fs::path& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(in, fs::directory_options::follow_directory_symlink, ec);
    if (ec) {
        std::fprintf(stderr, "scramble: cannot list %s\n", in.c_str());
        return false;
    }
    bool ok = true;
    int count = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "scramble: cannot list below %s\n", in.c_str());
            return false;
        }
        const fs::directory_entry& entry = *it;
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".lua")
            continue;
        fs::path rel = entry.path().lexically_relative(in);
        ok = scrambleFile(entry.path(), out / rel) && ok;
        ++count;
    }
    if (ok)
        std::printf("scramble: %d script file(s) written to %s\n", count, out.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT   (a file, or two folders: every .lua file of the tree)\n",
                     argc > 0 ? argv[0] : "scramble");
        return 2;
    }
    const fs::path in(argv[1]);
    const fs::path out(argv[2]);
    std::error_code ec;
    if (fs::is_directory(in, ec)) {
        if (fs::exists(out, ec) && !fs::is_directory(out, ec)) {
            std::fprintf(stderr, "scramble: %s is a folder but %s is not\n", in.c_str(), out.c_str());
            return 1;
        }
        return scrambleTree(in, out) ? 0 : 1;
    }
    if (!fs::is_regular_file(in, ec)) {
        std::fprintf(stderr, "scramble: no such file or folder: %s\n", in.c_str());
        return 1;
    }
    return scrambleFile(in, out) ? 0 : 1;
}
