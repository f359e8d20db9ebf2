/*
 * Wraps an OpenSSL EVP digest context: update feeds it, finalize stores the 16 bytes and toString
 * renders them. A failure at one step sticks in m_failed, which stops further updates and leaves
 * the text empty.
 */
#include "net/MD5.h"

#include <openssl/evp.h>

#include "platform/CCCommon.h"

MD5::MD5() : m_ctx(EVP_MD_CTX_new()), m_finished(false), m_failed(false), m_digest{} {
    if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr) != 1) {
        m_failed = true;
        engine::CCLog("MD5: the crypto library could not start a digest");
    }
}

MD5::~MD5() {
    EVP_MD_CTX_free(m_ctx);
}

void MD5::update(const void* bytes, size_t length) {
    if (m_finished || m_failed || length == 0) {
        return;
    }
    if (EVP_DigestUpdate(m_ctx, bytes, length) != 1) {
        m_failed = true;
    }
}

void MD5::finalize() {
    if (m_finished) {
        return;
    }
    // Set even when the digest fails, so a second call neither touches the context again nor logs
    // twice.
    m_finished = true;
    unsigned int size = 0;
    if (m_failed || EVP_DigestFinal_ex(m_ctx, m_digest, &size) != 1 || size != sizeof(m_digest)) {
        m_failed = true;
        engine::CCLog("MD5: the crypto library could not finish a digest");
    }
}

std::string MD5::toString() const {
    if (!m_finished || m_failed) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High nibble first: 0xA3 becomes "a3".
        out[i * 2] = kHex[m_digest[i] >> 4];
        out[i * 2 + 1] = kHex[m_digest[i] & 0x0F];
    }
    return out;
}

std::string MD5::hex(const void* bytes, size_t length) {
    MD5 md5;
    md5.update(bytes, length);
    md5.finalize();
    return md5.toString();
}
