/*
 * Builds patch packages in memory, unpacks them in a temporary folder and checks which files
 * appear. Two kinds are covered: kind 3 holds compressed entries and kind 2 stored ones, and they
 * treat the target path differently. An entry that cannot be written is skipped and turns the
 * result to false, while the others are still written. The package file itself is gone after each
 * unpacking that the tests look at, whether it succeeded or not.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "patch_test_support.h"
#include "support/zip_support/ZipUtils.h"
#include "update/CPatchPackage.h"
#include "update/CSha256.h"

namespace {

using namespace patchtest;

class PatchPackageTest : public ::testing::Test {
protected:
    // Writes the package into the temporary folder and unpacks it into target.
    bool unpack(const Bytes& bytes, const std::string& target, const char* sha = nullptr) {
        // Written anew for each call, because unpacking deletes the package.
        writeFile(packagePath, bytes);
        return CPatchPackage::Unpack(packagePath.c_str(), target.c_str(), sha);
    }
    TempDir dir;
    std::string packagePath = (dir.path() / "patch.pak").string();
    std::string target = (dir.path() / "out").string();
};

TEST_F(PatchPackageTest, CompressedEntriesGoIntoFoldersUnderTheTarget) {
    fs::create_directories(target);
    // The backslash in the entry name acts as a folder separator, and the scripts folder is
    // created on the way.
    EXPECT_TRUE(unpack(
        package(3, {{"scripts\\main.lua", "print('hi')"}, {"top.txt", std::string(100000, 'z')}}), target));
    EXPECT_EQ(readFile(dir.path() / "out/scripts/main.lua"), "print('hi')");
    EXPECT_EQ(readFile(dir.path() / "out/top.txt"), std::string(100000, 'z'));
    EXPECT_FALSE(fs::exists(packagePath)) << "the package is deleted";
}

TEST_F(PatchPackageTest, StoredEntriesAreJoinedToTheTargetAsText) {
    fs::create_directories(target);
    // The target has no slash at its end, so "out" and "a.txt" become "outa.txt" next to the
    // folder. Callers of kind 2 have to end the target with a slash, as the next call does.
    EXPECT_TRUE(unpack(package(2, {{"a.txt", "beside"}}), target));
    EXPECT_EQ(readFile(dir.path() / "outa.txt"), "beside") << "no separator is added";
    EXPECT_TRUE(unpack(package(2, {{"b\\c.txt", "inside"}, {"empty", ""}}), target + "/"));
    EXPECT_EQ(readFile(dir.path() / "out/b/c.txt"), "inside");
    // An entry without data still makes a file.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "out/empty"));
    EXPECT_FALSE(fs::exists(packagePath));
}

TEST_F(PatchPackageTest, UnsafeAndBrokenEntriesAreSkippedAndTheRestWritten) {
    fs::create_directories(target);
    // The good entry stands last, so it is only written if none of the others stops the loop. The
    // explicit length of 8 keeps the zero byte inside the name.
    const std::vector<Entry> entries = {
        {"bad.txt", "x", true},  // does not inflate
        {"..\\escape.txt", "x"}, // leaves the target
        {"sub/../../escape2.txt", "x"},
        {"\\rooted.txt", "x"},
        {"/rooted2.txt", "x"},
        {std::string("nul\0.txt", 8), "x"},
        {"folder/", "x"}, // names no file
        {"good.txt", "kept"},
    };
    EXPECT_FALSE(unpack(package(3, entries), target)) << "not every entry was written";
    EXPECT_EQ(readFile(dir.path() / "out/good.txt"), "kept");
    std::vector<std::string> names;
    // Lists the whole temporary folder and not just the target, since "..\\escape.txt" and
    // "sub/../../escape2.txt" would land beside "out". The sorting is needed because directory
    // order is unspecified.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        names.push_back(fs::relative(e.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out", "out/good.txt"}));
}

TEST_F(PatchPackageTest, TruncatedAndOversizedPackagesStopWithoutReadingPastTheEnd) {
    fs::create_directories(target);
    // Packed data comes last in an entry, so cutting three bytes shortens only the data of
    // two.txt.
    const Bytes whole = package(3, {{"one.txt", "first"}, {"two.txt", "second"}});
    // Cut inside the second entry: the first is written, reading stops there.
    EXPECT_FALSE(unpack(whole.substr(0, whole.size() - 3), target));
    EXPECT_EQ(readFile(dir.path() / "out/one.txt"), "first");
    EXPECT_FALSE(fs::exists(dir.path() / "out/two.txt"));

    // Lengths far beyond the file, a count far beyond the entries, and headers cut short.
    Bytes huge;
    // Five numbers make 20 bytes. In 32-bit arithmetic 20 + 0xFFFFFFF0 wraps round to 4, which
    // would look as if it fitted, so the bounds check must not add that way.
    put32(&huge, 3);
    put32(&huge, 1);
    put32(&huge, 0xFFFFFFFF);
    put32(&huge, 0xFFFFFFF0);
    put32(&huge, 0xFFFFFFF0);
    EXPECT_FALSE(unpack(huge, target));
    Bytes many = package(2, {{"x.txt", "x"}});
    // Bytes 4 and 5 are the low bytes of the entry count, so the count goes from 1 to 65535 while
    // one entry is there. That entry is still written before the end is reached.
    many[4] = char(0xFF);
    many[5] = char(0xFF);
    EXPECT_FALSE(unpack(many, target + "/"));
    EXPECT_EQ(readFile(dir.path() / "out/x.txt"), "x");
    for (const Bytes& shortOne : {Bytes(), Bytes("\x03\x00", 2), Bytes("\x03\x00\x00\x00\x01", 5)}) {
        EXPECT_FALSE(unpack(shortOne, target));
        EXPECT_FALSE(fs::exists(packagePath));
    }
    // Another kind writes nothing.
    EXPECT_FALSE(unpack(package(2, {{"seven.txt", "x"}}).replace(0, 1, "\x07"), target + "/"));
    // The kind is stored low byte first, so replacing byte 0 turned kind 2 into kind 7.
    EXPECT_FALSE(fs::exists(dir.path() / "out/seven.txt"));
    EXPECT_FALSE(fs::exists(packagePath));

    // An entry that would inflate beyond the cap is skipped.
    const unsigned long savedCap = engine::ZipUtils::getMaxInflatedSize();
    engine::ZipUtils::setMaxInflatedSize(1000);
    EXPECT_FALSE(unpack(package(3, {{"big.txt", std::string(2000, 'b')}, {"small.txt", "s"}}), target));
    EXPECT_FALSE(fs::exists(dir.path() / "out/big.txt"));
    EXPECT_EQ(readFile(dir.path() / "out/small.txt"), "s");
    // So is a package too large to read whole.
    std::string noise(1500, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char(i * 131 + 7);
    // The cap of 1000 still holds here. Stored data is not inflated, yet the 1500 bytes make the
    // package itself too large.
    EXPECT_FALSE(unpack(package(2, {{"stored.bin", noise}}), target + "/"));
    EXPECT_FALSE(fs::exists(dir.path() / "out/stored.bin"));
    EXPECT_FALSE(fs::exists(packagePath));
    engine::ZipUtils::setMaxInflatedSize(savedCap);
}

TEST_F(PatchPackageTest, FilesAreReplacedNotWrittenThroughLinksOrHalfWay) {
    fs::create_directories(target);
    const fs::path outside = dir.path() / "outside.txt";
    writeFile(outside, "untouched");
    fs::create_symlink(outside, dir.path() / "out/link.txt");
    writeFile(dir.path() / "out/old.txt", "old");
    fs::create_directories(dir.path() / "out/taken");
    // False because of "taken" alone: a folder already has that name and a file cannot replace it.
    // The link and the old file are both replaced.
    EXPECT_FALSE(unpack(package(3, {{"link.txt", "new"}, {"old.txt", "replaced"}, {"taken", "x"}}), target));
    EXPECT_EQ(readFile(outside), "untouched");
    EXPECT_FALSE(fs::is_symlink(dir.path() / "out/link.txt"));
    EXPECT_EQ(readFile(dir.path() / "out/link.txt"), "new");
    EXPECT_EQ(readFile(dir.path() / "out/old.txt"), "replaced");
    EXPECT_TRUE(fs::is_directory(dir.path() / "out/taken")) << "a file that cannot be placed fails";
    for (const auto& e : fs::directory_iterator(dir.path() / "out"))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << "no temporary left";
}

TEST_F(PatchPackageTest, AnExpectedDigestIsCheckedBeforeAnythingIsWritten) {
    const Bytes bytes = package(3, {{"signed.txt", "payload"}});
    CSha256 digest;
    digest.update(bytes.data(), bytes.size());
    const std::string sha = digest.hex();
    std::string wrong = sha;
    // Changes one digit to another valid one, so the digest stays well formed but cannot match.
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    EXPECT_FALSE(unpack(bytes, target, wrong.c_str()));
    // This test does not create the target beforehand, so its absence shows that not even the
    // folder is made before the digest matches.
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    EXPECT_FALSE(fs::exists(packagePath));
    EXPECT_FALSE(unpack(bytes, target, "short"));
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    std::string upper = sha;
    for (char& c : upper)
        c = char(toupper(c));
    // Capital hex digits are accepted too.
    EXPECT_TRUE(unpack(bytes, target, upper.c_str()));
    EXPECT_EQ(readFile(dir.path() / "out/signed.txt"), "payload");
}

TEST(PatchPackage, MissingArgumentsAndPackagesDoNothing) {
    EXPECT_FALSE(CPatchPackage::Unpack(nullptr, "/tmp", nullptr));
    EXPECT_FALSE(CPatchPackage::Unpack("", "/tmp", nullptr));
    EXPECT_FALSE(CPatchPackage::Unpack("/nonexistent/package", "/tmp", nullptr));
    EXPECT_FALSE(CPatchPackage::Unpack("/nonexistent/package", "", nullptr));
}

} // namespace
