#pragma once

// The platform's notification centre: observers register a function for a notification name and
// `post` calls every function registered for that name, synchronously on the posting thread, in the
// order of registration. A post may carry a user-information map (see Notification.h), which the
// functions that take the notification receive unchanged. An observer is any address that identifies it
// (usually `this`); it may register the same name more than once, and is then called once per registration.
//
// - Threads: every operation may be called from any thread, also from inside an observer's function
//   (an observer may post, register, or remove itself or others while it is being called).
// - No lock is held while an observer's function runs.
// - Once `removeObserver(o)` has returned, no function of `o` starts, and none still runs on another
//   thread; a call of `o` running on the removing thread itself (an observer removing itself) goes on
//   to its end. Two handlers running on two threads must therefore not each remove the other's
//   observer, since each removal would wait for the other call to end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/Notification.h"

namespace Velnora {

// Posted when the application moves to the background.
inline constexpr char UIApplicationDidEnterBackgroundNotification[] =
    "UIApplicationDidEnterBackgroundNotification";
// Posted when the application is about to return to the foreground.
inline constexpr char UIApplicationWillEnterForegroundNotification[] =
    "UIApplicationWillEnterForegroundNotification";

class NotificationCenter {
  public:
    using Handler = std::function<void()>;
    // A function that receives the notification, with its name and user information.
    using InfoHandler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's default centre, alive until the process ends.
    static NotificationCenter& defaultCenter();

    // Registers `handler` of `observer` for the notification `name`, whoever posts it.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    // The same for a function that receives the notification itself.
    void addObserver(const void* observer, const std::string& name, InfoHandler handler);
    // Removes every registration of `observer`, for all names; waits for its calls running on other
    // threads to end.
    void removeObserver(const void* observer);
    // Removes the registrations of `observer` for `name` only, waiting as the removal above does.
    void removeObserver(const void* observer, const std::string& name);
    // Calls the handlers registered for `name` at the time of the call, on this thread, each with the
    // notification of `name` and `userInfo`; a handler removed meanwhile is skipped.
    void post(const std::string& name, std::optional<NotificationUserInfo> userInfo = std::nullopt);

    // Forgets every registration (tests call it so that their order never matters).
    void reset();

  private:
    struct Registration;

    // Removes the registrations of `observer` that `name` matches (every one when `name` is null).
    void removeRegistrations(const void* observer, const std::string* name);

    VelnoraCpp::Mutex mutex_;
    // In registration order. `mutex_` also guards each registration's `removed` and `calls`.
    std::vector<std::shared_ptr<Registration>> registrations_ VL_GUARDED_BY(mutex_);
    // Notified when a call of a removed registration ends.
    VelnoraCpp::CondVar callEnded_;
};

}  // namespace Velnora
