#ifndef GAME_APP_APPDELEGATE_H
#define GAME_APP_APPDELEGATE_H

#include <string>

#include "platform/CCApplication.h"

// The game's engine-side application: once the view is ready it configures the director, the search
// paths and the writable folders, installs the Lua engine with the game's script API and the device-key
// delegate, and requires the main script module "Wildmarch". From then on the scripts drive the game.
class AppDelegate : public engine::CCApplication {
public:
    AppDelegate() = default;
    // Shuts the audio down and frees the network client (and the script engine and service glue, so
    // that the process ends clean).
    ~AppDelegate() override;

    // The start-up; always true.
    bool applicationDidFinishLaunching() override;
    // Stops drawing and pauses the music (and the audio session).
    void applicationDidEnterBackground() override;
    // Restarts drawing and resumes the music.
    void applicationWillEnterForeground() override;

    // Creates W + name and every missing folder on its way ("/" separates components), mode 0777
    // before the umask. Failures are ignored.
    static void createWritableFolder(const std::string& name);
    // The sharing service's per-target settings.
    static void configureSharePlatforms();
};

#endif
