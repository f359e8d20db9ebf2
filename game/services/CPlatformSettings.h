#ifndef GAME_SERVICES_CPLATFORMSETTINGS_H
#define GAME_SERVICES_CPLATFORMSETTINGS_H

#include <map>
#include <string>

// The ids, keys and channel id the game hands to its account, analytics and sharing services and to its
// game server, and the behaviour of the services' local stand-ins. Each has a built-in default; the file
// "services.conf" in the writable folder ("key = value" lines, "#" comments) overrides it, and the
// environment variable of the setting overrides both. Values are never logged: they may be secrets.
class CPlatformSettings {
public:
    // Setting names (also the keys of the configuration file).
    static constexpr const char* kAnalyticsAppKey = "analytics.app_key";
    static constexpr const char* kSharingAppKey = "sharing.app_key";
    static constexpr const char* kQQAppId = "sharing.qq_app_id";
    static constexpr const char* kQQAppKey = "sharing.qq_app_key";
    static constexpr const char* kWeChatAppId = "sharing.wechat_app_id";
    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kAccountAppId = "account.app_id";
    static constexpr const char* kAccountAppKey = "account.app_key";
    // The key the game server expects at the end of the text of a packet's digest field.
    static constexpr const char* kNetMD5Key = "net.md5_key";
    // "auto": the stand-in's log-in view logs the local account in, its account centre logs it off;
    // "manual": both wait for a caller (a test) to act.
    static constexpr const char* kAccountLoginView = "account.login_view";
    // The result the sharing stand-in reports: "success", "fail" or "cancel".
    static constexpr const char* kSharingResult = "sharing.result";

    static constexpr const char* kFileName = "services.conf";
    // Larger files are ignored as a whole.
    static constexpr size_t kMaxFileSize = 64 * 1024;
    // Longer values (and lines) are ignored.
    static constexpr size_t kMaxValueLength = 256;
    static constexpr size_t kMaxLineLength = 1024;

    // The process-wide settings (defaults until load is called).
    static CPlatformSettings& shared();

    // Defaults, then the file in the writable folder (ending in "/"; no file is fine), then the
    // environment. Lines that cannot be used are skipped with a log line naming their number only.
    void load(const std::string& writablePath);
    // Reads settings from the text of a configuration file over the current values; returns how many
    // lines were used.
    int applyFileText(const std::string& text);
    void resetToDefaults();

    // "" for an unknown name.
    std::string get(const char* name) const;
    // False (nothing changed) for an unknown name or an unusable value.
    bool set(const char* name, const std::string& value);

    // The environment variable that overrides a setting ("WILDMARCH_" + the name in capitals with "."
    // as "_"); "" for an unknown name.
    static std::string environmentName(const char* name);
    // Printable ASCII (spaces allowed inside), at most kMaxValueLength bytes. Empty is valid.
    static bool isUsableValue(const std::string& value);

private:
    CPlatformSettings();
    std::map<std::string, std::string> m_values;
};

#endif
