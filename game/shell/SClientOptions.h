#ifndef GAME_SHELL_SCLIENTOPTIONS_H
#define GAME_SHELL_SCLIENTOPTIONS_H

#include <string>

// The client's command line.
struct SClientOptions {
    bool headless = false;    // render offscreen, no display needed
    unsigned long frames = 0; // stop after this many frames; 0 runs until the window closes
    std::string screenshot;   // save the last frame here as PNG
    int width = 640;          // window size in pixels
    int height = 960;
    std::string resources; // the application's resource folder
    std::string writable;  // the writable folder
    bool help = false;
};

// Largest window side accepted by --size.
constexpr int kMaxClientWindowSide = 16384;
// Largest frame count accepted by --frames.
constexpr unsigned long kMaxClientFrames = 1000000000UL;

// Reads the options (argv[0] is the program). False with a message in error for an unknown option, a
// missing value or a malformed number; out then holds what was read so far.
bool parseClientOptions(int argc, const char* const argv[], SClientOptions& out, std::string& error);

// The option summary printed by --help and after a command-line error.
const char* clientUsage();

#endif
