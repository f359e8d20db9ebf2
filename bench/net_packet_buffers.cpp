// Packet buffer field writes and reads per second (CLuaOBuff, CLuaIBuff), each beside a baseline
// that appends or reads the same little-endian bytes with plain memcpy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/CLuaIBuff.h"
#include "net/CLuaOBuff.h"

namespace {

const int kFields = 1000; // one message: a head, then ints and shorts; 4 + 999 * 3 bytes on average

void BM_WriterFields(benchmark::State& state) {
    for (auto _ : state) {
        CLuaOBuff w;
        w.outputMsgHead(12, 3);
        // Starts at 1 because the head counts as the first field. The other 999 values split into
        // 500 odd ints and 499 even shorts, so the message is 4 + 2000 + 998 = 3002 bytes.
        for (int i = 1; i < kFields; ++i) {
            if (i & 1) {
                w.outputInt(i);
            } else {
                w.outputShort(i);
            }
        }
        benchmark::DoNotOptimize(w.bytes());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFields);
}
BENCHMARK(BM_WriterFields);

void BM_BaselineVectorAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> v;
        // 256 bytes is far below the 3002 written, so the vector reallocates while the fields go
        // in, and that growth is part of the measured time.
        v.reserve(256);
        auto put = [&v](uint32_t value, int width) {
            uint8_t b[4];
            // Copies the whole value, then inserts only its first width bytes. On a little-endian
            // machine those are the low ones: the value 2 with width 2 goes in as 02 00.
            std::memcpy(b, &value, 4);
            v.insert(v.end(), b, b + width);
        };
        put(12u << 16 | 3u, 4);
        for (int i = 1; i < kFields; ++i) {
            put(uint32_t(i), (i & 1) ? 4 : 2);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFields);
}
BENCHMARK(BM_BaselineVectorAppend);

// Repeats the field order of BM_WriterFields, which both read benchmarks depend on, and returns a
// copy that outlives the writer.
std::vector<uint8_t> Message() {
    CLuaOBuff w;
    w.outputMsgHead(12, 3);
    for (int i = 1; i < kFields; ++i) {
        if (i & 1) {
            w.outputInt(i);
        } else {
            w.outputShort(i);
        }
    }
    return std::vector<uint8_t>(w.bytes(), w.bytes() + w.size());
}

void BM_ReaderFields(benchmark::State& state) {
    const std::vector<uint8_t> message = Message();
    int64_t sum = 0;
    for (auto _ : state) {
        CLuaIBuff r(message.data(), int(message.size()));
        sum += r.inputUInt();
        // Has to ask for the same widths in the same order as Message() wrote them: odd i an int,
        // even i a short.
        for (int i = 1; i < kFields; ++i) {
            sum += (i & 1) ? r.inputInt() : r.inputShort();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFields);
}
BENCHMARK(BM_ReaderFields);

void BM_BaselineMemcpyReads(benchmark::State& state) {
    const std::vector<uint8_t> message = Message();
    // Grows across iterations, by 499500 each time for the fields after the head, so that the one
    // DoNotOptimize after the loop keeps the reads needed.
    int64_t sum = 0;
    for (auto _ : state) {
        const uint8_t* p = message.data();
        size_t at = 0;
        uint32_t head;
        std::memcpy(&head, p, 4);
        at = 4;
        sum += head;
        for (int i = 1; i < kFields; ++i) {
            if (i & 1) {
                int32_t v;
                std::memcpy(&v, p + at, 4);
                at += 4;
                sum += v;
            } else {
                int16_t v;
                std::memcpy(&v, p + at, 2);
                at += 2;
                sum += v;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFields);
}
BENCHMARK(BM_BaselineMemcpyReads);

} // namespace
