#include "platform/PlatformDevice.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace Velnora {
namespace {

TEST(PlatformDeviceModelName, EveryNonZeroByteOfTheMachineFieldIsKept) {
    const struct {
        std::string bytes;
        const char* name;
    } cases[] = {
        {std::string("x86_64\0\0\0\0", 10), "x86_64"},
        {"iPhone15,2", "iPhone15,2"},
        {std::string("\0arm\0"
                     "64\0",
                     8),
         "arm64"},
        {std::string(256, '\0'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformDevice::modelNameFromMachine(c.bytes), c.name);
    }
}

TEST(PlatformDeviceModelName, ThreadsReadingItFirstAtOnceAllGetTheMachinesIdentifier) {
    PlatformDevice::current().reset();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> read(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&start, &read, i] {
            start.arrive_and_wait();
            read[i] = PlatformDevice::current().modelName();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& name : read) EXPECT_EQ(name, names.machine);
    EXPECT_EQ(PlatformDevice::current().modelName(), names.machine);
}

}  // namespace
}  // namespace Velnora
