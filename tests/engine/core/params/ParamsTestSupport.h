#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

// Starts and ends every test from the state of a freshly loaded library: the parameters read the
// process-wide device type, developer overrides and clock.
class ParamsTest : public testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
        TimeHelper::setClock({});
    }
};

// What `make` returns, built while standard output (the engine log) is captured and dropped.
template <typename Make>
auto quietly(Make make) {
    testing::internal::CaptureStdout();
    auto made = make();
    testing::internal::GetCapturedStdout();
    return made;
}

// The engine log written while `run` runs.
template <typename Run>
std::string capturedLog(Run run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

}  // namespace VelnoraCpp
