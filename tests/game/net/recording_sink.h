/*
 * Stands in for a socket's event receiver and keeps each callback as an entry in one list, in the
 * order of the calls. Tests then look at that list directly or through the summaries, which count,
 * spell out or filter it. Nothing is locked, so the callbacks and the reading of the list must not
 * run on different threads at the same time.
 */
#ifndef TESTS_GAME_NET_RECORDING_SINK_H
#define TESTS_GAME_NET_RECORDING_SINK_H

#include <cstdint>
#include <string>
#include <vector>

#include "net/IClientSocketSink.h"

namespace nettest {

// One event as a sink saw it.
struct SinkEvent {
    // The order is tied to the letters in Kinds(), which uses the value as an index; a new kind
    // needs a letter at the same place.
    enum Kind { kConnected, kData, kError, kClosed };
    Kind kind;
    explicit SinkEvent(Kind k) : kind(k) {}
    intptr_t value = 0;
    int slot = -1;
    int code = 0;
    std::string text;
    std::vector<uint8_t> data;
};

class RecordingSink : public IClientSocketSink {
public:
    void OnReceived(const uint8_t* data, uint32_t length) override {
        SinkEvent e(SinkEvent::kData);
        // Copies the bytes, so the event does not depend on how long the caller keeps them.
        e.data.assign(data, data + length);
        events.push_back(e);
    }
    void OnClosed() override { events.push_back(SinkEvent(SinkEvent::kClosed)); }
    void OnConnectOK(intptr_t value) override {
        SinkEvent e(SinkEvent::kConnected);
        e.value = value;
        events.push_back(e);
    }
    void OnConnectError(int slot, int code, const char* text) override {
        SinkEvent e(SinkEvent::kError);
        e.slot = slot;
        e.code = code;
        // A std::string may not be built from null, so a missing text is stored as an empty one.
        e.text = text ? text : "";
        events.push_back(e);
    }

    size_t Count(SinkEvent::Kind kind) const {
        size_t n = 0;
        for (const SinkEvent& e : events) {
            // The comparison adds 1 or 0.
            n += e.kind == kind;
        }
        return n;
    }
    // The kinds in order, as text: "C" connected, "D" data, "E" error, "X" closed.
    std::string Kinds() const {
        std::string out;
        for (const SinkEvent& e : events) {
            out += "CDEX"[e.kind];
        }
        return out;
    }
    std::vector<std::vector<uint8_t>> Messages() const {
        std::vector<std::vector<uint8_t>> out;
        for (const SinkEvent& e : events) {
            if (e.kind == SinkEvent::kData) {
                out.push_back(e.data);
            }
        }
        return out;
    }

    std::vector<SinkEvent> events;
};

} // namespace nettest

#endif
