/*
 * Unpacks a patch package into a target folder. Unpack loads the whole file into memory, deletes
 * it from disk, compares the digest when one is given, and then walks the entries with a Reader.
 * Each entry's name goes through OutputPath, its folders are made by MakeDirectories, and its
 * bytes are stored by writeFileAtomically. An entry that is refused or cannot be written is
 * skipped and makes the result false, while a truncated package stops the walk; files written
 * before that stay in place.
 */
#include "update/CPatchPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/CCCommon.h"
#include "support/zip_support/ZipUtils.h"
#include "update/CSha256.h"

namespace {

// A read cursor over the package's bytes.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // m_offset moves only after a successful length check, so it never passes the end and this
    // subtraction cannot wrap.
    size_t left() const { return m_bytes.size() - m_offset; }
    // Reads four bytes, lowest first: 2C 01 00 00 gives 300. When fewer are left the cursor stays
    // put.
    bool u32(uint32_t* value) {
        if (left() < 4)
            return false;
        const uint8_t* p = m_bytes.data() + m_offset;
        *value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_offset += 4;
        return true;
    }
    // A view of length bytes; false when fewer are left.
    bool take(uint32_t length, const uint8_t** bytes) {
        // Comparing with what is left, instead of adding length to the offset, cannot overflow for
        // a huge length.
        if (left() < length)
            return false;
        *bytes = m_bytes.data() + m_offset;
        m_offset += length;
        return true;
    }

private:
    // Views from take point into this vector, so it must outlive the reader and must not be
    // resized meanwhile.
    const std::vector<uint8_t>& m_bytes;
    size_t m_offset = 0;
};

// False when the file cannot be read or is larger than maxSize (*tooLarge set, nothing read).
bool readWholeFile(const char* path, unsigned long maxSize, std::vector<uint8_t>* out, bool* tooLarge) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    if (static_cast<unsigned long long>(size) > maxSize) {
        *tooLarge = true;
        return false;
    }
    in.seekg(0);
    out->resize(size_t(size));
    // An empty file succeeds without a read.
    return size == 0 || bool(in.read(reinterpret_cast<char*>(out->data()), size));
}

// Compares whole components, so "a/../b" matches but "a/..b" does not. Only forward slashes
// separate, so callers convert backslashes first.
bool hasParentComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

std::string withoutTrailingSlashes(std::string path) {
    // The size test keeps a lone "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Writes the bytes under a temporary name beside the path, then renames it over the path, so that a
// failed write never leaves a half-written file and a link at the path is replaced, not followed.
bool writeFileAtomically(const std::string& path, const uint8_t* bytes, size_t length) {
    // The temporary file lies in the same folder because rename cannot move a file between file
    // systems.
    std::string temporary = path + ".partXXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner only; this gives it the usual mode before it
    // takes its final name.
    bool ok = fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < length) {
        const ssize_t n = write(fd, bytes + done, length - done);
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

} // namespace

// Makes the folders above the last slash: "/a/b/c.txt" needs "/a" and "/a/b". Failures are not
// reported here; they show when the file itself cannot be created.
void CPatchPackage::MakeDirectories(const std::string& path) {
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0)
        return;
    const std::string folders = path.substr(0, last);
    struct stat info;
    // Starting the search at 1 skips the root slash. The loop makes the outer folders, and the
    // lines after it make the innermost one.
    for (size_t slash = folders.find('/', 1); slash != std::string::npos;
         slash = folders.find('/', slash + 1)) {
        const std::string prefix = folders.substr(0, slash);
        if (stat(prefix.c_str(), &info) != 0)
            mkdir(prefix.c_str(), 0777);
    }
    if (stat(folders.c_str(), &info) != 0)
        mkdir(folders.c_str(), 0777);
}

// Returns the path to write, or an empty string for a refused name. For kind 3 a separator is
// added: "res" and "ui\a.png" give "res/ui/a.png". For kind 2 the name is appended directly, so
// the target must bring its own slash.
std::string CPatchPackage::OutputPath(const std::string& target, const std::string& name, int kind) {
    // A zero byte would cut the path short in the C file calls, so the file opened would differ
    // from the name checked.
    if (name.empty() || name.find('\0') != std::string::npos)
        return "";
    // Backslashes are converted before the checks, so "..\x" is refused just as "../x" is.
    std::string cleanName = name;
    for (char& c : cleanName) {
        if (c == '\\')
            c = '/';
    }
    if (cleanName[0] == '/' || hasParentComponent(cleanName))
        return "";
    std::string path = target + (kind == 3 ? "\\" : "") + name;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    // The joined path must still begin with the target and name a file.
    const std::string base = withoutTrailingSlashes(target);
    std::string normalTarget = base;
    for (char& c : normalTarget) {
        if (c == '\\')
            c = '/';
    }
    if (path.compare(0, normalTarget.size(), normalTarget) != 0 || path.back() == '/')
        return "";
    return path;
}

bool CPatchPackage::Unpack(const char* package, const char* target, const char* expectedSha256) {
    if (!package || !*package || !target || !*target)
        return false;
    // A package is read whole, so it is held to the same cap as anything inflated.
    const unsigned long cap = engine::ZipUtils::getMaxInflatedSize();
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    const bool read = readWholeFile(package, cap, &bytes, &tooLarge);
    // A package that cannot be read is left on disk; one over the cap goes on to be deleted and
    // logged.
    if (!read && !tooLarge)
        return false;
    // The package is deleted whatever happens to its entries.
    std::remove(package);
    if (tooLarge) {
        engine::CCLog("unPatchFile: %s is larger than %lu bytes; nothing unpacked", package, cap);
        return false;
    }

    // The digest covers the whole package and is compared before the first entry is parsed, so a
    // mismatch writes nothing.
    if (expectedSha256 && *expectedSha256) {
        CSha256 digest;
        digest.update(bytes.data(), bytes.size());
        if (!digest.matches(expectedSha256)) {
            engine::CCLog("unPatchFile: %s does not match its expected SHA-256; nothing unpacked", package);
            return false;
        }
    } else {
        engine::CCLog("unPatchFile: unpacking %s without an expected SHA-256; its contents are not checked",
                      package);
    }

    Reader reader(bytes);
    uint32_t kind = 2, count = 0;
    // The package opens with two numbers, the kind and the entry count.
    if (!reader.u32(&kind) || !reader.u32(&count))
        return false;
    if (kind != 2 && kind != 3)
        return false;

    const std::string targetText = target;
    bool allWritten = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0, dataLength = 0, unpackedLength = 0;
        const uint8_t* name = nullptr;
        const uint8_t* data = nullptr;
        // Kind 3 puts its three lengths first, then name and data; kind 2 puts each length just
        // before its bytes. A 5-byte name with 10 data bytes takes 12 + 5 + 10 = 27 bytes in kind
        // 3 and 4 + 5 + 4 + 10 = 23 in kind 2.
        if (kind == 3) {
            if (!reader.u32(&unpackedLength) || !reader.u32(&dataLength) || !reader.u32(&nameLength) ||
                !reader.take(nameLength, &name) || !reader.take(dataLength, &data)) {
                engine::CCLog("unPatchFile: entry %u runs past the end of %s", i, package);
                return false;
            }
        } else if (!reader.u32(&nameLength) || !reader.take(nameLength, &name) || !reader.u32(&dataLength) ||
                   !reader.take(dataLength, &data)) {
            engine::CCLog("unPatchFile: entry %u runs past the end of %s", i, package);
            return false;
        }
        const std::string path =
            OutputPath(targetText, std::string(reinterpret_cast<const char*>(name), nameLength), int(kind));
        // The cursor is already past this entry, so the next one can still be read.
        if (path.empty()) {
            allWritten = false;
            continue;
        }
        std::vector<uint8_t> unpacked;
        const uint8_t* fileBytes = data;
        size_t fileLength = dataLength;
        if (kind == 3) {
            // Checked before the buffer is allocated, since the length comes from the package.
            if (unpackedLength > cap) {
                allWritten = false;
                continue;
            }
            // The extra byte gives the vector storage even when the stated length is 0.
            unpacked.resize(size_t(unpackedLength) + 1);
            // Goes in as the room available and comes back as the bytes produced. Data that
            // inflates beyond the stated length fails; a shorter result is written at its real
            // length.
            uLongf actual = unpackedLength;
            if (uncompress(unpacked.data(), &actual, data, dataLength) != Z_OK) {
                allWritten = false;
                continue;
            }
            fileBytes = unpacked.data();
            fileLength = actual;
        }
        MakeDirectories(path);
        if (!writeFileAtomically(path, fileBytes, fileLength))
            allWritten = false;
    }
    return allWritten;
}
