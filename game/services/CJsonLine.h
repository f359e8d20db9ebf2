#ifndef GAME_SERVICES_CJSONLINE_H
#define GAME_SERVICES_CJSONLINE_H

#include <cstdint>
#include <memory>
#include <string>

// One JSON object written on one line, built field by field. Texts from scripts may hold any bytes:
// control characters are escaped and bytes that are not UTF-8 become U+FFFD, so that every line stays
// valid JSON.
class CJsonLine {
public:
    CJsonLine();
    ~CJsonLine();
    CJsonLine(CJsonLine&&) noexcept;
    CJsonLine& operator=(CJsonLine&&) noexcept;

    CJsonLine& text(const char* key, const char* value); // null gives JSON null
    CJsonLine& text(const char* key, const std::string& value);
    CJsonLine& integer(const char* key, int64_t value);
    CJsonLine& number(const char* key, double value); // NaN and infinities give null
    CJsonLine& boolean(const char* key, bool value);

    // The object and a newline.
    std::string str() const;

    // value as a JSON string literal.
    static std::string quote(const char* bytes, size_t length);

private:
    struct Output;
    void key(const char* k);
    std::unique_ptr<Output> m_out;
};

// Appends the line to the file (created with mode 0600 when missing); false when it cannot, or when the
// line would take the file past maxBytes (nothing is written then).
bool appendLineToFile(const std::string& path, const std::string& line, uint64_t maxBytes);

#endif
