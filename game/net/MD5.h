#ifndef GAME_NET_MD5_H
#define GAME_NET_MD5_H

#include <cstddef>
#include <cstdint>
#include <string>

// RFC 1321 message digest, fed in any number of pieces, rendered as lowercase hex.
class MD5 {
public:
    MD5();

    void update(const void* bytes, size_t length);
    void update(const std::string& text) { update(text.data(), text.size()); }
    // Pads and stores the digest; later calls do nothing.
    void finalize();
    // 32 lowercase hex characters; empty until finalized.
    std::string toString() const;

    bool isFinished() const { return m_finished; }
    const uint8_t* digest() const { return m_digest; }

    // Digest of one buffer as hex text.
    static std::string hex(const void* bytes, size_t length);
    static std::string hex(const std::string& text) { return hex(text.data(), text.size()); }

private:
    void transform(const uint8_t block[64]);

    bool m_finished;
    uint8_t m_buffer[64];
    uint32_t m_count[2]; // bit count, low word first
    uint32_t m_state[4];
    uint8_t m_digest[16];
};

#endif
