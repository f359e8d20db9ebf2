/*
 * Records share requests in a file and answers them with a preset result. share() picks the state
 * from the registration flag and m_result, appends the request with that state, then posts the
 * callback to the event queue. Platform settings are stored per target for lookup and do not
 * influence a share.
 */
#include "services/CLocalSharingService.h"

#include "platform/CCCommon.h"
#include "services/CJsonLine.h"
#include "services/CServiceEventQueue.h"

std::shared_ptr<CLocalSharingService> CLocalSharingService::create(std::string filePath) {
    return std::shared_ptr<CLocalSharingService>(new CLocalSharingService(std::move(filePath)));
}

int CLocalSharingService::resultFromSetting(const std::string& value) {
    if (value == "fail")
        return kShareResponseStateFail;
    if (value == "cancel")
        return kShareResponseStateCancel;
    return kShareResponseStateSuccess;
}

void CLocalSharingService::registerApp(const std::string& appKey, bool) {
    // A later call with an empty key takes the registration back.
    m_registered = !appKey.empty();
}

void CLocalSharingService::connectPlatform(int target, const ShareTexts& settings) {
    // Replaces all earlier settings of the target; nothing is merged.
    m_platforms[target] = settings;
}

ShareTexts CLocalSharingService::platformSettings(int target) const {
    auto it = m_platforms.find(target);
    return it == m_platforms.end() ? ShareTexts() : it->second;
}

void CLocalSharingService::share(int target, const ShareTexts& content,
                                 std::function<void(int state)> onResult) {
    int state = m_registered ? m_result : static_cast<int>(kShareResponseStateFail);
    CJsonLine line;
    line.integer("target", target);
    for (const auto& field : content)
        line.text(field.first.c_str(), field.second);
    line.integer("result", state);
    if (!appendLineToFile(m_path, line.str(), kMaxFileSize)) {
        engine::CCLog("sharing: cannot record the request in %s", m_path.c_str());
        // Only the reported state changes, since the line with the earlier state could not be
        // written.
        state = kShareResponseStateFail;
    }
    // A request without a callback has still been recorded above.
    if (!onResult)
        return;
    std::weak_ptr<CLocalSharingService> weak = shared_from_this();
    // The state is copied now, so a setResult before the next frame does not alter this answer.
    // The callback is dropped if the service is gone by then.
    CServiceEventQueue::shared().post([weak, onResult, state]() {
        if (weak.lock())
            onResult(state);
    });
}
