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

    // applicationDidFinishLaunching, then (when it returned true) the frame loop until it stops.
    // Returns 0 in either case.
    virtual int run();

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
};

} // namespace engine

#endif
