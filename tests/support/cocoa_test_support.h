#ifndef TESTS_SUPPORT_COCOA_TEST_SUPPORT_H
#define TESTS_SUPPORT_COCOA_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCObject.h"

namespace engine_test {

// An object that reports its destruction and can be copied (the copy reports too).
class Tracked : public engine::CCObject {
public:
    explicit Tracked(int* deaths = nullptr, int value = 0) : m_deaths(deaths), m_value(value) {}
    ~Tracked() override {
        if (m_deaths) {
            ++*m_deaths;
        }
    }
    int value() const { return m_value; }

private:
    int* m_deaths;
    int m_value;
};

// Every test starts and ends with no pool manager, so pool state never leaks between tests.
class CocoaTest : public ::testing::Test {
protected:
    void SetUp() override { engine::CCPoolManager::purgePoolManager(); }
    void TearDown() override { engine::CCPoolManager::purgePoolManager(); }

    static void drain() { engine::CCPoolManager::sharedPoolManager()->pop(); }
};

} // namespace engine_test

#endif
