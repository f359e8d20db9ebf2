/*
 * Checks a key-value settings store that works with two files in the writable folder: an old XML
 * file whose entries move out as their keys are used, and a plist file that holds the values from
 * then on. The fixture gives each test its own temporary folders and purges the shared instance
 * before and after the body, so no value passes from test to test through the singleton. A purge
 * saves and forgets the loaded values, so what is read after it has come through the file. Old
 * files are planted as raw text before a key is used, and their text is searched afterwards to see
 * what has moved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/files_test_support.h"
#include "support/user_default/CCUserDefault.h"

using engine::CCUserDefault;
using filestest::exists;
using filestest::readFile;
using filestest::TempDir;
using filestest::writeFile;

namespace {

// The order of the members matters: scope is built from the paths of res and writable, so both
// folders are declared before it, and they outlive it on the way out.
class UserDefaultTest : public ::testing::Test {
protected:
    TempDir res;
    TempDir writable;
    filestest::FileUtilsScope scope{res.path(), writable.path()};

    // The members are built before this body runs, so the temporary folders are already set when
    // the instance left by an earlier test is dropped.
    UserDefaultTest() { CCUserDefault::purgeSharedUserDefault(); }
    // The body runs before the members are destroyed. A purge saves pending changes, so the
    // writable folder has to exist still at this point.
    ~UserDefaultTest() override { CCUserDefault::purgeSharedUserDefault(); }

    std::string legacy() const { return writable.file("UserDefault.xml"); }
    std::string store() const { return writable.file("UserDefaults.plist"); }
    CCUserDefault* ud() { return CCUserDefault::sharedUserDefault(); }
    // A fresh instance that reads the store from disk.
    CCUserDefault* reopened() {
        // The purge writes pending changes first, so callers need no flush() before they check
        // what was stored.
        CCUserDefault::purgeSharedUserDefault();
        return CCUserDefault::sharedUserDefault();
    }
};

TEST_F(UserDefaultTest, PathsLiveInTheWritableFolder) {
    ud();
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), legacy());
    EXPECT_EQ(CCUserDefault::getStoreFilePath(), store());
}

TEST_F(UserDefaultTest, UnknownKeysGiveTheDefaultAndTouchNoFile) {
    EXPECT_EQ(ud()->getIntegerForKey("unknown", 5), 5);
    EXPECT_EQ(ud()->getStringForKey("unknown", "dflt"), "dflt");
    EXPECT_FALSE(ud()->getBoolForKey("unknown"));
    EXPECT_DOUBLE_EQ(ud()->getDoubleForKey("unknown", 1.5), 1.5);
    // The instance is still alive here, so this shows that lookups alone create no file and that a
    // default handed back is not stored as a value.
    EXPECT_FALSE(exists(legacy()));
    EXPECT_FALSE(exists(store()));
    EXPECT_FALSE(CCUserDefault::legacyXMLFileExists());
}

TEST_F(UserDefaultTest, LegacyEntriesMoveOutOneByOne) {
    writeFile(legacy(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<userDefaultRoot><level>7</level><music>true</music></userDefaultRoot>\n");
    // The default 99 differs from the entry, so 7 can only come from the legacy file. Other tests
    // choose their defaults in the same way.
    EXPECT_EQ(ud()->getIntegerForKey("level", 99), 7);
    EXPECT_EQ(readFile(legacy()).find("level"), std::string::npos);
    EXPECT_NE(readFile(legacy()).find("<music>true</music>"), std::string::npos);
    EXPECT_NE(readFile(store()).find("level"), std::string::npos); // migration saves at once

    EXPECT_TRUE(ud()->getBoolForKey("music", false));
    // Taking out the last entry leaves an empty root element. The file itself goes only with the
    // next lookup.
    ASSERT_TRUE(exists(legacy()));
    EXPECT_EQ(readFile(legacy()).find("music"), std::string::npos);
    EXPECT_NE(readFile(legacy()).find("userDefaultRoot"), std::string::npos);

    EXPECT_EQ(ud()->getIntegerForKey("anything", 3), 3); // the empty root deletes the file
    EXPECT_FALSE(exists(legacy()));

    // The legacy file is gone by now, so both values have to come from the plist.
    CCUserDefault* again = reopened();
    EXPECT_EQ(again->getIntegerForKey("level"), 7);
    EXPECT_TRUE(again->getBoolForKey("music"));
}

// A key repeated in the legacy file is read from its first entry and leaves the file whole: a later entry
// never comes back over the value the key has since.
TEST_F(UserDefaultTest, RepeatedLegacyKeysLeaveTogether) {
    // level appears three times and name twice, with keep among them, so removing the repeats has
    // to step over an entry that must stay.
    writeFile(legacy(),
              "<root><level>6</level><keep>1</keep><level>7</level><name>a</name><level>true</level>"
              "<name>b</name></root>");
    EXPECT_EQ(ud()->getIntegerForKey("level"), 6);
    EXPECT_EQ(readFile(legacy()).find("level"), std::string::npos);
    // The stored number 6 is not zero and reads as true. A leftover legacy text "7" is not the
    // word true and would give false.
    EXPECT_TRUE(ud()->getBoolForKey("level")); // the stored 6, not the entry "7"
    ud()->setStringForKey("name", "new");
    // The setter clears both name entries; if "b" were left, the next read would bring it back
    // over "new".
    EXPECT_EQ(readFile(legacy()).find("name"), std::string::npos);
    EXPECT_NE(readFile(legacy()).find("<keep>1</keep>"), std::string::npos);

    CCUserDefault* again = reopened();
    EXPECT_EQ(again->getIntegerForKey("level"), 6);
    EXPECT_EQ(again->getStringForKey("name"), "new");
    // keep is asked for here for the first time, so it is still in the legacy file and moves out
    // through the reopened store.
    EXPECT_EQ(again->getIntegerForKey("keep"), 1);
}

TEST_F(UserDefaultTest, LegacyTextsConvertByType) {
    writeFile(legacy(), "<root><b1>yes</b1><b2>true</b2><i>-42abc</i><bad>abc</bad><f>2.5</f><d>1e-3</d>"
                        "<s> spaced &amp; text </s><e></e><e2/></root>");
    // The default is true, so false shows that the entry was found and that its text "yes" does
    // not count as true.
    EXPECT_FALSE(ud()->getBoolForKey("b1", true));
    EXPECT_TRUE(ud()->getBoolForKey("b2", false));
    // Reading stops at the first character that is not part of the number, so "-42abc" gives -42.
    EXPECT_EQ(ud()->getIntegerForKey("i"), -42);
    // An entry with text but no digits still counts as found: it gives 0 and not the default 9.
    EXPECT_EQ(ud()->getIntegerForKey("bad", 9), 0);
    EXPECT_FLOAT_EQ(ud()->getFloatForKey("f"), 2.5f);
    EXPECT_DOUBLE_EQ(ud()->getDoubleForKey("d"), 0.001);
    // The entity is decoded while the outer blanks stay part of the value.
    EXPECT_EQ(ud()->getStringForKey("s"), " spaced & text ");
    // Entries without text leave the file and the store (or the default) answers.
    ud()->setIntegerForKey("e2", 11);
    // The entry is there but has no text, so it counts as absent: the result is the default 8 and
    // not 0.
    EXPECT_EQ(ud()->getIntegerForKey("e", 8), 8);
    EXPECT_EQ(readFile(legacy()).find("<e>"), std::string::npos);
}

TEST_F(UserDefaultTest, SettersRemoveTheLegacyEntryFirst) {
    writeFile(legacy(), "<root><name>old</name><keep>1</keep></root>");
    // The key is set without being read first, so the removal is the setter's own work. An entry
    // left behind would be moved over the new value by the next read.
    ud()->setStringForKey("name", "new");
    EXPECT_EQ(readFile(legacy()).find("name"), std::string::npos);
    EXPECT_NE(readFile(legacy()).find("keep"), std::string::npos);
    EXPECT_EQ(ud()->getStringForKey("name"), "new");
}

TEST_F(UserDefaultTest, ValuesPersistWithTheirTypes) {
    ud()->setBoolForKey("b", true);
    // The smallest int is written as a difference because 2147483648 does not fit in an int, so
    // negating that literal would not have type int.
    ud()->setIntegerForKey("i", -2147483647 - 1);
    ud()->setFloatForKey("f", 0.1f);
    ud()->setDoubleForKey("d", 0.1);
    ud()->setStringForKey("s", "<tag> & \"quotes\"\nline");
    ud()->setStringForKey("", "empty key");
    ud()->flush();
    struct stat st;
    // A failed stat leaves st unset, so the test stops here instead of comparing an undefined
    // mode. The flush() above is what puts the file on disk.
    ASSERT_EQ(::stat(store().c_str(), &st), 0);
    // The mask drops the file type bits. What remains allows reading and writing for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CCUserDefault* again = reopened();
    EXPECT_TRUE(again->getBoolForKey("b"));
    EXPECT_EQ(again->getIntegerForKey("i"), -2147483647 - 1);
    // Float and double are compared exactly, so the text in the file has to carry enough digits to
    // give back the same bits: up to 9 for a float and 17 for a double.
    EXPECT_EQ(again->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(again->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(again->getStringForKey("s"), "<tag> & \"quotes\"\nline");
    EXPECT_EQ(again->getStringForKey(""), "empty key");
    // Numbers and texts read as one another.
    EXPECT_EQ(again->getStringForKey("i"), "-2147483648");
    // A stored bool reads as the text "1", not as "true".
    EXPECT_EQ(again->getStringForKey("b"), "1");
    EXPECT_EQ(again->getIntegerForKey("b"), 1);
    again->setStringForKey("n", "12abc");
    EXPECT_EQ(again->getIntegerForKey("n"), 12);
    // A text from the store reads as true here without being the word true, unlike the legacy text
    // "yes" in LegacyTextsConvertByType.
    EXPECT_TRUE(again->getBoolForKey("n"));
}

TEST_F(UserDefaultTest, WhiteSpaceAndCarriageReturnsRoundTrip) {
    // XML readers turn a raw carriage return, alone or before a line feed, into one line feed, and
    // some drop text made only of blanks. These texts survive only if such characters are written
    // as references.
    const char* const texts[] = {" ", "\t", "\r", "\n", " \t\r\n ", "a\r\nb", "\rx\r", " lead & <trail> "};
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        ud()->setStringForKey(("k" + std::to_string(i)).c_str(), texts[i]);
        // Keys are written to the file as element text too, so each text is also tried as a key.
        ud()->setStringForKey(texts[i], "as key");
    }
    CCUserDefault* again = reopened();
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        EXPECT_EQ(again->getStringForKey(("k" + std::to_string(i)).c_str()), texts[i]) << i;
        EXPECT_EQ(again->getStringForKey(texts[i]), "as key") << i;
    }
    // A store written without references still reads as before.
    CCUserDefault::purgeSharedUserDefault();
    writeFile(store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "    <key>s</key>\n    <string> two words </string>\n</dict>\n</plist>\n");
    EXPECT_EQ(ud()->getStringForKey("s"), " two words ");
}

TEST_F(UserDefaultTest, EveryByteRoundTrips) {
    // Each control character alone, among text and as a key; bytes that are not UTF-8; zero bytes.
    std::vector<std::string> texts;
    // The loop covers 1 to 31. Zero is left to the list below, where an explicit length keeps it
    // from ending the string.
    for (int c = 1; c < 0x20; ++c) {
        texts.push_back(std::string(1, static_cast<char>(c)));
        texts.push_back("a" + std::string(1, static_cast<char>(c)) + " b");
    }
    // One of these starts with the three bytes of a UTF-8 byte order mark, which a reader could
    // swallow as a mark instead of keeping as text.
    texts.insert(texts.end(), {"\f\v", " \v ", "\x7f\xff\xfe", "\xef\xbb\xbfx", std::string("\0", 1),
                               std::string("a\0b\0", 4), std::string("\0\f<&>\xff", 7)});
    for (size_t i = 0; i < texts.size(); ++i) {
        ud()->setStringForKey(("k" + std::to_string(i)).c_str(), texts[i]);
        // Keys are passed as C strings, so a text with a zero byte would be cut there and is tried
        // as a value only.
        if (texts[i].find('\0') == std::string::npos)
            ud()->setStringForKey(texts[i].c_str(), "as key");
    }
    CCUserDefault* again = reopened();
    for (size_t i = 0; i < texts.size(); ++i) {
        // The comparison is between std::string objects, so a value cut at a zero byte would fail
        // by its length.
        EXPECT_EQ(again->getStringForKey(("k" + std::to_string(i)).c_str()), texts[i]) << i;
        if (texts[i].find('\0') == std::string::npos) {
            EXPECT_EQ(again->getStringForKey(texts[i].c_str()), "as key") << i;
        }
    }
}

TEST_F(UserDefaultTest, PurgeSavesPendingChanges) {
    ud()->setIntegerForKey("score", 1234);
    // There is no flush() before the purge, so 1234 reaches the file only if the purge itself
    // saves.
    EXPECT_EQ(reopened()->getIntegerForKey("score"), 1234);
}

TEST_F(UserDefaultTest, AnInstanceKeptAcrossAPurgeReadsTheFoldersAnew) {
    CCUserDefault* kept = ud();
    kept->setIntegerForKey("score", 7);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_NE(readFile(store()).find("score"), std::string::npos) << "the purge saved the change";

    // The next use, through the kept pointer, loads the store of the folder set now.
    TempDir other;
    engine::CCFileUtilsLinux::setWritableDirectory(other.path());
    // The new folder is empty, so -1 shows that the 7 was not kept in memory across the purge.
    EXPECT_EQ(kept->getIntegerForKey("score", -1), -1);
    EXPECT_EQ(CCUserDefault::getStoreFilePath(), other.file("UserDefaults.plist"));
    kept->setIntegerForKey("score", 9);
    // A purge leaves the object usable, and asking for the shared instance gives the same one
    // again, so a pointer held by a caller stays valid.
    EXPECT_EQ(CCUserDefault::sharedUserDefault(), kept);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_NE(readFile(other.file("UserDefaults.plist")).find("9"), std::string::npos);

    // other is deleted when this body ends, before the fixture's destructor purges, so the
    // writable folder is set back while both still exist.
    engine::CCFileUtilsLinux::setWritableDirectory(writable.path());
    EXPECT_EQ(ud()->getIntegerForKey("score"), 7);
}

TEST_F(UserDefaultTest, NullKeysAreIgnored) {
    // A null key stores nothing when set and gives the default when read.
    ud()->setIntegerForKey(nullptr, 1);
    EXPECT_EQ(ud()->getIntegerForKey(nullptr, 4), 4);
    EXPECT_EQ(ud()->getStringForKey(nullptr, "d"), "d");
}

TEST_F(UserDefaultTest, ValuesAreNeverLogged) {
    writeFile(legacy(), "<root><token>secret-legacy-value</token></root>");
    writeFile(store(), "<plist><dict><key>x</key><string>secret-broken</string>"); // unreadable store
    // The capture starts before the first use of the store, so messages about loading the broken
    // plist are checked as well. Each of the three values holds the word "secret", so one search
    // covers them all.
    testing::internal::CaptureStdout();
    CCUserDefault* u = ud();
    u->setStringForKey("pw", "secret-new-value");
    EXPECT_EQ(u->getStringForKey("token"), "secret-legacy-value");
    u->flush();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

TEST_F(UserDefaultTest, DamagedFilesAreSurvived) {
    // Most cases have no single right reading, so the values read are thrown away. What counts is
    // that the reads return and that a later write still works.
    struct Case {
        const char* name;
        std::string legacy;
        std::string store;
    } cases[] = {
        {"EmptyFiles", "", ""},
        {"Garbage", "\x01\x02garbage", "garbage"},
        {"TruncatedXml", "<root><level>7</lev", "<plist><dict><key>a</key><integ"},
        {"WrongStoreRoot", "<root/>", "<plist><array><string>x</string></array></plist>"},
        {"ValuesWithoutKeys", "<root>text only</root>",
         "<plist><dict><string>lonely</string><key>a</key><key>b</key><integer>2</integer><key>c</"
         "key><data>AA==</data></dict></plist>"},
        {"HugeNumbers", "<root><level>99999999999999999999</level></root>",
         "<plist><dict><key>a</key><integer>99999999999999999999</integer><key>r</key><real>1e999</real></"
         "dict></plist>"},
    };
    for (const Case& c : cases) {
        // The purge comes before the files are planted, since one that saved afterwards would
        // write over them.
        CCUserDefault::purgeSharedUserDefault();
        writeFile(legacy(), c.legacy);
        writeFile(store(), c.store);
        testing::internal::CaptureStdout();
        CCUserDefault* u = ud();
        (void)u->getIntegerForKey("level", 5);
        (void)u->getIntegerForKey("a", 5);
        (void)u->getDoubleForKey("r");
        (void)u->getStringForKey("b");
        // This drops the messages and ends the capture; googletest allows one capture of stdout at
        // a time.
        testing::internal::GetCapturedStdout();
        u->setIntegerForKey("after", 3);
        EXPECT_EQ(u->getIntegerForKey("after"), 3) << c.name;
        // The purge has to come before the removal, or saving "after" later would create the store
        // again for the next case.
        CCUserDefault::purgeSharedUserDefault();
        ::remove(legacy().c_str());
        ::remove(store().c_str());
    }
    // Specific readings of the well-formed parts.
    writeFile(store(),
              "<plist><dict><key>b</key><integer>2</integer><key>big</key><integer>99999999999</integer>"
              "</dict></plist>");
    EXPECT_EQ(reopened()->getIntegerForKey("b"), 2);
    // 99999999999 is too large for an int and is held at the largest one, 2147483647.
    EXPECT_EQ(ud()->getIntegerForKey("big"), 2147483647);

    // The file is written while the instance is in use. The next lookup still finds it, so the
    // legacy file is looked at per lookup and not just at loading.
    writeFile(legacy(), "<root><level>99999999999999999999</level></root>");
    EXPECT_EQ(ud()->getIntegerForKey("level"), 2147483647);

    ::remove(legacy().c_str());
    filestest::makeDirs(legacy()); // a folder where the file should be
    testing::internal::CaptureStdout();
    // level moved to the store in the lookup above, so its value is still found there although
    // reading the legacy path fails.
    EXPECT_EQ(ud()->getIntegerForKey("level"), 2147483647);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("can not read xml file"), std::string::npos);
}

TEST_F(UserDefaultTest, LegacyFileWithoutRootIsReported) {
    writeFile(legacy(), "<?xml version=\"1.0\"?>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ud()->getIntegerForKey("level", 6), 6);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("read root node error"), std::string::npos);
    // With no root element there is nothing to move. The file is reported and kept, unlike one
    // with an empty root, which is deleted.
    EXPECT_TRUE(exists(legacy()));
}

} // namespace
