#ifndef TESTS_ENGINE_PARTICLE_NODES_PARTICLE_TEST_SUPPORT_H
#define TESTS_ENGINE_PARTICLE_NODES_PARTICLE_TEST_SUPPORT_H

// Shared pieces of the particle tests: the random draw the systems use, a system with fixed parameters
// and no variance, and gzip + base64 text for images embedded in particle files.

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "support/sprite_test_support.h"
#include "particle_nodes/CCParticleSystem.h"

namespace particletest {

// The systems' draw: 2 x (rand() x 2^-31) - 1 in single precision.
inline float nextRandom() {
    return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

// Gravity mode, no variances, no gravity: every particle starts at the source with the same values.
inline void steady(engine::CCParticleSystem* system, float life, float size,
                   const engine::ccColor4F& colour) {
    system->setDuration(engine::kCCParticleDurationInfinity);
    system->setLife(life);
    system->setStartSize(size);
    system->setEndSize(engine::kCCParticleStartSizeEqualToEndSize);
    system->setStartColor(colour);
    system->setEndColor(colour);
    system->setEmissionRate(1000.0f);
}

inline std::string gzipped(const std::string& bytes) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string base64(const std::string& bytes) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

} // namespace particletest

#endif
