#ifndef GAME_APP_APPCONTROLLER_H
#define GAME_APP_APPCONTROLLER_H

#include <string>

#include <SDL2/SDL.h>

namespace engine {
class CCSDLView;
}

// The platform side of the application: starts the platform services before the engine application
// runs, and turns the window's life-cycle events into the application's background and foreground
// calls. Main thread only.
class AppController {
public:
    // Reads the settings of the writable folder (ending in "/"), installs the local account, analytics
    // and sharing services there, starts the analytics service with its key and the channel id, prepares
    // the account service, and keeps the screen saver off while the game runs.
    static void launch(const std::string& writablePath);

    // Window minimised or hidden (or the system's background event): the application goes to the
    // background once; restored or shown again: it comes back once. The system's inactive and active
    // events pause and resume the director; a low-memory report purges its caches. Returns true for
    // the events it acted on; every event still goes on to the view.
    bool handleLifecycleEvent(const SDL_Event& event);
    // Polls every pending SDL event through handleLifecycleEvent and the view; false once the view was
    // asked to close.
    bool pumpEvents(engine::CCSDLView* view);

    bool isInBackground() const { return m_inBackground; }

private:
    bool m_inBackground = false;
};

#endif
