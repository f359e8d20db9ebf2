// The game server's byte stream cut into messages, fed in chunks of varying size.
#include <cstdlib>

#include "net/CFrameSplitter.h"

namespace {

class CheckingReceiver : public IFrameReceiver {
public:
    explicit CheckingReceiver(uint32_t maxMessage) : m_max(maxMessage) {}
    void OnMessage(const uint8_t* data, uint32_t length) override {
        if (!data || length == 0 || length > m_max)
            std::abort();
        // Reads the whole message so a short buffer shows.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < length; ++i)
            sum = static_cast<uint8_t>(sum + data[i]);
    }

private:
    uint32_t m_max;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte sets the message limit, the second the chunk sizes; the rest is the stream.
    const uint32_t maxMessage = 1024u * (1u + data[0]);
    const size_t chunk = 1 + data[1] * 97u;
    CFrameSplitter splitter(maxMessage);
    CheckingReceiver receiver(splitter.GetMaxMessageSize());
    for (size_t at = 2; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        if (splitter.Feed(data + at, n, &receiver) != CFrameSplitter::kOk)
            break;
    }
    return 0;
}
