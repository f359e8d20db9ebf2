#include "platform/CCApplication.h"

#include <cstdlib>
#include <cstring>

#include "platform/CCPlatformMacros.h"
#include "platform/linux/CCDirectorCaller.h"

namespace engine {

CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication() {
    // The assertion's text is what a second application reports; keep its spelling.
    // clang-format off
    CCAssert(! sm_pSharedApplication, "");
    // clang-format on
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication() {
    CCAssert(this == sm_pSharedApplication, "");
    sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() {
    CCAssert(sm_pSharedApplication, "");
    return sm_pSharedApplication;
}

int CCApplication::run() {
    if (applicationDidFinishLaunching() && !m_bExitRequested) {
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->startMainLoop();
        caller->runLoop();
    }
    return m_bExitRequested ? m_nExitStatus : 0;
}

void CCApplication::requestExit(int status) {
    if (m_bExitRequested) {
        return;
    }
    m_bExitRequested = true;
    m_nExitStatus = status;
    // Asked during launch the loop never starts; run() checks the flag.
    CCDirectorCaller::sharedDirectorCaller()->stopMainLoop();
}

void CCApplication::setAnimationInterval(double interval) {
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::languageFromLocale(const char* locale) {
    if (!locale) {
        return kLanguageEnglish;
    }
    // The language part: up to the territory, codeset or modifier.
    char code[4] = {0};
    size_t n = 0;
    while (locale[n] && std::strchr("_-.@:", locale[n]) == nullptr) {
        if (n == 3) {
            return kLanguageEnglish; // longer than any code listed
        }
        code[n] = locale[n];
        ++n;
    }
    static const struct {
        const char* code;
        ccLanguageType language;
    } kLanguages[] = {
        {"zh", kLanguageChinese},  {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian},  {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},    {"ru", kLanguageRussian},   {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    for (const auto& entry : kLanguages) {
        if (std::strcmp(code, entry.code) == 0) {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

ccLanguageType CCApplication::getCurrentLanguage() {
    // The first preferred language: LANGUAGE is a list ("pt_BR:pt:en"), the others single locales.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '\0' && value[0] != ':') {
            return languageFromLocale(value);
        }
    }
    return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform() {
    return kTargetIphone;
}

} // namespace engine
