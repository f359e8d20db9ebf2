#ifndef GAME_UPDATE_CUPDATEFILES_H
#define GAME_UPDATE_CUPDATEFILES_H

#include <cstddef>
#include <cstdio>
#include <map>

// The files scripts open for writing, known to them by small handle numbers (never addresses), so
// that an unknown or closed handle is refused. Main thread only.
class CUpdateFiles {
public:
    static CUpdateFiles& shared();

    // A handle, or 0 for a null or empty path or mode, a mode that is not a file-open mode, or a
    // failed open.
    int open(const char* path, const char* mode);
    // Writes count items of size bytes from bytes, of which available are given; the count is cut to
    // the whole items available holds. The items written; 0 for an unknown handle or nothing to write.
    size_t write(const void* bytes, size_t available, int size, int count, int handle);
    // Flushes and closes: 0 on success, EOF on failure or for an unknown handle.
    int close(int handle);
    // Closes everything still open.
    void closeAll();

private:
    std::map<int, FILE*> m_files;
    int m_next = 1;
};

#endif
