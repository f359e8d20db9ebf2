/*
 * Builds one JSON object as a line of text and appends such lines to a size-limited file. The
 * constructor opens the object, and each field method writes a key and then one value into the
 * same rapidjson writer, returning the object so calls can be chained. Keys and strings pass
 * through quote, which yields finished JSON text that the writer takes as it stands. str closes a
 * copy of the text, ready for appendLineToFile.
 */
#include "services/CJsonLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The writer of the line, with one addition: a value or key that is already JSON text goes in as it
// stands. Strings and doubles take that way, because the line keeps its own forms for them
// (lowercase \u escapes, DEL escaped, U+FFFD for bytes that are not UTF-8, "%.17g" numbers such as "6").
class LineWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    explicit LineWriter(rapidjson::StringBuffer& out) : Writer(out) {}

    bool raw(const std::string& json, rapidjson::Type type) {
        // Prefix writes the comma or colon due at this position. Inside an object the writer
        // expects keys and values in turn and asserts that a key has the string type, so the type
        // must match the text.
        Prefix(type);
        return EndValue(WriteRawValue(json.data(), json.size()));
    }
};

// Validate copies the bytes it reads to an output; only its verdict and the stream position matter
// here, so they are dropped.
struct NoOutput {
    void Put(char) {}
};

// Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
size_t utf8SequenceLength(const char* p, size_t n) {
    rapidjson::MemoryStream in(p, n);
    NoOutput none;
    // A sequence cut off by the end of the buffer fails validation and gives 0.
    return rapidjson::UTF8<>::Validate(in, none) && in.Tell() <= n ? in.Tell() : 0;
}

} // namespace

struct CJsonLine::Output {
    Output() : writer(buffer) { writer.StartObject(); }
    // Must stay declared before writer: members are built in this order, and the writer's
    // constructor and StartObject use the buffer.
    rapidjson::StringBuffer buffer;
    LineWriter writer;
};

CJsonLine::CJsonLine() : m_out(new Output()) {}

CJsonLine::~CJsonLine() = default;

CJsonLine::CJsonLine(CJsonLine&&) noexcept = default;

CJsonLine& CJsonLine::operator=(CJsonLine&&) noexcept = default;

std::string CJsonLine::quote(const char* bytes, size_t length) {
    std::string out = "\"";
    size_t i = 0;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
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
        const size_t len = utf8SequenceLength(bytes + i, length - i);
        // Only one byte is skipped, so reading resumes at the very next one: E2 82 41 gives two
        // replacement characters and then "A".
        if (len == 0) {
            out += "\\ufffd";
            ++i;
        } else {
            out.append(bytes + i, len);
            i += len;
        }
    }
    out += "\"";
    return out;
}

void CJsonLine::key(const char* k) {
    m_out->writer.raw(quote(k, std::strlen(k)), rapidjson::kStringType);
}

CJsonLine& CJsonLine::text(const char* k, const char* value) {
    key(k);
    if (value) {
        m_out->writer.raw(quote(value, std::strlen(value)), rapidjson::kStringType);
    } else {
        // A null pointer still writes a value, since the key is already out and needs one after
        // it.
        m_out->writer.Null();
    }
    return *this;
}

CJsonLine& CJsonLine::text(const char* k, const std::string& value) {
    key(k);
    m_out->writer.raw(quote(value.data(), value.size()), rapidjson::kStringType);
    return *this;
}

CJsonLine& CJsonLine::integer(const char* k, int64_t value) {
    key(k);
    m_out->writer.Int64(value);
    return *this;
}

CJsonLine& CJsonLine::number(const char* k, double value) {
    key(k);
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) {
        m_out->writer.Null();
        return *this;
    }
    char buf[32];
    // 17 significant digits are enough to read the same double back: 0.1 is written as
    // 0.10000000000000001. The longest result, 24 characters, fits in buf.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    m_out->writer.raw(buf, rapidjson::kNumberType);
    return *this;
}

CJsonLine& CJsonLine::boolean(const char* k, bool value) {
    key(k);
    m_out->writer.Bool(value);
    return *this;
}

// The object stays open in the writer so that fields can still follow; the line closes a copy.
std::string CJsonLine::str() const {
    return std::string(m_out->buffer.GetString(), m_out->buffer.GetSize()) + "}\n";
}

bool appendLineToFile(const std::string& path, const std::string& line, uint64_t maxBytes) {
    // O_APPEND puts each write at the current end of the file, O_NOFOLLOW refuses a path whose
    // last part is a symbolic link, and 0600 applies only when the file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    // The line must fit whole: with maxBytes 100, a 20-byte line is accepted at size 80 and
    // refused at 81.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) + line.size() > maxBytes) {
        ::close(fd);
        return false;
    }
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from done; an interrupted call is
    // repeated.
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
    // close can report a write error that came late, so its result counts too.
    return ::close(fd) == 0;
}
