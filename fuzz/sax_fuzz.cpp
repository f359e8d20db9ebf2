// The SAX parser: events of a whole document, checked to nest.
#include <cstdlib>

#include "platform/CCSAXParser.h"
#include "FuzzSupport.h"

using namespace engine;

namespace {

// Checks that the events nest: every end matches an open start.
class NestingDelegator : public CCSAXDelegator {
public:
    int depth = 0;
    void startElement(void*, const char* name, const char** atts) override {
        if (!name)
            std::abort();
        for (const char** a = atts; a && *a; a += 2) {
            if (!a[1])
                std::abort();
        }
        ++depth;
    }
    void endElement(void*, const char* name) override {
        if (!name || --depth < 0)
            std::abort();
    }
    void textHandler(void*, const char* s, int len) override {
        if (!s || len < 0)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    CCSAXParser parser;
    if (!parser.init("UTF-8"))
        return 0;
    NestingDelegator delegator;
    parser.setDelegator(&delegator);
    if (parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size)) &&
        delegator.depth != 0)
        std::abort();
    return 0;
}
