/*
 * Checks a queue with two sides: Push fills one, from several threads if need be, and a single
 * consumer reads the other with Front and PopFront. Switch hands the filled side over only once
 * the consumer's side is empty, so the consumer works through fixed batches. The cases cover
 * order, the refused trade, ownership of the copies and four threads pushing at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/TSwitchList.h"

namespace {

// Counts live copies, so the test sees the queue free what it holds.
struct Tracked {
    static int live;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    ~Tracked() { --live; }
};
int Tracked::live = 0;

// Switches once, so the result is the batch that was waiting; a later push stays for the next
// call. Elements left on the consumer's side would come back in place of the new batch.
std::vector<int> Drain(TSwitchList<int>& queue) {
    std::vector<int> out;
    queue.Switch();
    while (!queue.Empty()) {
        out.push_back(queue.Front());
        queue.PopFront();
    }
    return out;
}

TEST(SwitchList, BatchesKeepOrderAndLaterPushesWaitForNextBatch) {
    TSwitchList<int> queue;
    for (int i = 1; i <= 3; ++i) {
        queue.Push(&i);
    }
    queue.Switch();
    ASSERT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Front(), 1);
    queue.PopFront();
    int four = 4;
    queue.Push(&four); // while the consumer works: goes to the next batch
    std::vector<int> rest;
    while (!queue.Empty()) {
        rest.push_back(queue.Front());
        queue.PopFront();
    }
    EXPECT_EQ(rest, (std::vector<int>{2, 3}));
    EXPECT_EQ(Drain(queue), std::vector<int>{4});
    EXPECT_TRUE(Drain(queue).empty());
}

TEST(SwitchList, SwitchWaitsUntilConsumerEmptiedItsList) {
    TSwitchList<int> queue;
    int a = 1, b = 2;
    queue.Push(&a);
    queue.Switch();
    queue.Push(&b);
    queue.Switch(); // consumer still holds 1: no trade
    EXPECT_EQ(queue.Front(), 1);
    queue.PopFront();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(Drain(queue), std::vector<int>{2});
}

TEST(SwitchList, NullIsIgnoredAndCopiesAreFreed) {
    {
        TSwitchList<Tracked> queue;
        queue.Push(static_cast<const Tracked*>(nullptr));
        queue.Switch();
        EXPECT_TRUE(queue.Empty());
        Tracked t(7);
        queue.Push(&t);
        queue.Push(&t);
        queue.Switch();
        queue.Push(&t); // one element on each side
        // t itself, two copies on the consumer's side and one on the producers' side make 4.
        EXPECT_EQ(Tracked::live, 4);
    }
    EXPECT_EQ(Tracked::live, 0); // destruction freed both lists
}

TEST(SwitchList, ManyProducersOneConsumerLoseNothing) {
    TSwitchList<int> queue;
    const int kProducers = 4, kPerProducer = 5000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                // The value carries its producer: 7003 / 5000 gives producer 1, and within one
                // producer values rise with i.
                int v = p * kPerProducer + i;
                queue.Push(&v);
            }
        });
    }
    // -1 lies below every pushed value, so producer 0's first value, 0, passes the order check.
    std::vector<int> lastSeen(kProducers, -1);
    int total = 0;
    bool ordered = true;
    // Without a time limit, one lost element would keep the loop running forever; with it, the
    // count check fails instead.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (total < kProducers * kPerProducer && std::chrono::steady_clock::now() < deadline) {
        for (int v : Drain(queue)) {
            int p = v / kPerProducer;
            ordered = ordered && v > lastSeen[size_t(p)];
            lastSeen[size_t(p)] = v;
            ++total;
        }
    }
    for (std::thread& t : producers) {
        t.join();
    }
    EXPECT_TRUE(ordered); // each producer's elements come in its order
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_TRUE(Drain(queue).empty());
}

} // namespace
