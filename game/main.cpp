// The client executable: opens the window (or the headless surface), the GL view and the director, and
// runs the frame loop.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "shell/FrameScreenshot.h"
#include "shell/SClientOptions.h"

using namespace engine;

namespace {

// Mesa's software renderer allocates and frees large buffers every frame; with glibc's default thresholds
// each frame hands that memory back to the kernel and page faults take most of the frame. Must run
// before the GL context exists. An explicit GLIBC_TUNABLES wins.
void tuneMallocForRendering() {
    if (std::getenv("GLIBC_TUNABLES")) {
        return;
    }
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sample game built beside the executable ("<folder of the executable>/resources"), or "".
std::string defaultResourceFolder() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        return "";
    }
    std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    path = path.substr(0, slash) + "/resources";
    return isDirectory(path) ? path : "";
}

} // namespace

int main(int argc, char** argv) {
    tuneMallocForRendering();

    SClientOptions options;
    std::string error;
    if (!parseClientOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "wildmarch: %s\n%s", error.c_str(), clientUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(clientUsage(), stdout);
        return 0;
    }
    if (options.resources.empty()) {
        options.resources = defaultResourceFolder();
    }
    if (!options.resources.empty()) {
        if (!isDirectory(options.resources)) {
            std::fprintf(stderr, "wildmarch: resource folder not found: %s\n", options.resources.c_str());
            return 1;
        }
        CCFileUtilsLinux::setResourceDirectory(options.resources);
    }
    if (!options.writable.empty()) {
        CCFileUtilsLinux::setWritableDirectory(options.writable);
    }

    CCSDLViewConfig config;
    config.width = options.width;
    config.height = options.height;
    config.headless = options.headless;
    // The view lives until the process exits, as the phone's does.
    CCSDLView* view = CCSDLView::create(config, &error);
    if (!view) {
        std::fprintf(stderr, "wildmarch: %s\n", error.c_str());
        return 1;
    }
    CCLog("wildmarch: %dx%d %s", view->getWidth(), view->getHeight(),
          options.headless ? "headless" : "window");

    const bool wantScreenshot = !options.screenshot.empty();
    AppDelegate app;
    AppController controller;
    AppController::launch(CCFileUtils::sharedFileUtils()->getWritablePath());
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->setMaxFrames(options.frames);
    caller->setEventPump([view, caller, &controller, &options, wantScreenshot]() {
        if (!controller.pumpEvents(view)) {
            return false;
        }
        if (wantScreenshot && options.frames && caller->getFramesRun() + 1 == options.frames) {
            view->requestFrameCapture();
        }
        return true;
    });
    // A script's os.exit stops the loop like the frame limit does; the shutdown below runs either way.
    int status = app.run();
    const bool exitRequested = app.isExitRequested();
    if (wantScreenshot) {
        // Closed before the frame limit (or no limit): one more frame is drawn for the picture.
        if (!view->hasCapturedFrame() && CCDirector::hasSharedDirector()) {
            view->requestFrameCapture();
            CCDirector::sharedDirector()->drawScene();
        }
        std::vector<unsigned char> frame = view->takeCapturedFrame();
        if (saveFrameAsPNG(options.screenshot, frame, view->getWidth(), view->getHeight())) {
            CCLog("wildmarch: last frame saved to %s", options.screenshot.c_str());
        } else {
            std::fprintf(stderr, "wildmarch: cannot save the last frame to %s\n", options.screenshot.c_str());
            if (!exitRequested) {
                status = 1;
            }
        }
    }

    // The director purges itself (scenes, caches, the GL view) in its next pass.
    if (CCDirector::hasSharedDirector()) {
        CCDirector* director = CCDirector::sharedDirector();
        CCLog("wildmarch: %u frames drawn", director->getTotalFrames());
        director->end();
        director->mainLoop();
    }
    CCDirectorCaller::destroy();
    if (exitRequested) {
        CCLog("wildmarch: a script ended the client with status %d", status);
    }
    return status;
}
