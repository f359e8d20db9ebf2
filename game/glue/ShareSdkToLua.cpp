/*
 * Passes a script's share request to the sharing service and brings the result back to Lua.
 * SendShareInfo packs the texts under fixed keys; the service's callback and the failure posted
 * when there is no service both end in onShareResult.
 */
#include "glue/ShareSdkToLua.h"

#include <cstdio>

#include "LuaCppData.h"
#include "platform/CCCommon.h"
#include "services/CPlatformServices.h"
#include "services/CServiceEventQueue.h"
#include "services/ISharingService.h"

using namespace engine;

namespace {
ShareSdkToLua* s_singleton = nullptr;

// Printing a null with %s or building a string from it is undefined, so each text goes through
// here first.
const char* orEmpty(const char* text) {
    return text ? text : "";
}
} // namespace

ShareSdkToLua* ShareSdkToLua::getSingleton() {
    if (!s_singleton)
        s_singleton = new ShareSdkToLua();
    return s_singleton;
}

void ShareSdkToLua::destroy() {
    delete s_singleton;
    s_singleton = nullptr;
}

void ShareSdkToLua::SendShareInfo(int target, const char* content, const char* image, const char* title,
                                  const char* url) {
    std::printf("pContent = %s", orEmpty(content));
    std::printf("pTitle = %s", orEmpty(title));
    std::fflush(stdout);

    ShareTexts texts;
    texts["content"] = orEmpty(content);
    texts["image"] = orEmpty(image);
    texts["title"] = orEmpty(title);
    texts["url"] = orEmpty(url);
    texts["type"] = "2";
    ISharingService* service = CPlatformServices::shared().sharing();
    if (!service) {
        CCLog("sharing: no sharing service");
        // Goes through the event queue instead of a direct call, so the script's result function
        // does not run inside its own SendShareInfo call.
        CServiceEventQueue::shared().post([] { onShareResult(kShareResponseStateFail); });
        return;
    }
    service->share(target, texts, &ShareSdkToLua::onShareResult);
}

void ShareSdkToLua::onShareResult(int state) {
    // Other states, a cancel among them, are just logged, so a script must not count on an answer
    // to each share.
    if (state == kShareResponseStateSuccess || state == kShareResponseStateFail) {
        CCLog(state == kShareResponseStateSuccess ? "Share success！" : "Share fail！");
        LuaCppArg arg;
        arg.SetInt64(state);
        LuaCppData::getInstance()->CallLuaFunction("ShareSystem_ShareResult", &arg, 1, nullptr, 0);
    } else {
        CCLog("Unknow error！");
    }
}
