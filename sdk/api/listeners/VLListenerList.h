#pragma once

// The registered listeners of one kind of event: an ordered list of owning references, the same listener
// possibly more than once, listeners told apart by identity only.
//
// - Threads: any thread may add, remove and notify, also from inside a listener's call. No lock is held
//   while a listener runs; a notification calls the listeners of the list as it stood when the
//   notification began, in list order, so a listener added or removed meanwhile changes the next
//   notification only.
// - Lifetime: a removed listener is released once the notifications running at its removal have ended.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

// Design: the list is an immutable vector, `current_`. A change copies it under `mutex_`, publishes the
// copy and retires the old vector. A notification counts itself in `readers_`, loads `current_` and walks
// that vector, so it costs two counter updates and one load, whatever the number of listeners. A retired
// vector is deleted once `readers_` has been seen at 0 after its retirement: by the change itself when no
// notification runs, else by the last notification to end (which finds `hasRetired_` set). All three
// atomics use sequentially consistent order, which is what makes that hand-over sound: a notification
// that starts after a vector's retirement cannot load it.
template <typename Listener>
class VLListenerList {
  public:
    using Snapshot = std::vector<std::shared_ptr<Listener>>;

    VLListenerList() : current_(new Snapshot()) {}
    // No notification may run any more.
    ~VLListenerList() {
        delete current_.load();
        for (const Snapshot* snapshot : retired_) delete snapshot;
    }
    VLListenerList(const VLListenerList&) = delete;
    VLListenerList& operator=(const VLListenerList&) = delete;

    // Appends `listener` (a null listener is ignored).
    void add(std::shared_ptr<Listener> listener) {
        if (!listener) return;
        change([&](Snapshot& list) {
            list.push_back(std::move(listener));
            return true;
        });
    }
    // Removes the first entry that is `listener`; nothing when there is none.
    void remove(const Listener* listener) {
        change([listener](Snapshot& list) {
            const auto found = std::find_if(
                list.begin(), list.end(), [listener](const auto& entry) { return entry.get() == listener; });
            if (found == list.end()) return false;
            list.erase(found);
            return true;
        });
    }
    // Removes every listener.
    void clear() {
        change([](Snapshot& list) {
            list.clear();
            return true;
        });
    }
    // The number of entries now.
    size_t size() const {
        VelnoraCpp::MutexLock lock(mutex_);
        return current_.load()->size();
    }

    // Calls `call(listener)` for each listener of the list as it stands now, in order, on this thread.
    template <typename Call>
    void forEach(Call&& call) const {
        const ReadScope scope(*this);
        for (const std::shared_ptr<Listener>& listener : *scope.snapshot) call(*listener);
    }
    // Calls `visit(list)` with the list as it stands now (valid during the call), on this thread, for
    // callers that stop early or look at the whole list.
    template <typename Visit>
    decltype(auto) visit(Visit&& visit) const {
        const ReadScope scope(*this);
        return visit(static_cast<const Snapshot&>(*scope.snapshot));
    }

  private:
    // Counts one notification from its start to its end (also when a listener throws).
    struct ReadScope {
        explicit ReadScope(const VLListenerList& list) : list(list) {
            list.readers_.fetch_add(1);
            snapshot = list.current_.load();
        }
        ~ReadScope() {
            if (list.readers_.fetch_sub(1) == 1 && list.hasRetired_.load()) list.reclaim();
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

        const VLListenerList& list;
        const Snapshot* snapshot = nullptr;
    };

    // Publishes a copy of the list that `edit` changed (nothing when it answers false).
    template <typename Edit>
    void change(Edit&& edit) {
        std::vector<const Snapshot*> freed;
        {
            VelnoraCpp::MutexLock lock(mutex_);
            auto next = std::make_unique<Snapshot>(*current_.load());
            if (!edit(*next)) return;
            retired_.push_back(current_.exchange(next.release()));
            hasRetired_.store(true);
            freed = takeFreeableLocked();
        }
        deleteAll(freed);
    }
    // The retired vectors that no notification can still read, taken out of `retired_`.
    std::vector<const Snapshot*> takeFreeableLocked() const VL_REQUIRES(mutex_) {
        if (readers_.load() != 0) return {};
        hasRetired_.store(false);
        return std::exchange(retired_, {});
    }
    void reclaim() const {
        std::vector<const Snapshot*> freed;
        {
            VelnoraCpp::MutexLock lock(mutex_);
            freed = takeFreeableLocked();
        }
        deleteAll(freed);
    }
    // Outside `mutex_`: releasing a listener may run its destructor, which may use this list.
    static void deleteAll(const std::vector<const Snapshot*>& snapshots) {
        for (const Snapshot* snapshot : snapshots) delete snapshot;
    }

    mutable VelnoraCpp::Mutex mutex_;
    std::atomic<const Snapshot*> current_;
    mutable std::vector<const Snapshot*> retired_ VL_GUARDED_BY(mutex_);
    mutable std::atomic<bool> hasRetired_{false};
    mutable std::atomic<int64_t> readers_{0};
};

}  // namespace Velnora
