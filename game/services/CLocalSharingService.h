#ifndef GAME_SERVICES_CLOCALSHARINGSERVICE_H
#define GAME_SERVICES_CLOCALSHARINGSERVICE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/ISharingService.h"

// The sharing stand-in: records every share request as one JSON line in a file and reports a
// configurable result (success by default) in a later frame. A share before registration, or one that
// cannot be recorded, fails. Nothing leaves the machine.
class CLocalSharingService : public ISharingService,
                             public std::enable_shared_from_this<CLocalSharingService> {
public:
    static constexpr const char* kFileName = "shares.jsonl";
    static constexpr uint64_t kMaxFileSize = 8 * 1024 * 1024;

    static std::shared_ptr<CLocalSharingService> create(std::string filePath);
    // "fail" and "cancel" give their states, anything else success.
    static int resultFromSetting(const std::string& value);

    void registerApp(const std::string& appKey, bool useAppTrusteeship) override;
    void connectPlatform(int target, const ShareTexts& settings) override;
    void share(int target, const ShareTexts& content, std::function<void(int state)> onResult) override;

    // The state the next shares report.
    void setResult(int state) { m_result = state; }
    bool isRegistered() const { return m_registered; }
    // The settings given for a target (empty when none).
    ShareTexts platformSettings(int target) const;
    const std::string& filePath() const { return m_path; }

private:
    explicit CLocalSharingService(std::string filePath) : m_path(std::move(filePath)) {}

    std::string m_path;
    bool m_registered = false;
    int m_result = 1;
    std::map<int, ShareTexts> m_platforms;
};

#endif
