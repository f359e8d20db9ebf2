#ifndef TESTS_GAME_NET_TEST_APPLICATION_H
#define TESTS_GAME_NET_TEST_APPLICATION_H

#include "platform/CCApplication.h"

namespace nettest {

// The application object the network client needs to exist, with nothing to do at launch.
class TestApplication : public engine::CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace nettest

#endif
