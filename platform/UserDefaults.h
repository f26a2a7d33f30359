#pragma once

// The user-defaults store of the platform: named settings that the bridge reads at every access, so a
// change takes effect at the next read. In memory only; process-wide.

#include <map>
#include <string>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class UserDefaults {
  public:
    // The process-wide store, alive until the process ends. Every operation may be called from any thread.
    static UserDefaults& standard();

    // The bool under `key`; false when the key holds none.
    bool boolForKey(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    // Forgets every key (tests call it so that their order never matters).
    void reset();

  private:
    mutable VelnoraCpp::Mutex mutex_;
    std::map<std::string, bool> bools_ VL_GUARDED_BY(mutex_);
};

// Keys of the settings the replays read.
// On: the radio recording's initial fix reads latitude and longitude swapped, and beacon replay is off.
inline constexpr char kDebugReadAsIOSKey[] = "VLDebugReadAsIOS";
// On: the radio recording is read as UTF-8 instead of UTF-16.
inline constexpr char kTestFileIOSEncodingKey[] = "VLTESTFILEIOSENCODING";

}  // namespace Velnora
