// Reference counting, autorelease pools and CCArray against the same work on std::vector<T*>.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCObject.h"

using namespace engine;

namespace {

constexpr int kPoolObjects = 1000000;
constexpr int kArrayObjects = 100000;

// Baseline object: a plain count, no atomics, no pool.
struct PlainObject {
    // Starts at 1 for the creator's own reference: the pair in the loop goes to 2 and back to 1,
    // and the drain takes it to 0.
    unsigned int refs = 1;
};

// Make 1M objects, retain and release each, autorelease each and drain the pool.
void BM_PoolRetainReleaseAutorelease(benchmark::State& state) {
    // Pushed once, outside the timing, while pop() ends each iteration. From the second iteration
    // on, autorelease() has to find a pool without another push here.
    CCPoolManager::sharedPoolManager()->push();
    // Sized up front so that storing the pointers allocates nothing in the loop. After pop() the
    // pool has released the objects, so the slots may only be overwritten, not followed.
    std::vector<CCObject*> objects(kPoolObjects);
    for (auto _ : state) {
        for (int i = 0; i < kPoolObjects; ++i) {
            CCObject* o = new CCObject();
            // Balanced at once by the release below, so the reference handed to the pool is still
            // the one from new.
            o->retain();
            o->release();
            objects[static_cast<size_t>(i)] = o->autorelease();
        }
        CCPoolManager::sharedPoolManager()->pop();
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoolObjects);
    CCPoolManager::purgePoolManager();
}
BENCHMARK(BM_PoolRetainReleaseAutorelease)->Unit(benchmark::kMillisecond);

// The same with a vector as the pool: push each object, then delete them all.
void BM_VectorRetainReleaseDrain(benchmark::State& state) {
    std::vector<PlainObject*> pool;
    // Room for one pointer only, so growing to a million is timed. The shrink_to_fit after each
    // drain asks for the storage to be given back, so that later iterations pay for growth too.
    pool.reserve(1);
    for (auto _ : state) {
        for (int i = 0; i < kPoolObjects; ++i) {
            PlainObject* o = new PlainObject();
            ++o->refs;
            // Makes the raised count observable; without it the compiler could cancel the
            // increment against the decrement.
            benchmark::DoNotOptimize(o->refs);
            --o->refs;
            pool.push_back(o);
        }
        for (PlainObject* o : pool) {
            if (--o->refs == 0) {
                delete o;
            }
        }
        pool.clear();
        pool.shrink_to_fit();
    }
    state.SetItemsProcessed(state.iterations() * kPoolObjects);
}
BENCHMARK(BM_VectorRetainReleaseDrain)->Unit(benchmark::kMillisecond);

// Objects shared by the array benchmarks.
struct Fixture {
    std::vector<CCObject*> objects;
    Fixture() {
        for (int i = 0; i < kArrayObjects; ++i) {
            objects.push_back(new CCObject());
        }
    }
    // Gives back the reference each object got from new. The benchmarks drop their arrays before
    // they return, so this is the last step for the objects.
    ~Fixture() {
        for (CCObject* o : objects) {
            o->release();
        }
    }
};

// Built on the first call and kept until the program exits. The benchmarks call it before their
// timing loops, so making the 100,000 objects is not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CCArrayAppend(benchmark::State& state) {
    const auto& objects = fixture().objects;
    for (auto _ : state) {
        // No capacity is given, so the timed work covers growth as well as the appends, and the
        // release below puts freeing the array in it too.
        CCArray* a = new CCArray();
        for (CCObject* o : objects) {
            a->addObject(o);
        }
        benchmark::DoNotOptimize(a->data->arr);
        a->release();
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_CCArrayAppend)->Unit(benchmark::kMicrosecond);

void BM_VectorAppend(benchmark::State& state) {
    const auto& objects = fixture().objects;
    for (auto _ : state) {
        // Made inside the loop without a reserve, to match the array's growth and destruction. It
        // holds raw pointers and touches no reference counts.
        std::vector<CCObject*> v;
        for (CCObject* o : objects) {
            v.push_back(o);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMicrosecond);

void BM_CCArrayIndex(benchmark::State& state) {
    const auto& objects = fixture().objects;
    CCArray* a = new CCArray(kArrayObjects);
    for (CCObject* o : objects) {
        a->addObject(o);
    }
    for (auto _ : state) {
        // Unsigned, so a sum of ids past 32 bits wraps with defined behaviour; only its being used
        // matters.
        unsigned int sum = 0;
        for (unsigned int i = 0; i < a->count(); ++i) {
            // Reading a member makes the loop follow each pointer, as the vector version does,
            // rather than only load it.
            sum += a->objectAtIndex(i)->m_uID;
        }
        benchmark::DoNotOptimize(sum);
    }
    a->release();
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_CCArrayIndex)->Unit(benchmark::kMicrosecond);

void BM_VectorIndex(benchmark::State& state) {
    // Copies the pointers, not the objects, which still belong to the fixture.
    std::vector<CCObject*> v = fixture().objects;
    for (auto _ : state) {
        unsigned int sum = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            sum += v[i]->m_uID;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_VectorIndex)->Unit(benchmark::kMicrosecond);

// Fill (untimed), then remove every element from the back.
void BM_CCArrayRemoveLast(benchmark::State& state) {
    const auto& objects = fixture().objects;
    // One array serves all iterations: it is emptied by the timed loop and refilled while the
    // clock is paused.
    CCArray* a = new CCArray(kArrayObjects);
    for (auto _ : state) {
        state.PauseTiming();
        for (CCObject* o : objects) {
            a->addObject(o);
        }
        state.ResumeTiming();
        while (a->count() > 0) {
            a->removeLastObject();
        }
    }
    a->release();
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_CCArrayRemoveLast)->Unit(benchmark::kMicrosecond);

void BM_VectorRemoveLast(benchmark::State& state) {
    const auto& objects = fixture().objects;
    std::vector<CCObject*> v;
    // pop_back keeps the capacity, so the assign in each iteration refills the same storage.
    v.reserve(kArrayObjects);
    for (auto _ : state) {
        state.PauseTiming();
        v.assign(objects.begin(), objects.end());
        state.ResumeTiming();
        while (!v.empty()) {
            v.pop_back();
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
}
BENCHMARK(BM_VectorRemoveLast)->Unit(benchmark::kMicrosecond);

// Removal by pointer (linear search from the front), the engine's common way to drop a child.
void BM_CCArrayRemoveObject(benchmark::State& state) {
    const auto& objects = fixture().objects;
    // Must not exceed kArrayObjects, since it indexes the fixture's objects; the registered sizes
    // are 1000 and 10000.
    const int n = static_cast<int>(state.range(0));
    CCArray* a = new CCArray(static_cast<unsigned int>(n));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) {
            a->addObject(objects[static_cast<size_t>(i)]);
        }
        state.ResumeTiming();
        // Going from the last object to the first makes each search pass every element still held,
        // while leaving nothing behind the match to shift. For n = 1000 that is 1000 + 999 + ... +
        // 1 = 500500 comparisons.
        for (int i = n - 1; i >= 0; --i) {
            a->removeObject(objects[static_cast<size_t>(i)]);
        }
    }
    a->release();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CCArrayRemoveObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_VectorRemoveObject(benchmark::State& state) {
    const auto& objects = fixture().objects;
    const int n = static_cast<int>(state.range(0));
    std::vector<CCObject*> v;
    for (auto _ : state) {
        state.PauseTiming();
        v.assign(objects.begin(), objects.begin() + n);
        state.ResumeTiming();
        // Same back-to-front order as the array version, so the time goes into the search and
        // erase moves no elements.
        for (int i = n - 1; i >= 0; --i) {
            auto it = std::find(v.begin(), v.end(), objects[static_cast<size_t>(i)]);
            // erase needs a valid element, and end() is not one. The objects are distinct and each
            // is removed once, so the search does find it here.
            if (it != v.end()) {
                v.erase(it);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorRemoveObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
