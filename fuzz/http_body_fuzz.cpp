// HTTP/1.x responses as the patch download reads them (status line, headers, then a body framed by
// Content-Length, chunks or the end of the connection), fed in chunks of varying size.
#include <cstdlib>

#include "update/CHttpBodyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const size_t chunk = 1 + data[0] * 7u;
    size_t received = 0;
    CHttpBodyDecoder decoder([&received](const char* bytes, size_t length) {
        if (!bytes || length == 0)
            std::abort();
        received += length;
        return true;
    });
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    bool ok = true;
    for (size_t at = 0; ok && at < length; at += chunk)
        ok = decoder.feed(bytes + at, length - at < chunk ? length - at : chunk);
    if (ok)
        decoder.finish();
    // The body is never longer than what came in.
    if (received > length)
        std::abort();
    return 0;
}
