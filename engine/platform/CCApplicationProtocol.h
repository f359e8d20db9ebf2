/*
 * A pure interface between the engine and the game's application object: launch and background
 * callbacks that the game supplies, and queries answered with the two enums declared ahead of the
 * class.
 */
#ifndef ENGINE_PLATFORM_CCAPPLICATIONPROTOCOL_H
#define ENGINE_PLATFORM_CCAPPLICATIONPROTOCOL_H

namespace engine {

// Each value is written out, so reordering the names does not change the numbers.
enum TargetPlatform {
    kTargetWindows = 0,
    kTargetLinux = 1,
    kTargetMacOS = 2,
    kTargetAndroid = 3,
    kTargetIphone = 4,
    kTargetIpad = 5,
    kTargetBlackBerry = 6,
    kTargetNaCl = 7,
    kTargetEmscripten = 8,
    kTargetTizen = 9,
    kTargetWinRT = 10,
    kTargetWP8 = 11,
};

enum ccLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
};

// The life cycle that the game's application delegate implements, and the device queries.
class CCApplicationProtocol {
public:
    // Virtual, so deleting an application through a pointer to this interface also runs the
    // derived destructor.
    virtual ~CCApplicationProtocol() = default;

    // True starts the main loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The interval is the time between frames, so a smaller one asks for a higher frame rate.
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

} // namespace engine

#endif
