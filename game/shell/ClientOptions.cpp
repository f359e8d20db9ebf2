/*
 * Turns the command line into an SClientOptions and supplies the usage text. parseClientOptions
 * walks the arguments once, splits off an inline value, and hands numbers, sizes and file names to
 * the small checkers above it. The first bad argument ends the walk with a message, while options
 * before it have already been stored. A repeated option overwrites its earlier value.
 */
#include "shell/SClientOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A whole decimal number in [min, max]: no sign, no spaces, no trailing text.
bool parseNumber(const std::string& text, unsigned long min, unsigned long max, unsigned long& out) {
    // Nineteen digits reach at most 9999999999999999999, which still fits in 64 bits, so the
    // conversion below cannot overflow.
    if (text.empty() || text.size() > 19) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || value < min || value > max) {
        return false;
    }
    out = static_cast<unsigned long>(value);
    return true;
}

// Splits at the first x: "800x600" gives 800 and 600. "800x600x2" fails because the second part,
// "600x2", is not all digits.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    unsigned long w = 0;
    unsigned long h = 0;
    if (!parseNumber(text.substr(0, x), 1, kMaxClientWindowSide, w) ||
        !parseNumber(text.substr(x + 1), 1, kMaxClientWindowSide, h)) {
        return false;
    }
    // Both sides are stored only after both have parsed, so a bad height does not leave a new
    // width behind.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool hasPngSuffix(const std::string& name) {
    // Five characters is the least that leaves a name before the suffix, so ".png" alone is
    // refused.
    if (name.size() < 5) {
        return false;
    }
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix == ".png";
}

} // namespace

const char* clientUsage() {
    return "usage: wildmarch [options]\n"
           "  --headless         render offscreen; no display needed\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  save the last frame as PNG (FILE ends in .png)\n"
           "  --size WxH         window size in pixels (default 640x960)\n"
           "  --resources DIR    the application's resource folder\n"
           "  --writable DIR     the writable folder\n"
           "  --help             this text\n";
}

bool parseClientOptions(int argc, const char* const argv[], SClientOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) {
            break;
        }
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        size_t eq = arg.find('=');
        // Only the first equals sign splits, so "--writable=/a=b" becomes the option "--writable"
        // with the value "/a=b". Short options are not split, which makes "-h=1" an unknown
        // option.
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasInlineValue = true;
        }
        // Takes the inline value, even an empty one, or else the next argument. Advancing i keeps
        // the loop from reading that argument as an option; it is taken even when it begins with
        // dashes.
        auto takeValue = [&](std::string& into) {
            if (hasInlineValue) {
                into = value;
                return true;
            }
            if (i + 1 >= argc || !argv[i + 1]) {
                error = "option " + arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        auto noValue = [&]() {
            if (hasInlineValue) {
                error = "option " + arg + " takes no value";
                return false;
            }
            return true;
        };

        if (arg == "--headless") {
            if (!noValue()) {
                return false;
            }
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            if (!noValue()) {
                return false;
            }
            out.help = true;
        } else if (arg == "--frames") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            // The minimum of 1 means that 0, the value for running without a limit, comes only
            // from leaving the option out. A refused number leaves out.frames as it was.
            if (!parseNumber(text, 1, kMaxClientFrames, out.frames)) {
                error = "--frames needs a whole number from 1 to " + std::to_string(kMaxClientFrames) +
                        ", not '" + text + "'";
                return false;
            }
        } else if (arg == "--size") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseSize(text, out.width, out.height)) {
                error = "--size needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxClientWindowSide) +
                        " each), not '" + text + "'";
                return false;
            }
        } else if (arg == "--screenshot" || arg == "--resources" || arg == "--writable") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            // Catches both "--resources=" and a separate empty argument.
            if (text.empty()) {
                error = "option " + arg + " needs a non-empty value";
                return false;
            }
            if (arg == "--screenshot" && !hasPngSuffix(text)) {
                error = "--screenshot writes PNG: the file name must end in .png, not '" + text + "'";
                return false;
            }
            (arg == "--screenshot"  ? out.screenshot
             : arg == "--resources" ? out.resources
                                    : out.writable) = text;
        } else {
            // There are no positional arguments, so a bare word ends up here too.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}
