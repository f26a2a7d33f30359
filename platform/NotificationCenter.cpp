#include "platform/NotificationCenter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/utils/tools/DebugLog.h"

// Design: `post` copies the matching registrations under `mutex_`, then calls them one by one with the
// lock released. Before each call it checks, under the lock, that the registration has not been removed
// and counts the call in `calls`; after the call it counts it out and wakes removers. A remover marks
// the registrations removed, then waits until their running calls are only those on its own thread,
// which each thread lists in `tCalling` while they run (an observer removing itself from its handler
// must not wait for its own call).

namespace Velnora {

using VelnoraCpp::MutexLock;

struct NotificationCenter::Registration {
    const void* observer = nullptr;
    std::string name;
    InfoHandler handler;
    bool removed = false;
    int calls = 0;
};

namespace {

thread_local std::vector<const void*> tCalling;

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* const center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    addObserver(observer, name, [handler = std::move(handler)](const Notification&) { handler(); });
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, InfoHandler handler) {
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = name;
    registration->handler = std::move(handler);
    MutexLock lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void* observer) { removeRegistrations(observer, nullptr); }

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    removeRegistrations(observer, &name);
}

void NotificationCenter::removeRegistrations(const void* observer, const std::string* name) {
    MutexLock lock(mutex_);
    std::vector<std::shared_ptr<Registration>> removed;
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (registration->observer != observer || (name && registration->name != *name)) return false;
        registration->removed = true;
        removed.push_back(registration);
        return true;
    });
    callEnded_.wait(mutex_, [&]() VL_REQUIRES(mutex_) {
        return std::all_of(removed.begin(), removed.end(), [](const std::shared_ptr<Registration>& r) {
            const auto own = std::count(tCalling.begin(), tCalling.end(), r.get());
            return r->calls == own;
        });
    });
}

void NotificationCenter::post(const std::string& name, std::optional<NotificationUserInfo> userInfo) {
    const Notification notification{name, std::move(userInfo)};
    std::vector<std::shared_ptr<Registration>> matching;
    {
        MutexLock lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration->name == name) matching.push_back(registration);
        }
    }
    for (const auto& registration : matching) {
        {
            MutexLock lock(mutex_);
            if (registration->removed) continue;
            ++registration->calls;
        }
        tCalling.push_back(registration.get());
        try {
            registration->handler(notification);
        } catch (const std::exception& error) {
            VelnoraCpp::debugLog.e("NotificationCenter: an observer of %s threw: %s", name.c_str(),
                                   error.what());
        } catch (...) {
            VelnoraCpp::debugLog.e("NotificationCenter: an observer of %s threw", name.c_str());
        }
        tCalling.pop_back();
        {
            MutexLock lock(mutex_);
            --registration->calls;
        }
        callEnded_.notifyAll();
    }
}

void NotificationCenter::reset() {
    MutexLock lock(mutex_);
    registrations_.clear();
}

}  // namespace Velnora
