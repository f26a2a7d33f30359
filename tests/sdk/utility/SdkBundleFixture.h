#pragma once

// The SDK bundle of tests/fixtures/sdk-bundle as the framework bundle (a default table and a French
// folder), an empty in-memory user-defaults store and the locale "en_US".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformBundle.h"
#include "platform/PlatformLocale.h"
#include "platform/UserDefaults.h"

namespace Velnora {

class SdkBundleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformBundle::setFrameworkBundlePath(bundlePath());
        UserDefaults::standard().reset();
        PlatformLocale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        UserDefaults::standard().reset();
    }

    static std::string bundlePath() { return std::string(VELNORA_TEST_FIXTURES_DIR) + "/sdk-bundle"; }
    static void setPreferredLanguages(std::vector<std::string> languages) {
        UserDefaults::standard().set("AppleLanguages", std::move(languages));
    }
};

}  // namespace Velnora
