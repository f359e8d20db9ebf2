#ifndef TESTS_SUPPORT_GAME_APP_TEST_SUPPORT_H
#define TESTS_SUPPORT_GAME_APP_TEST_SUPPORT_H

// A fixture for the game's start-up, glue and service tests: a temporary resource folder and writable
// folder, default settings, the local service stand-ins, and a teardown that ends the director, the
// script engine and the glue singletons so that each test starts from nothing. GL tests also get the
// shared headless view (one per test program).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <lua.hpp>

namespace engine {
class CCSDLView;
}

namespace gametest {

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files under the folders (folders made as needed).
    void writeResource(const std::string& rel, const std::string& bytes);
    void writeScrambledResource(const std::string& rel, std::string text);
    void writeWritable(const std::string& rel, const std::string& bytes);
    std::string readWritable(const std::string& rel) const;
    // Lines of a file in the writable folder.
    std::vector<std::string> writableLines(const std::string& rel) const;
    bool writableExists(const std::string& rel) const;
    mode_t writableMode(const std::string& rel) const;

    // The Lua engine installed in the registry, with the game's platform classes and the analytics
    // functions registered; returns its state.
    lua_State* installScriptHost();
    // Runs script text; "" or the error message (without the position of the chunk).
    std::string run(const std::string& code);
    std::string globalString(const char* name);
    double globalNumber(const char* name);

    // Runs what the services queued (as the next frames would).
    void deliverServiceEvents();

    // Standard output of fn.
    template <class F> std::string captureStdout(F fn) {
        ::testing::internal::CaptureStdout();
        fn();
        return ::testing::internal::GetCapturedStdout();
    }

    std::string root;
    std::string resources; // ends with "/"
    std::string writable;  // ends with "/"
    lua_State* L = nullptr;
};

// The shared headless view (SDL offscreen driver, EGL, GLES2), 320 x 480, with its context current.
engine::CCSDLView* gameTestView();

} // namespace gametest

#endif
