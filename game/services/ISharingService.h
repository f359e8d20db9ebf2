#ifndef GAME_SERVICES_ISHARINGSERVICE_H
#define GAME_SERVICES_ISHARINGSERVICE_H

#include <functional>
#include <map>
#include <string>

// Share targets and result states, numbered as the script constants in cn.sharesdk.
enum EShareTarget {
    kSharePlatTypeSinaWeibo = 1,
    kSharePlatTypeQZone = 6,
    kSharePlatTypeWeixiSession = 22,
    kSharePlatTypeWeixiTimeline = 23,
    kSharePlatTypeQQ = 24,
    kSharePlatTypeWeixiFav = 37,
};

enum EShareResponseState {
    kShareResponseStateBegin = 0,
    kShareResponseStateSuccess = 1,
    kShareResponseStateFail = 2,
    kShareResponseStateCancel = 3,
};

// Texts by key ("content", "image", "title", "url", "type"; or a target's settings).
using ShareTexts = std::map<std::string, std::string>;

// The social-sharing service: registered once with the application key, given per-target settings,
// then asked to share content to a target; the result handler runs later on the main thread.
class ISharingService {
public:
    virtual ~ISharingService() = default;
    virtual void registerApp(const std::string& appKey, bool useAppTrusteeship) = 0;
    virtual void connectPlatform(int target, const ShareTexts& settings) = 0;
    virtual void share(int target, const ShareTexts& content, std::function<void(int state)> onResult) = 0;
};

#endif
