#pragma once

// The process-wide register of the SDK's long-running activities, for which the host may show an activity
// animation while `isAnimating()` is true. Each change is announced as the core notification "activity"
// (type 7), posted after the register has changed.
//
// Threads: any thread; the register is guarded by a mutex that is never held while posting.

#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace Velnora {

// The SDK's activities.
enum class ActivityType { initialize };

// "initialize".
std::string_view raw(ActivityType type);
// The activity named `text`; nothing for any other text.
std::optional<ActivityType> activityTypeFromRaw(std::string_view text);

class VLActivityManager {
  public:
    using Activities = std::map<ActivityType, bool>;

    // The shared register, created on first use (thread-safe).
    static VLActivityManager& shared();
    // For tests: an empty register again.
    static void resetForTesting();

    // Marks `type` running and posts "activity"; does nothing while the register is unset.
    void update(ActivityType type);
    // Marks `type` done and posts "activity"; does nothing when it is not registered or the register is
    // unset.
    void finished(ActivityType type);
    // Whether any registered activity is running; false, after the error line "ERROR??", while the
    // register is unset.
    bool isAnimating() const;

    // The register itself (empty at first; unset only when a caller unsets it).
    std::optional<Activities> activities() const;
    void setActivities(std::optional<Activities> activities);

  private:
    VLActivityManager() = default;

    // Guards `activities_`.
    mutable std::mutex mutex_;
    std::optional<Activities> activities_ = Activities{};
};

}  // namespace Velnora
