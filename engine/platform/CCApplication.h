#ifndef ENGINE_PLATFORM_CCAPPLICATION_H
#define ENGINE_PLATFORM_CCAPPLICATION_H

#include "platform/CCApplicationProtocol.h"

namespace engine {

// The engine's one application object; the game derives its delegate from it.
class CCApplication : public CCApplicationProtocol {
public:
    // Registers the singleton; a second application is a fatal error.
    CCApplication();
    ~CCApplication() override;

    CCApplication(const CCApplication&) = delete;
    CCApplication& operator=(const CCApplication&) = delete;

    static CCApplication* sharedApplication();
    // The application, or null when none was constructed.
    static CCApplication* peekSharedApplication() { return sm_pSharedApplication; }

    // applicationDidFinishLaunching, then (when it returned true and no exit was requested) the frame
    // loop until it stops. Returns the requested exit status, 0 when none was requested.
    virtual int run();

    // A script (or the game) ends the process: the frame loop stops after the current pass and run()
    // returns the status, so the normal shutdown still runs. The first request wins.
    void requestExit(int status);
    bool isExitRequested() const { return m_bExitRequested; }

    // Forwards to the display-link driver.
    void setAnimationInterval(double interval) override;
    // From the first preferred language of the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    ccLanguageType getCurrentLanguage() override;
    // This platform reports the phone idiom.
    TargetPlatform getTargetPlatform() override;

    // The language code at the start of a locale text ("pt_BR.UTF-8" gives Portuguese); English for
    // anything not listed.
    static ccLanguageType languageFromLocale(const char* locale);

protected:
    static CCApplication* sm_pSharedApplication;

private:
    bool m_bExitRequested = false;
    int m_nExitStatus = 0;
};

} // namespace engine

#endif
