#ifndef GAME_SERVICES_CLOCALANALYTICSSERVICE_H
#define GAME_SERVICES_CLOCALANALYTICSSERVICE_H

#include <cstdint>
#include <memory>
#include <string>

#include "services/IAnalyticsService.h"

class CJsonLine;

// The analytics stand-in: every event becomes one JSON line appended to a file (one object per line
// with an "event" field and the event's values). Nothing leaves the machine. Before start, or once the
// file has reached its size limit, events are dropped.
class CLocalAnalyticsService : public IAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr uint64_t kMaxFileSize = 8 * 1024 * 1024;

    explicit CLocalAnalyticsService(std::string filePath);

    bool start(const std::string& appKey, const std::string& channelId) override;
    bool isStarted() const override;
    std::shared_ptr<IAnalyticsAccount> account(const char* accountId) override;

    void onChargeRequest(const char* orderId, const char* productId, double amount, const char* currencyType,
                         double virtualCurrencyAmount, const char* paymentType) override;
    void onChargeSuccess(const char* orderId) override;
    void onReward(double virtualCurrencyAmount, const char* reason) override;
    void onPurchase(const char* item, int count, double virtualCurrencyPrice) override;
    void onUse(const char* item, int count) override;
    void onMissionBegin(const char* missionId) override;
    void onMissionCompleted(const char* missionId) override;
    void onMissionFailed(const char* missionId, const char* cause) override;

    const std::string& filePath() const;

    // The file the service and its accounts write to (accounts may outlive the service).
    class CEventFile;

private:
    void write(const CJsonLine& line);
    std::shared_ptr<CEventFile> m_file;
};

#endif
