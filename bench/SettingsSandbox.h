#pragma once

// The SDK's settings on a store of their own in a temporary folder, as at the first start of the SDK
// (every setting at its default), for a benchmark's lifetime; and the engine's log governed by them as a
// host's SDK start-up governs it.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/utils/tools/DebugLogOutput.h"
#include "platform/UserDefaults.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora::bench {

class SettingsSandbox {
  public:
    SettingsSandbox()
        : folder_(std::filesystem::temp_directory_path() / ("velnora-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder_);
        UserDefaults::standard().reset();
        UserDefaults::standard().open((folder_ / "settings.json").string());
        VLSettingUtils::resetSharedForTesting();
    }
    ~SettingsSandbox() {
        VLSettingUtils::resetSharedForTesting();
        UserDefaults::standard().reset();
        std::filesystem::remove_all(folder_);
    }
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  private:
    std::filesystem::path folder_;
};

// The engine's log as a host application runs it: the SDK's switches at their defaults (verbose lines
// off, debug and info on) decide, line by line, as after `CoreApi::initialize`. Ends with every line
// written again, the engine's own default.
class HostLog {
  public:
    HostLog() { VLPrint::governEngineLog(); }
    ~HostLog() { VelnoraCpp::DebugLogOutput::setFilter(nullptr); }
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

  private:
    SettingsSandbox settings_;
};

}  // namespace Velnora::bench
