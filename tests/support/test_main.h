#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Several QObject test classes share one executable per area. Each registers itself with
// VELMORA_TEST(Class) in its .cpp; the shared main runs them all in registration order.
namespace velmora::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

int registerTest(const char *name, TestFactory factory);

} // namespace velmora::test

#define VELMORA_TEST(Class)                                                                                  \
    static const int velmora_test_registration_##Class =                                                     \
        velmora::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
