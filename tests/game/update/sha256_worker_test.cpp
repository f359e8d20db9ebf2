#include <gtest/gtest.h>

#include <string>

#include "update/CSha256.h"
#include "update/CSha256Worker.h"

namespace {

std::string direct(const std::string& bytes) {
    CSha256 sha;
    sha.update(bytes.data(), bytes.size());
    return sha.hex();
}

// Bytes fed in pieces of every kind of size against the blocks the worker hashes them in (1 MiB):
// empty, within one block, across block edges, more blocks than it keeps at once.
TEST(Sha256Worker, DigestsAsTheDirectHashWhateverThePieces) {
    const size_t block = 1u << 20;
    struct Case {
        size_t total;
        size_t piece;
    };
    const Case cases[] = {{0, 1},
                          {1, 1},
                          {block - 1, 4096},
                          {block, block},
                          {block + 1, 7},
                          {3 * block, 3 * block},
                          {9 * block + 13, 256 * 1024 + 3}};
    for (const Case& c : cases) {
        std::string bytes(c.total, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 977) & 0xFF);
        CSha256Worker worker;
        for (size_t done = 0; done < bytes.size(); done += c.piece)
            worker.update(bytes.data() + done, std::min(c.piece, bytes.size() - done));
        const std::string expected = direct(bytes);
        EXPECT_EQ(worker.hex(), expected) << c.total << " bytes in pieces of " << c.piece;
        CSha256Worker again;
        again.update(bytes.data(), bytes.size());
        EXPECT_TRUE(again.matches(expected.c_str())) << c.total;
    }
    // Given up without asking for the digest: the thread ends with it.
    CSha256Worker abandoned;
    const std::string some(5 * block, 'x');
    abandoned.update(some.data(), some.size());
}

} // namespace
