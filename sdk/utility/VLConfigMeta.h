#pragma once

// A process-wide switch named for analytics logging. Nothing in the SDK acts on it; it keeps the last
// value written (false at start) until the process ends. Any thread may read or write it.

#include <atomic>

namespace Velnora {

class VLConfigMeta {
  public:
    static bool ifLogAnalytics() { return ifLogAnalytics_.load(); }
    static void setIfLogAnalytics(bool value) { ifLogAnalytics_.store(value); }

  private:
    static inline std::atomic<bool> ifLogAnalytics_{false};
};

}  // namespace Velnora
