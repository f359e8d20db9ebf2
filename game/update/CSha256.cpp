/*
 * Wraps one OpenSSL digest context that lives as long as the object: the constructor starts it,
 * update feeds it and hex closes it. matches goes through hex, so an object gives one answer, by
 * either call, after its last update.
 */
#include "update/CSha256.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstring>

CSha256::CSha256() : m_context(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_context), EVP_sha256(), nullptr);
}

CSha256::~CSha256() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context));
}

void CSha256::update(const void* bytes, size_t length) {
    if (length)
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), bytes, length);
}

std::string CSha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context), digest, &length);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

bool CSha256::matches(const char* expected) {
    const std::string actual = hex();
    if (!expected || std::strlen(expected) != actual.size())
        return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        // actual is already lowercase, so folding expected is enough: "AF" equals "af". The cast
        // keeps tolower defined for negative chars.
        if (std::tolower(static_cast<unsigned char>(expected[i])) != actual[i])
            return false;
    }
    return true;
}
