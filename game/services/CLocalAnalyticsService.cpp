/*
 * Turns game events into JSON lines and appends them to one file. The service and the account
 * objects it hands out build a line with an event() helper, add their values and pass it to a
 * shared CEventFile. That object holds the path and the started flag, so a single check there
 * decides for the service and its accounts whether a line is written. start() has to succeed
 * before account() returns an object or an event is kept.
 */
#include "services/CLocalAnalyticsService.h"

#include "platform/CCCommon.h"
#include "services/CJsonLine.h"

// Held by shared_ptr from the service and from each account, so an account can go on writing after
// the service is destroyed.
class CLocalAnalyticsService::CEventFile {
public:
    explicit CEventFile(std::string path) : m_path(std::move(path)) {}

    void write(const CJsonLine& line) {
        if (!m_started)
            return;
        // The append stands left of && so that it is tried for every event; m_fullReported
        // silences only the log line. Writing therefore resumes by itself if the file can grow
        // again.
        if (!appendLineToFile(m_path, line.str(), kMaxFileSize) && !m_fullReported) {
            // Once: the game must not flood the log because its analytics file cannot grow.
            m_fullReported = true;
            engine::CCLog("analytics: cannot append to %s (missing folder or size limit); events dropped",
                          m_path.c_str());
        }
    }

    std::string m_path;
    bool m_started = false;
    bool m_fullReported = false;
};

namespace {

// Reports changes to one account. It stores just the id and the file; names, levels and other
// values go straight into events and are not kept.
class CLocalAnalyticsAccount : public IAnalyticsAccount {
public:
    CLocalAnalyticsAccount(std::shared_ptr<CLocalAnalyticsService::CEventFile> file, std::string id)
        : m_file(std::move(file)), m_id(std::move(id)) {}

    const std::string& accountId() const override { return m_id; }
    void setAccountName(const char* name) override {
        m_file->write(event("setAccountName").text("name", name));
    }
    void setAccountType(int type) override { m_file->write(event("setAccountType").integer("type", type)); }
    void setLevel(int level) override { m_file->write(event("setLevel").integer("level", level)); }
    void setGender(int gender) override { m_file->write(event("setGender").integer("gender", gender)); }
    void setAge(int age) override { m_file->write(event("setAge").integer("age", age)); }
    void setGameServer(const char* server) override {
        m_file->write(event("setGameServer").text("server", server));
    }

private:
    // Puts the account id into each line, so that events of several accounts in the same file can
    // be told apart. Inside this class it hides the free event() below.
    CJsonLine event(const char* name) const {
        CJsonLine line;
        line.text("event", name).text("account", m_id);
        return line;
    }

    std::shared_ptr<CLocalAnalyticsService::CEventFile> m_file;
    std::string m_id;
};

// Starts a line with the "event" field. The callers chain further fields onto the returned
// temporary, which lives until the write call around it has finished.
CJsonLine event(const char* name) {
    CJsonLine line;
    line.text("event", name);
    return line;
}

} // namespace

CLocalAnalyticsService::CLocalAnalyticsService(std::string filePath)
    : m_file(std::make_shared<CEventFile>(std::move(filePath))) {}

// Works once: a second start, or an empty key, returns false and writes nothing.
bool CLocalAnalyticsService::start(const std::string& appKey, const std::string& channelId) {
    if (appKey.empty() || m_file->m_started)
        return false;
    // Must come before the write below, which would otherwise drop the start event.
    m_file->m_started = true;
    // The key stays out of the file: it is a setting that may be secret.
    write(event("start").text("channel", channelId));
    return true;
}

bool CLocalAnalyticsService::isStarted() const {
    return m_file->m_started;
}

const std::string& CLocalAnalyticsService::filePath() const {
    return m_file->m_path;
}

// Gives null before start and for a null or empty id, so callers must check the result. Each
// successful call writes a setAccount event and makes a new object, even for an id seen before.
std::shared_ptr<IAnalyticsAccount> CLocalAnalyticsService::account(const char* accountId) {
    if (!m_file->m_started || !accountId || !*accountId)
        return nullptr;
    write(event("setAccount").text("account", accountId));
    return std::make_shared<CLocalAnalyticsAccount>(m_file, accountId);
}

void CLocalAnalyticsService::onChargeRequest(const char* orderId, const char* productId, double amount,
                                             const char* currencyType, double virtualCurrencyAmount,
                                             const char* paymentType) {
    // The order id is what links this event to a later chargeSuccess, which carries no amount or
    // product of its own.
    write(event("chargeRequest")
              .text("order", orderId)
              .text("product", productId)
              .number("amount", amount)
              .text("currency", currencyType)
              .number("virtualCurrencyAmount", virtualCurrencyAmount)
              .text("paymentType", paymentType));
}

void CLocalAnalyticsService::onChargeSuccess(const char* orderId) {
    write(event("chargeSuccess").text("order", orderId));
}

void CLocalAnalyticsService::onReward(double virtualCurrencyAmount, const char* reason) {
    write(event("reward").number("virtualCurrencyAmount", virtualCurrencyAmount).text("reason", reason));
}

void CLocalAnalyticsService::onPurchase(const char* item, int count, double virtualCurrencyPrice) {
    // The count and the price are written as given, without multiplying them; the price goes under
    // the shorter field name "price".
    write(event("purchase").text("item", item).integer("count", count).number("price", virtualCurrencyPrice));
}

void CLocalAnalyticsService::onUse(const char* item, int count) {
    write(event("use").text("item", item).integer("count", count));
}

void CLocalAnalyticsService::onMissionBegin(const char* missionId) {
    write(event("missionBegin").text("mission", missionId));
}

void CLocalAnalyticsService::onMissionCompleted(const char* missionId) {
    write(event("missionCompleted").text("mission", missionId));
}

void CLocalAnalyticsService::onMissionFailed(const char* missionId, const char* cause) {
    write(event("missionFailed").text("mission", missionId).text("cause", cause));
}

// Leaves the started check to the file object, so the event methods above need none of their own.
void CLocalAnalyticsService::write(const CJsonLine& line) {
    m_file->write(line);
}
