#include "services/CJsonLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
size_t utf8SequenceLength(const unsigned char* p, size_t n) {
    const unsigned char c = p[0];
    size_t len;
    uint32_t cp;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

} // namespace

std::string CJsonLine::quote(const char* bytes, size_t length) {
    std::string out = "\"";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        const size_t len = utf8SequenceLength(p + i, length - i);
        if (len == 0) {
            out += "\\ufffd";
            ++i;
        } else {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        }
    }
    out += "\"";
    return out;
}

void CJsonLine::key(const char* k) {
    if (!m_body.empty())
        m_body += ",";
    m_body += quote(k, std::strlen(k));
    m_body += ":";
}

CJsonLine& CJsonLine::text(const char* k, const char* value) {
    key(k);
    m_body += value ? quote(value, std::strlen(value)) : "null";
    return *this;
}

CJsonLine& CJsonLine::text(const char* k, const std::string& value) {
    key(k);
    m_body += quote(value.data(), value.size());
    return *this;
}

CJsonLine& CJsonLine::integer(const char* k, int64_t value) {
    key(k);
    m_body += std::to_string(value);
    return *this;
}

CJsonLine& CJsonLine::number(const char* k, double value) {
    key(k);
    if (!std::isfinite(value)) {
        m_body += "null";
        return *this;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    m_body += buf;
    return *this;
}

CJsonLine& CJsonLine::boolean(const char* k, bool value) {
    key(k);
    m_body += value ? "true" : "false";
    return *this;
}

bool appendLineToFile(const std::string& path, const std::string& line, uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) + line.size() > maxBytes) {
        ::close(fd);
        return false;
    }
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}
