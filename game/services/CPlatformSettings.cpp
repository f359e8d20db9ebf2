/*
 * Keeps named text settings in a map that is filled from three layers, each overriding the one
 * before: the default table, the configuration file and the environment. load() runs them in that
 * order, and both overriding layers go through set(), which checks the name and the value. The
 * default table also defines which names exist, so a new setting needs an entry there before a
 * file or a variable can change it.
 */
#include "services/CPlatformSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "net/CLuaOBuff.h"
#include "platform/CCCommon.h"

namespace {

struct SDefault {
    const char* name;
    const char* value;
};

// Placeholders of the right shape: the local stand-ins accept any value, only emptiness matters.
const SDefault kDefaults[] = {
    {CPlatformSettings::kAnalyticsAppKey, "577EA2408B9B62C08820B546051379E7"},
    {CPlatformSettings::kSharingAppKey, "57696c644d61"},
    {CPlatformSettings::kQQAppId, "1100000000"},
    {CPlatformSettings::kQQAppKey, "WildmarchQQKey01"},
    {CPlatformSettings::kWeChatAppId, "wx57696c644d617263"},
    {CPlatformSettings::kChannelId, "WM"},
    {CPlatformSettings::kAccountAppId, "1000"},
    {CPlatformSettings::kAccountAppKey, "5738cb3f80c504d35e5028a5914cbf01"},
    // The game server's own value, as deployed.
    {CPlatformSettings::kNetMD5Key, CLuaOBuff::kDefaultMD5Salt},
    {CPlatformSettings::kAccountLoginView, "auto"},
    {CPlatformSettings::kSharingResult, "success"},
};

// Strips blanks at both ends, so "\tauto \r" gives "auto". Counting '\r' as a blank lets files
// with Windows line ends work; a text of blanks only gives "".
std::string trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// The whole file, or false when it is missing, not a regular file, unreadable or too large.
bool readSmallFile(const std::string& path, size_t limit, std::string& out, bool& tooLarge) {
    tooLarge = false;
    // With O_NOFOLLOW a symbolic link as the last part of the path makes the open fail, and the
    // file then counts as absent.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    // Checks the open descriptor rather than the path, so the file tested is the one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Tested before appending, so out stays within the limit; a file of exactly limit bytes is
        // still accepted. After a failure out may hold a part of the file, so callers use it only
        // when the result is true.
        if (out.size() + static_cast<size_t>(n) > limit) {
            tooLarge = true;
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace

CPlatformSettings& CPlatformSettings::shared() {
    static CPlatformSettings settings;
    return settings;
}

CPlatformSettings::CPlatformSettings() {
    resetToDefaults();
}

void CPlatformSettings::resetToDefaults() {
    // Afterwards the map holds just the names of the table, which set() relies on to recognise
    // unknown names.
    m_values.clear();
    for (const SDefault& d : kDefaults)
        m_values[d.name] = d.value;
}

std::string CPlatformSettings::get(const char* name) const {
    if (!name)
        return "";
    auto it = m_values.find(name);
    return it == m_values.end() ? "" : it->second;
}

bool CPlatformSettings::set(const char* name, const std::string& value) {
    if (!name || !isUsableValue(value))
        return false;
    auto it = m_values.find(name);
    // Does not insert: a misspelt name is refused instead of becoming a setting that nothing
    // reads.
    if (it == m_values.end())
        return false;
    it->second = value;
    return true;
}

bool CPlatformSettings::isUsableValue(const std::string& value) {
    if (value.size() > kMaxValueLength)
        return false;
    for (unsigned char c : value) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

std::string CPlatformSettings::environmentName(const char* name) {
    if (!name)
        return "";
    bool known = false;
    // Compares the characters through std::string; == on two const char* would compare addresses.
    for (const SDefault& d : kDefaults)
        known = known || std::string(d.name) == name;
    if (!known)
        return "";
    std::string env = "WILDMARCH_";
    for (const char* p = name; *p; ++p) {
        // "net.md5_key" becomes "WILDMARCH_NET_MD5_KEY". The cast to unsigned char is needed
        // because toupper is undefined for negative values other than EOF.
        env += *p == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    return env;
}

// Goes line by line and skips what it cannot use, so one bad line does not cost the others. If a
// name appears twice the later line wins, and both are counted.
int CPlatformSettings::applyFileText(const std::string& text) {
    int used = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; pos then moves past the end and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Measured before trimming, so long comments and long runs of blanks are reported too.
        if (raw.size() > kMaxLineLength) {
            engine::CCLog("%s: line %d is too long, ignored", kFileName, lineNo);
            continue;
        }
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first '=', so a value may contain more of them: "a=b=c" gives the name "a"
        // and the value "b=c". A '#' after the start of the line belongs to the value.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            engine::CCLog("%s: line %d has no '=', ignored", kFileName, lineNo);
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (!set(key.c_str(), value)) {
            engine::CCLog("%s: line %d has an unknown name or an unusable value, ignored", kFileName, lineNo);
            continue;
        }
        ++used;
    }
    return used;
}

// Starts from the defaults, so values set earlier by hand are lost. A missing or unreadable file
// passes silently; only one that is too large is logged.
void CPlatformSettings::load(const std::string& writablePath) {
    resetToDefaults();
    std::string text;
    bool tooLarge = false;
    if (readSmallFile(writablePath + kFileName, kMaxFileSize, text, tooLarge)) {
        applyFileText(text);
    } else if (tooLarge) {
        engine::CCLog("%s: larger than %u bytes, ignored", kFileName, static_cast<unsigned>(kMaxFileSize));
    }
    for (const SDefault& d : kDefaults) {
        const std::string env = environmentName(d.name);
        // A variable that exists but is empty still counts and sets the value to "". Unlike file
        // values, these are not trimmed.
        if (const char* value = std::getenv(env.c_str())) {
            if (!set(d.name, value)) {
                engine::CCLog("%s: unusable value in the environment, ignored", env.c_str());
            }
        }
    }
}
