#ifndef GAME_UPDATE_CSHA256_H
#define GAME_UPDATE_CSHA256_H

#include <cstddef>
#include <string>

// SHA-256 fed in pieces, compared with an expected digest given as 64 hex characters.
class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void update(const void* bytes, size_t length);
    // Lowercase hex of the digest; the object is finished afterwards.
    std::string hex();
    // True when the digest equals expected (hex, either case).
    bool matches(const char* expected);

private:
    void* m_context;
};

#endif
