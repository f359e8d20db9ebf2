#ifndef GAME_NET_MD5_H
#define GAME_NET_MD5_H

#include <cstddef>
#include <cstdint>
#include <string>

struct evp_md_ctx_st;

// RFC 1321 message digest, fed in any number of pieces, rendered as lowercase hex. The digest itself is
// the system crypto library's.
class MD5 {
public:
    MD5();
    ~MD5();
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    void update(const void* bytes, size_t length);
    void update(const std::string& text) { update(text.data(), text.size()); }
    // Stores the digest; later calls do nothing.
    void finalize();
    // 32 lowercase hex characters; empty until finalized (or when the crypto library failed).
    std::string toString() const;

    bool isFinished() const { return m_finished; }
    const uint8_t* digest() const { return m_digest; }

    // Digest of one buffer as hex text.
    static std::string hex(const void* bytes, size_t length);
    static std::string hex(const std::string& text) { return hex(text.data(), text.size()); }

private:
    evp_md_ctx_st* m_ctx;
    bool m_finished;
    bool m_failed;
    uint8_t m_digest[16];
};

#endif
