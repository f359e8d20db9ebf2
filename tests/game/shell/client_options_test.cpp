/*
 * Checks the command line parser of the client: defaults, both ways of giving a value ("--size
 * 320x480" and "--size=320x480"), range limits and error texts. The tests go through one helper
 * that builds the argument array, then look at the filled options or at the error string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SClientOptions.h"

namespace {

// Puts a program name in front, since the parser takes argv as main receives it. The list is a
// copy, so the caller's stays as it was. Unlike main's argv, the array has no null pointer after
// the last argument, so the parser must go by the count.
bool parse(std::vector<const char*> args, SClientOptions& out, std::string& error) {
    args.insert(args.begin(), "wildmarch");
    return parseClientOptions(static_cast<int>(args.size()), args.data(), out, error);
}

} // namespace

TEST(ClientOptions, DefaultsWithoutArguments) {
    SClientOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    // Zero cannot be asked for, as "--frames 0" is refused below, so it tells that no frame count
    // was given.
    EXPECT_EQ(o.frames, 0u);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 960);
    EXPECT_TRUE(o.screenshot.empty());
}

TEST(ClientOptions, ReadsEveryOptionInBothForms) {
    SClientOptions o;
    std::string error;
    // The capital PNG shows that the check of the file ending ignores case.
    ASSERT_TRUE(parse({"--headless", "--frames", "120", "--screenshot", "out/last.PNG", "--size=320x480",
                       "--resources", "res dir", "--writable=/tmp/w"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshot, "out/last.PNG");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.resources, "res dir");
    EXPECT_EQ(o.writable, "/tmp/w");

    SClientOptions h;
    ASSERT_TRUE(parse({"-h"}, h, error));
    EXPECT_TRUE(h.help);
    // The largest accepted values, with 1 as the smallest height. The refusal test tries
    // 1000000001 and 16385, one past each limit.
    ASSERT_TRUE(parse({"--frames=1000000000", "--size", "16384x1"}, h, error)) << error;
    EXPECT_EQ(h.frames, 1000000000u);
    EXPECT_EQ(h.width, 16384);
}

TEST(ClientOptions, RefusesMalformedInput) {
    struct Case {
        std::vector<const char*> args;
        const char* message; // part of the error
    };
    // Has to outlive the cases, which keep only a pointer to its characters. Its 5000 digits, like
    // 18446744073709551616 (2 to the power 64), must be refused and not wrap round to a small
    // number.
    const std::string huge(5000, '9');
    const Case cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "abc"}, "--frames needs a whole number"},
        {{"--frames", ""}, "--frames needs a whole number"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "-5"}, "--frames needs a whole number"},
        {{"--frames", "+5"}, "--frames needs a whole number"},
        {{"--frames", " 5"}, "--frames needs a whole number"},
        {{"--frames", "10x"}, "--frames needs a whole number"},
        {{"--frames", "1000000001"}, "--frames needs a whole number"},
        {{"--frames", "18446744073709551616"}, "--frames needs a whole number"},
        {{"--frames", huge.c_str()}, "--frames needs a whole number"},
        {{"--size", "640"}, "--size needs"},
        {{"--size", "640x"}, "--size needs"},
        {{"--size", "x960"}, "--size needs"},
        {{"--size", "0x960"}, "--size needs"},
        {{"--size", "640x960x2"}, "--size needs"},
        {{"--size", "16385x10"}, "--size needs"},
        {{"--size", "-640x960"}, "--size needs"},
        {{"--size", "640X960"}, "--size needs"},
        {{"--screenshot"}, "needs a value"},
        {{"--screenshot", ""}, "non-empty"},
        {{"--screenshot", "shot.jpg"}, "must end in .png"},
        {{"--screenshot", ".png"}, "must end in .png"},
        {{"--resources="}, "non-empty"},
        {{"--headless=yes"}, "takes no value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"extra"}, "unknown option 'extra'"},
        {{"--headless", "--frames", "2", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error text left by an earlier case cannot satisfy the check.
        SClientOptions o;
        std::string error;
        std::string shown;
        for (const char* a : c.args) {
            shown += std::string(a).substr(0, 20) + " ";
        }
        EXPECT_FALSE(parse(c.args, o, error)) << shown;
        EXPECT_NE(error.find(c.message), std::string::npos) << shown << "-> " << error;
    }
}
