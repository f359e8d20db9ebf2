/*
 * Brings up the platform services once, then translates SDL events into application and director
 * calls. pumpEvents drains the queue, passing each event through handleLifecycleEvent before the
 * view. m_inBackground remembers the last transition made, so background and foreground calls
 * alternate however many window events report the same change.
 */
#include "app/AppController.h"

#include "CCDirector.h"
#include "glue/PlatformAdaptor.h"
#include "net/CLuaOBuff.h"
#include "platform/CCApplication.h"
#include "platform/linux/CCSDLView.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/IAnalyticsService.h"

using namespace engine;

void AppController::launch(const std::string& writablePath) {
    CPlatformSettings& settings = CPlatformSettings::shared();
    settings.load(writablePath);
    // Settings must be loaded by now, since the salt and the analytics key further down both come
    // from them.
    CLuaOBuff::setMD5Salt(settings.get(CPlatformSettings::kNetMD5Key));
    CPlatformServices& services = CPlatformServices::shared();
    // Has to precede the analytics() call below, whose result is used without a null check.
    services.installLocalServices(writablePath);
    // An empty key leaves the service unstarted.
    services.analytics()->start(settings.get(CPlatformSettings::kAnalyticsAppKey),
                                PlatformAdaptor::GetChannelId());
    PlatformAdaptor::InitEnvironment();
    // The screen never dims while the game runs.
    SDL_DisableScreenSaver();
}

bool AppController::handleLifecycleEvent(const SDL_Event& event) {
    bool toBackground = false;
    bool toForeground = false;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            toBackground = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            toForeground = true;
            break;
        default:
            break;
        }
    } else if (event.type == SDL_APP_DIDENTERBACKGROUND) {
        toBackground = true;
    } else if (event.type == SDL_APP_WILLENTERFOREGROUND) {
        toForeground = true;
    } else if (event.type == SDL_APP_LOWMEMORY) {
        // Without a director there is nothing to purge, yet the event still counts as handled.
        if (CCDirector::hasSharedDirector())
            CCDirector::sharedDirector()->purgeCachedData();
        return true;
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
        // Resigning and regaining the active state only pause and resume the director.
        if (!CCDirector::hasSharedDirector())
            return false;
        if (event.type == SDL_APP_WILLENTERBACKGROUND)
            CCDirector::sharedDirector()->pause();
        else
            CCDirector::sharedDirector()->resume();
        return true;
    }
    // Leaving here keeps m_inBackground unchanged, so a transition that could not be delivered is
    // not recorded as made.
    CCApplication* app = CCApplication::peekSharedApplication();
    if (!app || !CCDirector::hasSharedDirector())
        return false;
    // When a minimised event is followed by a hidden one, the first sets the flag and makes the
    // call; the second finds it set and falls through to false.
    if (toBackground && !m_inBackground) {
        m_inBackground = true;
        app->applicationDidEnterBackground();
        return true;
    }
    if (toForeground && m_inBackground) {
        m_inBackground = false;
        app->applicationWillEnterForeground();
        return true;
    }
    return false;
}

bool AppController::pumpEvents(CCSDLView* view) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleLifecycleEvent(event);
        if (view)
            view->handleEvent(event);
    }
    // With a null view the queue is still drained and the result is true, so only a view can end
    // the loop.
    return !view || !view->isQuitRequested();
}
