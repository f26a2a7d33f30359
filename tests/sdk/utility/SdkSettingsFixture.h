#pragma once

// A fresh settings store for each test: the user-defaults store on a settings file in a temporary
// folder, and no shared settings instance yet, as at a process start on a new device.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/UserDefaults.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

class SdkSettingsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("velnora-sdk-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        settingsPath_ = (folder_ / "settings.json").string();
        UserDefaults::standard().reset();
        UserDefaults::standard().open(settingsPath_);
        VLSettingUtils::resetSharedForTesting();
    }
    void TearDown() override {
        VLSettingUtils::resetSharedForTesting();
        UserDefaults::standard().reset();
        std::filesystem::remove_all(folder_);
    }
    // What a new process would see: the store reread from its file, a new shared instance.
    void restartProcess() {
        UserDefaults::standard().reset();
        UserDefaults::standard().open(settingsPath_);
        VLSettingUtils::resetSharedForTesting();
    }

    std::filesystem::path folder_;
    std::string settingsPath_;
};

}  // namespace Velnora
