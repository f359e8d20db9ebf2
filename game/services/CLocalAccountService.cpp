/*
 * Keeps a local log-in as a small state machine over three flags: logged in, log-in view open and
 * account centre open. The methods change the flags at once and queue the matching delegate call
 * through later(), so the state is already new when the delegate hears of it. A log-in needs the
 * log-in view open first, and a log-off needs the account centre open. In automatic mode opening
 * either view also queues the player's step; in manual mode a caller makes it.
 */
#include "services/CLocalAccountService.h"

#include <sys/random.h>

#include <cstdio>
#include <random>

#include "platform/CCCommon.h"
#include "services/CServiceEventQueue.h"

std::shared_ptr<CLocalAccountService> CLocalAccountService::create(EMode mode) {
    return std::shared_ptr<CLocalAccountService>(new CLocalAccountService(mode));
}

CLocalAccountService::EMode CLocalAccountService::modeFromSetting(const std::string& value) {
    return value == "manual" ? kManual : kAutomatic;
}

// The queue holds a weak pointer, so a waiting callback does not keep the service alive; the lock
// then holds it for the length of the call. shared_from_this needs an owning shared_ptr, which is
// why objects are made through create().
template <class F> void CLocalAccountService::later(F fn) {
    std::weak_ptr<CLocalAccountService> weak = shared_from_this();
    CServiceEventQueue::shared().post([weak, fn]() {
        if (std::shared_ptr<CLocalAccountService> self = weak.lock())
            fn(*self);
    });
}

void CLocalAccountService::configure(const SAccountServiceConfig& config) {
    m_config = config;
}

void CLocalAccountService::checkForUpdate() {
    // The local game is always the current one.
    later([](CLocalAccountService& s) {
        // The delegate is read when the callback runs, so one set or cleared after the post still
        // counts.
        if (s.m_delegate)
            s.m_delegate->accountUpdateCheckPassed();
    });
}

void CLocalAccountService::showLoginView() {
    if (m_loggedIn)
        return;
    m_loginViewShown = true;
    ++m_loginViewShownCount;
    if (m_logging)
        engine::CCLog("account: log-in view shown");
    if (m_mode == kAutomatic) {
        // Two calls in one frame queue two log-ins; the second finds m_loggedIn set and does
        // nothing.
        later([](CLocalAccountService& s) { s.completeLogin(); });
    }
}

void CLocalAccountService::showAccountCenter() {
    m_accountCenterShown = true;
    if (m_logging)
        engine::CCLog("account: account centre shown");
    if (m_mode == kAutomatic) {
        later([](CLocalAccountService& s) {
            // When logOff refuses, for example because nobody is logged in, the centre is closed
            // here without a report, so it does not stay open.
            if (!s.logOff())
                s.m_accountCenterShown = false;
        });
    }
}

bool CLocalAccountService::completeLogin() {
    if (!m_loginViewShown || m_loggedIn)
        return false;
    m_loginViewShown = false;
    m_loggedIn = true;
    const std::string token = newSessionToken();
    later([token](CLocalAccountService& s) {
        if (s.m_delegate)
            s.m_delegate->accountLoginSucceeded(token);
    });
    return true;
}

bool CLocalAccountService::closePage(int kind) {
    // Log-in and registration pages share one flag, so either kind closes the log-in view; the
    // delegate gets the kind that was passed.
    if (kind == IAccountServiceDelegate::kPageLogin || kind == IAccountServiceDelegate::kPageRegistration) {
        if (!m_loginViewShown)
            return false;
        m_loginViewShown = false;
    } else if (kind == IAccountServiceDelegate::kPageOther) {
        if (!m_accountCenterShown)
            return false;
        m_accountCenterShown = false;
    } else {
        return false;
    }
    later([kind](CLocalAccountService& s) {
        if (s.m_delegate)
            s.m_delegate->accountPageClosed(kind);
    });
    return true;
}

bool CLocalAccountService::logOff() {
    if (!m_accountCenterShown || !m_loggedIn)
        return false;
    m_accountCenterShown = false;
    m_loggedIn = false;
    later([](CLocalAccountService& s) {
        if (s.m_delegate)
            s.m_delegate->accountLoggedOff();
        // As configured, the log-in view comes back after a log-off.
        if (s.m_config.showLoginViewAfterLogout)
            s.showLoginView();
    });
    return true;
}

void CLocalAccountService::closeWebPage() {
    later([](CLocalAccountService& s) {
        if (s.m_delegate)
            s.m_delegate->accountWebPageClosed();
    });
}

std::string CLocalAccountService::newSessionToken() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so each round fills the rest; an error ends
    // the loop and leads to the fallback.
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof bytes) {
        // No system random source: std::random_device is the next best.
        std::random_device rd;
        // Replaces all 16 bytes, including those getrandom did deliver.
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(rd());
    }
    std::string token;
    // Two digits and the terminating zero. The padding in the format keeps the length fixed: byte
    // 10 gives "0a".
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}
