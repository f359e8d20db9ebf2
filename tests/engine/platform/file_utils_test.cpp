/*
 * Exercises the file layer end to end: names resolve to full paths through search paths,
 * resolutions, a lookup dictionary and a cache, then files are read, property lists parsed and
 * written back, and writable paths checked. Most tests share one fixture that points the shared
 * file utilities at two temporary folders, create real files there, and compare whole paths or
 * lists. Property-list trees are flattened to one line of text, so a single string comparison
 * covers structure, order and values. The cache lives as long as the instance settings do, so
 * tests that change files on disk purge it first where a fresh lookup is wanted. Later tests cover
 * the reader on malformed bytes, atomic writes, and lookups from worker threads while the lists
 * change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/files_test_support.h"
#include "platform/linux/CCPlistXML.h"
#include "support/CCAtomicFile.h"
#include "support/CCDataFilePath.h"

using namespace engine;
using filestest::FileUtilsScope;
using filestest::TempDir;
using filestest::writeFile;

namespace {

// A canonical text of a property-list tree, for comparisons.
std::string describe(CCObject* object) {
    if (!object)
        return "null";
    // Quotes inside the text are not escaped, so a value holding "quoted" shows up as nested
    // quotes in the expected strings.
    if (CCString* s = dynamic_cast<CCString*>(object))
        return "\"" + s->m_sString + "\"";
    if (CCArray* a = dynamic_cast<CCArray*>(object)) {
        std::string out = "[";
        for (unsigned int i = 0; i < a->count(); ++i)
            out += (i ? "," : "") + describe(a->objectAtIndex(i));
        return out + "]";
    }
    if (CCDictionary* d = dynamic_cast<CCDictionary*>(object)) {
        std::string out = "{";
        CCDictElement* el = nullptr;
        bool first = true;
        // Keys come out in the order the dictionary iterates them. The expected strings below list
        // them in insertion order, so the comparisons depend on that order.
        CCDICT_FOREACH(d, el) {
            out += (first ? "" : ",") + std::string(el->getStrKey()) + ":" + describe(el->getObject());
            first = false;
        }
        return out + "}";
    }
    // Any other type, such as CCInteger, becomes "?", so an unexpected object shows in a
    // comparison instead of vanishing.
    return "?";
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Member order matters: both folders exist before scope takes their paths, and since destruction
// runs in reverse, scope ends before the folders go.
class FileUtilsTest : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    FileUtilsScope scope{res.path(), writable.path()};
    CCFileUtils* fu() { return scope.utils(); }
    // Goes through the instance's cache, so a second call for the same name in one test may be
    // answered without looking at the disk.
    std::string resolve(const char* name) { return fu()->fullPathForFilename(name); }
};

// The single empty entry in each list stands for "no prefix", which makes the resource folder
// itself the place to look.
TEST_F(FileUtilsTest, StartsWithOneEmptySearchPathAndResolution) {
    EXPECT_EQ(fu()->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, RelativeNamesResolveInsideTheResourceFolder) {
    writeFile(res.file("img/a.png"), "x");
    EXPECT_EQ(resolve("img/a.png"), res.file("img/a.png"));
    // A name that is not found comes back as it was given, not as an empty string, so callers
    // cannot detect a miss by testing for empty.
    EXPECT_EQ(resolve("img/missing.png"), "img/missing.png");
}

TEST_F(FileUtilsTest, AbsoluteNamesComeBackUnchangedAndUncached) {
    TempDir other;
    const std::string path = other.file("abs.png");
    // No file exists here yet, and the answer is the same as after it is written: absolute names
    // are not checked for existence.
    EXPECT_EQ(resolve(path.c_str()), path);
    writeFile(path, "x");
    EXPECT_EQ(resolve(path.c_str()), path);
}

TEST_F(FileUtilsTest, FoundNamesAreCachedUntilPurged) {
    writeFile(res.file("a.png"), "x");
    const std::string found = resolve("a.png");
    ASSERT_EQ(found, res.file("a.png"));
    ::remove(res.file("a.png").c_str());
    // Adding and then removing an entry leaves the list as it was and must not drop the cache. The
    // file is already deleted, so the full path expected next can only come from the cache.
    fu()->addSearchPath("elsewhere");
    fu()->removeSearchPath("elsewhere");
    EXPECT_EQ(resolve("a.png"), found); // no probing for a cached name
    fu()->purgeCachedEntries();
    EXPECT_EQ(resolve("a.png"), "a.png");

    writeFile(res.file("b.png"), "x");
    EXPECT_EQ(resolve("b.png"), res.file("b.png"));
    ::remove(res.file("b.png").c_str());
    // Setting the whole list does drop the cache, even though the new list equals the old one.
    // That is why the deleted b.png now misses.
    fu()->setSearchPaths({""});
    EXPECT_EQ(resolve("b.png"), "b.png");
}

TEST_F(FileUtilsTest, PurgeResetsTheSharedInstanceInPlace) {
    writeFile(res.file("hd/a.png"), "x");
    writeFile(res.file("b.png"), "b");
    CCFileUtils* kept = fu();
    kept->addSearchPath("extra");
    // Written with its "/" because added resolution entries are stored exactly as given; "hd"
    // would join straight onto the file name.
    kept->addSearchResolutionsOrder("hd/");
    CCDictionary* lookup = CCDictionary::create();
    lookup->setObject(CCString::create("b.png"), "renamed.png");
    kept->setFilenameLookupDictionary(lookup);
    kept->setPopupNotify(false);
    // Shows that the added resolution is in effect and puts a.png in the cache, so the miss after
    // the purge proves both are gone.
    ASSERT_EQ(resolve("a.png"), res.file("hd/a.png"));

    CCFileUtils::purgeFileUtils();
    // A pointer kept from before (as a script value is) still reaches a live object, and it shows
    // the default settings that sharedFileUtils shows.
    EXPECT_EQ(CCFileUtils::sharedFileUtils(), kept);
    EXPECT_EQ(kept->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(kept->getSearchResolutionsOrder(), std::vector<std::string>{""});
    EXPECT_EQ(resolve("a.png"), "a.png") << "the cache went too";
    EXPECT_EQ(resolve("renamed.png"), "renamed.png") << "and the lookup dictionary";
    EXPECT_FALSE(kept->isPopupNotify()) << "the popup flag is process-wide";
    // The purge leaves this flag alone, so it is put back by hand for the tests that run later in
    // the same process.
    kept->setPopupNotify(true);
}

TEST_F(FileUtilsTest, MissesAreNotCached) {
    // If this miss were remembered, the lookup after the file is written would still give the bare
    // name.
    EXPECT_EQ(resolve("late.png"), "late.png");
    writeFile(res.file("late.png"), "x");
    EXPECT_EQ(resolve("late.png"), res.file("late.png"));
}

TEST_F(FileUtilsTest, OnlyRegularFilesExist) {
    // A folder with a file-like name: existence must be decided by file type, for relative and
    // absolute names alike.
    filestest::makeDirs(res.file("dir.png"));
    EXPECT_FALSE(fu()->isFileExist("dir.png"));
    EXPECT_FALSE(fu()->isFileExist(res.file("dir.png")));
    EXPECT_FALSE(fu()->isFileExist(""));
    EXPECT_EQ(resolve("dir.png"), "dir.png");
    // Zero length is enough to exist; only the type of the entry counts.
    writeFile(res.file("f.png"), "");
    EXPECT_TRUE(fu()->isFileExist("f.png"));
    EXPECT_TRUE(fu()->isFileExist(res.file("f.png")));
}

TEST_F(FileUtilsTest, SearchPathsAreNormalised) {
    // Each entry gains a trailing "/", and an empty root entry is appended because the list has
    // none.
    fu()->setSearchPaths({"res", "/abs"});
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"res/", "/abs/", ""}));
    // The empty entry is already present, so it keeps its place at the front and no second one is
    // appended.
    fu()->setSearchPaths({"", "res"});
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"", "res/"}));
    // Adding does not look for duplicates, so "res/" is now listed twice.
    fu()->addSearchPath("res");
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"", "res/", "res/"}));
    fu()->removeSearchPath("nowhere");
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"", "res/", "res/"}));
    // The argument gets the same trailing "/" before comparing, so "res" matches "res/". One call
    // removes one match and leaves the duplicate.
    fu()->removeSearchPath("res");
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"", "res/"}));
}

// The folders are fixed when set: running from another folder later changes neither where names are
// found nor the folders data file names are checked against.
TEST_F(FileUtilsTest, FoldersAreMadeAbsoluteAndNormalWhenSet) {
    // The temporary folder's path may run through a symbolic link, while the working folder is
    // reported with links resolved; the expected strings need the resolved form. The buffer is
    // allocated by realpath and must be freed.
    char* physical = ::realpath(res.path().c_str(), nullptr); // as the working folder reports it
    ASSERT_NE(physical, nullptr);
    const std::string here = std::string(physical) + "/";
    std::free(physical);
    writeFile(here + "x/a.png", "x");
    {
        // The block restores the old working folder before any check runs, so a folder resolved
        // late, at lookup time, would give a different path.
        filestest::WorkingFolderScope from(here);
        ASSERT_TRUE(from.moved());
        // "./x//y/.." loses the ".", the doubled slash and the "y/.." pair, leaving "x/" under the
        // working folder. In the same way "w/." becomes "w/".
        CCFileUtilsLinux::setResourceDirectory("./x//y/..");
        CCFileUtilsLinux::setWritableDirectory("w/.");
    }
    EXPECT_EQ(CCFileUtilsLinux::getResourceDirectory(), here + "x/");
    EXPECT_EQ(fu()->getWritablePath(), here + "w/");
    EXPECT_EQ(resolve("a.png"), here + "x/a.png");
    // The roots begin with the resource folder and the writable folder, in that order, followed by
    // one root per search path.
    const std::vector<std::string> roots = fu()->getResourceRoots();
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], here + "x/");
    EXPECT_EQ(roots[1], here + "w/");

    // Relative search paths are checked against, and looked up in, the folder fixed above.
    fu()->setSearchPaths({"s/../t", "../up"});
    // "s/../t" becomes x/t/, "../up" climbs out of x/ to up/, and the appended empty entry gives
    // x/ again. Repeated roots are kept.
    EXPECT_EQ(fu()->getResourceRoots(),
              (std::vector<std::string>{here + "x/", here + "w/", here + "x/t/", here + "up/", here + "x/"}));
}

// Entries are listed as built (the default root before a relative one, a "/" after), and looked up and
// checked in normal form.
TEST_F(FileUtilsTest, SearchPathsAreListedAsBuiltAndUsedInNormalForm) {
    const std::string r = CCFileUtilsLinux::getResourceDirectory();
    // The parent of the resource folder. The "/" is put back after normalising so that a name can
    // be appended directly.
    const std::string up = ccNormalisePath(r + "..") + "/";
    // One row of the table: set a list, optionally add and remove one entry, then compare both the
    // stored text and the folders really used.
    struct Case {
        std::vector<std::string> set;
        const char* added;   // then added, unless null
        const char* removed; // then removed, unless null
        std::vector<std::string> listed;
        std::vector<std::string> roots; // the search paths' roots, in order
    };
    // For example, setting {"s/../t", "t"} gives two entries that both mean r + "t/". Removing "t"
    // takes only the second, because "t/" is compared with the stored text "s/../t/" and does not
    // match it.
    const std::vector<Case> cases = {
        {{"res"}, nullptr, nullptr, {"res/", ""}, {r + "res/", r}},
        {{"res/"}, nullptr, nullptr, {"res/", ""}, {r + "res/", r}},
        {{"/abs"}, nullptr, nullptr, {"/abs/", ""}, {"/abs/", r}},
        {{"/abs/"}, nullptr, nullptr, {"/abs/", ""}, {"/abs/", r}},
        {{"/abs//p/./q/.."}, nullptr, nullptr, {"/abs//p/./q/../", ""}, {"/abs/p/", r}},
        {{"s/../t", "../up"}, nullptr, nullptr, {"s/../t/", "../up/", ""}, {r + "t/", up + "up/", r}},
        {{"."}, nullptr, nullptr, {"./", ""}, {r, r}},
        {{"", "a/.."}, nullptr, nullptr, {"", "a/../"}, {r, r}},
        {{"a"}, "b/../c", nullptr, {"a/", "", "b/../c/"}, {r + "a/", r, r + "c/"}},
        {{}, "/abs//q", nullptr, {"", "/abs//q/"}, {r, "/abs/q/"}},
        {{}, "", nullptr, {"", ""}, {r, r}},
        // Removal takes the first entry equal as built, not in normal form.
        {{"s/../t", "t"}, nullptr, "t", {"s/../t/", ""}, {r + "t/", r}},
        {{"s/../t", "t"}, nullptr, "./t", {"s/../t/", "t/", ""}, {r + "t/", r + "t/", r}},
        {{"s/../t", "t"}, nullptr, "s/../t/", {"t/", ""}, {r + "t/", r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.set) + " + " + (c.added ? c.added : "-") + " - " +
                     (c.removed ? c.removed : "-"));
        // Replaces the whole list, so no row depends on what an earlier row left behind.
        fu()->setSearchPaths(c.set);
        if (c.added)
            fu()->addSearchPath(c.added);
        if (c.removed)
            fu()->removeSearchPath(c.removed);
        EXPECT_EQ(fu()->getSearchPaths(), c.listed);
        const std::vector<std::string> roots = fu()->getResourceRoots();
        // The extra two are the resource and writable folders at the front, which are skipped in
        // the comparison below. This must be an ASSERT, since begin() + 2 is only valid when they
        // are there.
        ASSERT_EQ(roots.size(), c.roots.size() + 2);
        EXPECT_EQ(std::vector<std::string>(roots.begin() + 2, roots.end()), c.roots);
    }

    // A name is found through an entry whose folder before ".." does not exist.
    writeFile(res.file("t/f.png"), "x");
    // The folder "s" is never created, so the system could not open "s/../t/f.png" as written.
    // Finding the file shows that the normal form "t/" is what gets probed.
    fu()->setSearchPaths({"s/../t"});
    EXPECT_EQ(resolve("f.png"), r + "t/f.png");
}

TEST_F(FileUtilsTest, ResolutionOrderIsNormalisedButAddedEntriesAreNot) {
    fu()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    // "sd" keeps its missing "/" and goes after the empty entry, so it is tried last.
    fu()->addSearchResolutionsOrder("sd");
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "", "sd"}));
}

// Records every probe instead of looking at the disk.
class ProbeRecorder : public CCFileUtilsLinux {
public:
    std::vector<std::pair<std::string, std::string>> probes;
    // An empty result means "not found here", so the search never stops early and every
    // combination is recorded in the order tried.
    std::string getFullPathForDirectoryAndFilename(const std::string& dir, const std::string& file) override {
        probes.emplace_back(dir, file);
        return std::string();
    }
};

TEST_F(FileUtilsTest, ProbesEachSearchPathWithEachResolution) {
    ProbeRecorder recorder;
    recorder.init();
    // With the appended root this makes three search paths, and with two resolutions six probes.
    recorder.setSearchPaths({"a", "b"});
    recorder.setSearchResolutionsOrder({"hd", ""});
    EXPECT_EQ(recorder.fullPathForFilename("x/y.png"), "x/y.png");
    // The folder part of the name goes between search path and resolution: "a/" + "x/" + "hd/"
    // with "y.png" left as the file. Resolutions vary fastest.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"a/x/hd/", "y.png"}, {"a/x/", "y.png"},  {"b/x/hd/", "y.png"},
        {"b/x/", "y.png"},    {"x/hd/", "y.png"}, {"x/", "y.png"}}; // the root comes last
    EXPECT_EQ(recorder.probes, expected);
}

TEST_F(FileUtilsTest, SearchPathsOutrankResolutions) {
    fu()->setSearchPaths({"a", "b"});
    fu()->setSearchResolutionsOrder({"hd"});
    // This file has the preferred resolution but sits under the second search path. Both
    // resolutions of "a/" are tried before "b/", so the plain file in "a/" wins.
    writeFile(res.file("b/x/hd/y.png"), "b-hd");
    writeFile(res.file("a/x/y.png"), "a");
    EXPECT_EQ(resolve("x/y.png"), res.file("a/x/y.png"));
    writeFile(res.file("a/x/hd/y.png"), "a-hd");
    // The earlier answer is cached under "x/y.png"; without the purge the new hd file would go
    // unseen.
    fu()->purgeCachedEntries();
    EXPECT_EQ(resolve("x/y.png"), res.file("a/x/hd/y.png"));
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAddressTheFileSystem) {
    TempDir other;
    writeFile(other.file("only-here.png"), "x");
    // An absolute entry is used as it stands instead of being joined to the resource folder.
    fu()->addSearchPath(other.path().c_str());
    EXPECT_EQ(resolve("only-here.png"), other.file("only-here.png"));
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesButCachesUnderTheRequestedName) {
    writeFile(res.file("b.png"), "b");
    CCDictionary* lookup = CCDictionary::create();
    // The value comes first and the key second: a request for "a.png" is looked up as "b.png".
    lookup->setObject(CCString::create("b.png"), "a.png");
    // An empty replacement counts as none, so "c.png" keeps its own name.
    lookup->setObject(CCString::create(""), "c.png");
    lookup->setObject(CCString::create("nowhere.png"), "d.png");
    fu()->setFilenameLookupDictionary(lookup);
    EXPECT_EQ(resolve("a.png"), res.file("b.png"));
    EXPECT_EQ(resolve("d.png"), "d.png"); // not found: the requested name, not the renamed one
    EXPECT_EQ(fu()->getNewFilename("c.png"), "c.png");
    ::remove(res.file("b.png").c_str());
    // The answer was cached under "a.png", so it survives the deletion. "b.png" was never
    // requested itself, has no cache entry, and so misses on the next line.
    EXPECT_EQ(resolve("a.png"), res.file("b.png"));
    EXPECT_EQ(resolve("b.png"), "b.png");
    fu()->setFilenameLookupDictionary(nullptr);
}

TEST_F(FileUtilsTest, LookupFilesNeedVersionOne) {
    writeFile(res.file("real.png"), "x");
    // Takes the whole version element, so both integer and string forms can be tried; the reader
    // turns either into a string.
    auto lookupFile = [](const std::string& version) {
        return plist(
            "<dict><key>metadata</key><dict><key>version</key>" + version +
            "</dict><key>filenames</key><dict><key>alias.png</key><string>real.png</string></dict></dict>");
    };
    // Version 2 is ignored as a whole, so the alias stays unknown. That miss is not cached and
    // cannot disturb the version 1 check.
    writeFile(res.file("v2.plist"), lookupFile("<integer>2</integer>"));
    fu()->loadFilenameLookupDictionaryFromFile("v2.plist");
    EXPECT_EQ(resolve("alias.png"), "alias.png");

    writeFile(res.file("v1.plist"), lookupFile("<string>1</string>"));
    fu()->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(resolve("alias.png"), res.file("real.png"));

    // Ignored files leave the current dictionary in place.
    writeFile(res.file("nometa.plist"), plist("<dict><key>filenames</key><dict/></dict>"));
    fu()->loadFilenameLookupDictionaryFromFile("nometa.plist");
    fu()->loadFilenameLookupDictionaryFromFile("missing.plist");
    // The alias was cached above, which would hide a lost dictionary. This purge clears cached
    // paths only and keeps the lookup dictionary, unlike purgeFileUtils.
    fu()->purgeCachedEntries();
    EXPECT_EQ(resolve("alias.png"), res.file("real.png"));
    fu()->setFilenameLookupDictionary(nullptr);
}

TEST_F(FileUtilsTest, FullPathFromRelativeFile) {
    // Only text is handled, as neither file exists: everything up to the last "/" of the second
    // name is put before the first, giving "dir/" + "b.png".
    EXPECT_STREQ(fu()->fullPathFromRelativeFile("b.png", "dir/a.plist"), "dir/b.png");
    EXPECT_STREQ(fu()->fullPathFromRelativeFile("b.png", "a.plist"), "b.png");
}

TEST_F(FileUtilsTest, GetFileDataReadsWholeRegularFiles) {
    // The explicit length (1 + 1 + 6 + 1 = 9) is needed because the text starts with a NUL, where
    // a plain C string would end.
    const std::string bytes("\0\1binary\xff", 9);
    writeFile(res.file("data.bin"), bytes);
    writeFile(res.file("empty.bin"), "");
    filestest::makeDirs(res.file("folder"));

    // Starts at a wrong value so that the checks prove the call writes it, on failure too.
    unsigned long size = 99;
    unsigned char* data = fu()->getFileData("data.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    delete[] data;

    data = fu()->getFileData("empty.bin", "rb", &size);
    // An empty file gives a real buffer with size 0, which tells it apart from a failed read,
    // where the pointer is null. The caller frees the buffer with delete[] either way.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    // Held in a named string because the loop's list keeps only the pointer from c_str().
    const std::string folderPath = res.file("folder");
    for (const char* name : {"missing.bin", "folder", folderPath.c_str()}) {
        size = 99;
        EXPECT_EQ(fu()->getFileData(name, "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(fu()->getFileData(nullptr, "rb", &size), nullptr);
}

TEST_F(FileUtilsTest, PropertyListsMapToDictionariesArraysAndStrings) {
    writeFile(
        res.file("all.plist"),
        plist("<dict>"
              "<key>name</key><string>Hero &amp; Co</string>"
              "<key>spaced</key><string>  two  words </string>"
              "<key>empty</key><string/>"
              "<key>count</key><integer>42</integer>"
              "<key>neg</key><integer> -7 </integer>"
              "<key>ratio</key><real>0.50</real>"
              "<key>whole</key><real>2.0</real>"
              "<key>yes</key><true/>"
              "<key>no</key><false/>"
              "<key>blob</key><data>AAEC</data>"
              "<key>when</key><date>2020-01-01T00:00:00Z</date>"
              "<key>list</key><array><string>a</string><integer>1</integer><data>AA==</data><dict/></array>"
              "<key>nested</key><dict><key>inner</key><array/></dict>"
              "</dict>"));
    CCDictionary* dict = CCDictionary::createWithContentsOfFile("all.plist");
    ASSERT_NE(dict, nullptr);
    // Scalars all become strings: " -7 " is trimmed, 0.50 shortens to "0.5", 2.0 to "2", and true
    // and false become "1" and "0". Text keeps its spaces. Data and date entries are left out
    // together with their keys, and the data item in the list leaves no gap.
    EXPECT_EQ(describe(dict),
              "{name:\"Hero & Co\",spaced:\"  two  words \",empty:\"\",count:\"42\",neg:\"-7\","
              "ratio:\"0.5\",whole:\"2\",yes:\"1\",no:\"0\",list:[\"a\",\"1\",{}],"
              "nested:{inner:[]}}");

    writeFile(res.file("list.plist"),
              plist("<array><string>x</string><array><real>1e3</real></array></array>"));
    CCArray* array = CCArray::createWithContentsOfFile("list.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(describe(array), "[\"x\",[\"1000\"]]");

    CCArray* missing = fu()->createCCArrayWithContentsOfFile("missing.plist");
    ASSERT_NE(missing, nullptr); // an unreadable file gives an empty array
    EXPECT_EQ(missing->count(), 0u);
    // Results of the createCC... calls belong to the caller and need a release. The dictionary
    // call below differs on failure: it gives null, not an empty object.
    missing->release();
    EXPECT_EQ(fu()->createCCDictionaryWithContentsOfFile("missing.plist"), nullptr);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The bytes are a std::string so that they can contain a NUL.
struct BadPlist {
    const char* name;
    std::string bytes;
};

class PlistReaderBadInput : public ::testing::TestWithParam<BadPlist> {};

TEST_P(PlistReaderBadInput, GivesNullOrWhatIsWellFormed) {
    const std::string& bytes = GetParam().bytes;
    // Null and a partial dictionary are both accepted; what matters is that the reader returns
    // normally and that a result can be walked and released.
    CCDictionary* dict = ccPlistReadDictionary(bytes.data(), bytes.size());
    if (dict) {
        const std::string text = describe(dict);
        // The search also matches a key called "root" in the described text, so no input here may
        // use that key.
        EXPECT_EQ(text.find("root:"), std::string::npos) << text; // no file contents pulled in
        dict->release();
    }
    CCArray* array = ccPlistReadArray(bytes.data(), bytes.size());
    if (array)
        array->release();
}

// Depth 2 gives a dict under "k" holding another dict under "k" holding "leaf". The closing tags
// are gathered in a separate string and appended last.
std::string deepDicts(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<dict><key>k</key>";
        close = "</dict>" + close;
    }
    return plist(open + "<string>leaf</string>" + close);
}

// Byte counts matter in some rows. Cutting at 60 keeps exactly the XML header (39 with its
// newline) and the opening plist tag (21), so nothing is closed. The NUL row gives its full length
// of 60, since otherwise the string would end after "a".
INSTANTIATE_TEST_SUITE_P(
    PlistInputs, PlistReaderBadInput,
    ::testing::Values(
        BadPlist{"Empty", ""}, BadPlist{"NotXml", "just text"},
        BadPlist{"BinaryPlist", std::string("bplist00\xd1\x01\x02", 11)},
        BadPlist{"Truncated", plist("<dict><key>a</key><string>b</string></dict>").substr(0, 60)},
        BadPlist{"Unclosed", plist("<dict><key>a</key><string>b</dict>")},
        BadPlist{"KeyWithoutValue",
                 plist("<dict><key>a</key><key>b</key><string>c</string><key>d</key></dict>")},
        BadPlist{"ValueWithoutKey",
                 plist("<dict><string>lonely</string><key>a</key><string>b</string></dict>")},
        BadPlist{"HugeInteger", plist("<dict><key>a</key><integer>99999999999999999999999</integer></dict>")},
        BadPlist{"BadNumbers",
                 plist("<dict><key>a</key><integer>12abc</integer><key>b</key><real>x</real></dict>")},
        BadPlist{"WrongRoot", plist("<string>root</string>")}, BadPlist{"TooDeep", deepDicts(500)},
        BadPlist{"ExternalEntity",
                 "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                 "<plist><dict><key>a</key><string>&xxe;</string></dict></plist>"},
        BadPlist{"NulInside",
                 std::string("<plist><dict><key>a\0b</key><string>c</string></dict></plist>", 60)}),
    [](const ::testing::TestParamInfo<BadPlist>& info) { return std::string(info.param.name); });

TEST(PlistReader, DropsBadEntriesAndKeepsTheRest) {
    // Key "a" is followed by another key, so it is dropped and "b" takes "c". "lonely" has no key,
    // and "1x" is not wholly a number. The last value is 2^64 - 1, too large for a signed 64-bit
    // integer, yet it must keep all its digits.
    const std::string bytes = plist(
        "<dict><key>a</key><key>b</key><string>c</string><string>lonely</string>"
        "<key>n</key><integer>1x</integer><key>big</key><integer>18446744073709551615</integer></dict>");
    CCDictionary* dict = ccPlistReadDictionary(bytes.data(), bytes.size());
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(describe(dict), "{b:\"c\",big:\"18446744073709551615\"}");
    dict->release();
    // Nesting that is too deep rejects the whole document instead of returning the upper levels.
    const std::string deep = deepDicts(500);
    EXPECT_EQ(ccPlistReadDictionary(deep.data(), deep.size()), nullptr);
}

TEST_F(FileUtilsTest, WriteToFileReadsBackAndReportsFailure) {
    CCDictionary* dict = CCDictionary::create();
    // Holds characters that XML must escape; the next entry checks that outer spaces survive the
    // round trip.
    dict->setObject(CCString::create("text <&> \"quoted\""), "s");
    dict->setObject(CCString::create("  padded  "), "p");
    CCArray* list = CCArray::create();
    list->addObject(CCString::create("one"));
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create("v"), "k");
    list->addObject(inner);
    dict->setObject(list, "list");
    dict->setObject(CCInteger::create(5), "boxed"); // not a property-list type: left out
    dict->setObject(CCDictionary::create(), "emptyDict");

    const std::string path = writable.file("out.plist");
    ASSERT_TRUE(fu()->writeToFile(dict, path));
    CCDictionary* back = CCDictionary::createWithContentsOfFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(describe(back),
              "{s:\"text <&> \"quoted\"\",p:\"  padded  \",list:[\"one\",{k:\"v\"}],emptyDict:{}}");

    // Missing parent folders are not created, a folder cannot be the target, and a null dictionary
    // is refused; each gives false.
    EXPECT_FALSE(fu()->writeToFile(dict, writable.file("no/such/folder/out.plist")));
    EXPECT_FALSE(fu()->writeToFile(dict, writable.path()));
    EXPECT_FALSE(fu()->writeToFile(nullptr, writable.file("null.plist")));

    // Writing replaces the file whole and leaves no temporary files behind.
    dict->removeObjectForKey("list");
    ASSERT_TRUE(fu()->writeToFile(dict, path));
    // Names beginning with "." are not counted, which leaves out the folder's own "." and ".."
    // entries. If the folder cannot be opened the count stays 0 and the check fails.
    int entries = 0;
    if (DIR* d = opendir(writable.path().c_str())) {
        while (dirent* e = readdir(d))
            entries += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, WriteToFileRefusesCyclesItCouldNotReadBack) {
    CCDictionary* a = CCDictionary::create();
    CCDictionary* b = CCDictionary::create();
    a->setObject(b, "b");
    b->setObject(a, "a"); // a cycle
    // Must return false instead of following a to b and back without end.
    EXPECT_FALSE(fu()->writeToFile(a, writable.file("cycle.plist")));
    // Breaks the cycle so that the two dictionaries do not keep each other alive.
    b->removeObjectForKey("a");
}

TEST_F(FileUtilsTest, WritablePathIsConfigurable) {
    EXPECT_EQ(fu()->getWritablePath(), writable.path());
    EXPECT_EQ(fu()->fullPathForWritableName("save/slot1.png"), writable.path() + "save/slot1.png");
    // Refused are the empty name, absolute names, names that climb out ("a/../../x" ends one level
    // up), and "a/..", which stays inside but names the folder itself.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", ".."}) {
        EXPECT_EQ(fu()->fullPathForWritableName(bad), "") << bad;
    }
    // Only a whole ".." component counts as climbing; dots at the start or inside a name are
    // ordinary characters.
    EXPECT_EQ(fu()->fullPathForWritableName("..hidden/ok..txt"), writable.path() + "..hidden/ok..txt");
}

TEST(FileUtilsWritable, DefaultsToAPrivateDataFolder) {
    TempDir data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the pointer
    // is only tested for null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    {
        TempDir res;
        // The empty writable folder selects the default, which is built from the variable set
        // above.
        FileUtilsScope scope(res.path(), "");
        const std::string path = scope.utils()->getWritablePath();
        EXPECT_EQ(path, data.path() + "wildmarch/");
        struct stat st;
        // Nothing in the test makes this folder, so its existence shows that asking for the path
        // creates it.
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask removes the file type bits, leaving the permissions: full access for the owner
        // and none for others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(AtomicFile, WritesWithTheGivenModeAndReplaces) {
    TempDir dir;
    const std::string path = dir.file("secret");
    ASSERT_TRUE(ccWriteFileAtomically(path, "one", 3, 0600));
    // Replacing an existing file must give the new content in full and keep the requested mode.
    ASSERT_TRUE(ccWriteFileAtomically(path, "second", 6, 0600));
    EXPECT_EQ(filestest::readFile(path), "second");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(ccWriteFileAtomically(dir.file("missing/x"), "a", 1));
    // A null pointer is accepted with length 0 and still creates the file.
    EXPECT_TRUE(ccWriteFileAtomically(dir.file("empty"), nullptr, 0));
    EXPECT_EQ(filestest::readFile(dir.file("empty")), "");
}

TEST_F(FileUtilsTest, ResolvesFromWorkerThreadsWhileTheListsChange) {
    for (int i = 0; i < 20; ++i)
        writeFile(res.file("t/f" + std::to_string(i) + ".png"), "x");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it; the rest is by reference and stays
        // valid because the workers are joined before the test returns.
        workers.emplace_back([&, t] {
            for (int n = 0; n < 3000 && !stop; ++n) {
                // The offset t has workers ask for different names at the same moment: at n = 17,
                // worker 0 wants f17 and worker 3 wants f0.
                const std::string name = "t/f" + std::to_string((n + t) % 20) + ".png";
                const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
                // The files never move and the root entry stays in the list, so one right answer
                // holds throughout, whatever the main thread is changing.
                if (path != res.file(name))
                    ++wrong;
            }
        });
    }
    // None of the extra folders or "hd/" exists, so the changes alter the lists but not the
    // results. The purge every tenth round sends workers back to probing instead of reading the
    // cache.
    for (int n = 0; n < 300; ++n) {
        fu()->addSearchPath(("extra" + std::to_string(n)).c_str());
        if (n % 10 == 0)
            fu()->purgeCachedEntries();
        if (n % 50 == 0)
            fu()->setSearchResolutionsOrder({"hd", ""});
        (void)fu()->getSearchPaths();
    }
    // Lets workers finish early. They must be joined before the vector is destroyed, because
    // destroying a joinable std::thread ends the program, and before the count is final.
    stop = true;
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
