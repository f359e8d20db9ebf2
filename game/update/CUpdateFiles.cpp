/*
 * Maps handle numbers to open stdio streams in one shared table. open checks the mode and adds an
 * entry, and write finds the stream by its handle. close and closeAll remove entries, after which
 * those handles are refused.
 */
#include "update/CUpdateFiles.h"

#include <cstring>

namespace {

// "r", "w" or "a", then at most one "b" and one "+" in either order.
bool isFileMode(const char* mode) {
    // An empty mode must fail on length, because strchr would find its terminating null in "rwa".
    // "rb+" and "r+b" pass; "rbb" and "wx" fail.
    const size_t length = std::strlen(mode);
    if (length < 1 || length > 3 || !std::strchr("rwa", mode[0]))
        return false;
    bool binary = false, update = false;
    for (size_t i = 1; i < length; ++i) {
        if (mode[i] == 'b' && !binary)
            binary = true;
        else if (mode[i] == '+' && !update)
            update = true;
        else
            return false;
    }
    return true;
}

} // namespace

CUpdateFiles& CUpdateFiles::shared() {
    static CUpdateFiles files;
    return files;
}

int CUpdateFiles::open(const char* path, const char* mode) {
    if (!path || !*path || !mode || !isFileMode(mode))
        return 0;
    FILE* file = std::fopen(path, mode);
    if (!file)
        return 0;
    const int handle = m_next++;
    if (m_next <= 0)
        m_next = 1;
    m_files[handle] = file;
    return handle;
}

size_t CUpdateFiles::write(const void* bytes, size_t available, int size, int count, int handle) {
    auto it = m_files.find(handle);
    if (it == m_files.end() || !bytes || available == 0 || size <= 0 || count <= 0)
        return 0;
    // Division drops a partial item and avoids multiplying size by count: 10 bytes with size 4 and
    // count 5 give fits 2, so 8 bytes are written.
    const size_t fits = available / size_t(size);
    const size_t items = size_t(count) < fits ? size_t(count) : fits;
    if (items == 0)
        return 0;
    return std::fwrite(bytes, size_t(size), items, it->second);
}

int CUpdateFiles::close(int handle) {
    auto it = m_files.find(handle);
    if (it == m_files.end())
        return EOF;
    FILE* file = it->second;
    // The entry goes before fclose, which ends the stream even when it fails, so the handle cannot
    // reach it again.
    m_files.erase(it);
    return std::fclose(file);
}

void CUpdateFiles::closeAll() {
    for (auto& entry : m_files)
        std::fclose(entry.second);
    m_files.clear();
}
