#ifndef GAME_SERVICES_IANALYTICSSERVICE_H
#define GAME_SERVICES_IANALYTICSSERVICE_H

#include <memory>
#include <string>

// The analytics service's player account: what the game tells it about the player. Texts are UTF-8;
// null stands for no text.
class IAnalyticsAccount {
public:
    virtual ~IAnalyticsAccount() = default;
    virtual const std::string& accountId() const = 0;
    virtual void setAccountName(const char* name) = 0;
    virtual void setAccountType(int type) = 0;
    virtual void setLevel(int level) = 0;
    virtual void setGender(int gender) = 0;
    virtual void setAge(int age) = 0;
    virtual void setGameServer(const char* server) = 0;
};

// The game-analytics service: started once with the application key and the channel id; reports
// charges, rewards, virtual-currency purchases, item use and missions. Main thread only.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // Does nothing and returns false for an empty key.
    virtual bool start(const std::string& appKey, const std::string& channelId) = 0;
    virtual bool isStarted() const = 0;
    // The service's account for the id (null before start or for an empty id).
    virtual std::shared_ptr<IAnalyticsAccount> account(const char* accountId) = 0;

    virtual void onChargeRequest(const char* orderId, const char* productId, double amount,
                                 const char* currencyType, double virtualCurrencyAmount,
                                 const char* paymentType) = 0;
    virtual void onChargeSuccess(const char* orderId) = 0;
    virtual void onReward(double virtualCurrencyAmount, const char* reason) = 0;
    virtual void onPurchase(const char* item, int count, double virtualCurrencyPrice) = 0;
    virtual void onUse(const char* item, int count) = 0;
    virtual void onMissionBegin(const char* missionId) = 0;
    virtual void onMissionCompleted(const char* missionId) = 0;
    virtual void onMissionFailed(const char* missionId, const char* cause) = 0;
};

#endif
