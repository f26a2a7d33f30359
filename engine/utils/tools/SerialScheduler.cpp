#include "engine/utils/tools/SerialScheduler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

// Implementation notes (the design is in the header):
// - One process-wide state under one std::mutex; the slots' fields are guarded by it too. The lock and
//   the slots' condition variables are the standard ones on purpose: the engine's CondVar forwards its
//   notifications to the engine clock, whose lock may be held by a caller of the scheduler.
// - `holder` is the slot that holds the turn or has been granted it; no other grant is made while it is
//   set. A grant takes the slot off the list, so the list holds only waiting entries.
// - `on` is read without the lock by the quick checks (`enabled`); every decision is made under it.

namespace VelnoraCpp {

namespace {

constexpr std::chrono::milliseconds kDefaultStallLimit{10000};

struct State {
    std::mutex mutex;
    std::vector<SerialScheduler::Slot*> listed;
    // Slots whose owners wait in `awaitGrant`.
    std::vector<SerialScheduler::Slot*> awaiting;
    SerialScheduler::Slot* holder = nullptr;
    // Listed slots whose tickets are drawn at the next quiet moment, in the order they came (see
    // "Arrivals" in the header). They wait in `listed` with no ticket and a condition that never holds.
    std::vector<SerialScheduler::Slot*> arrivals;
    // Grants made so far: a waiter that sees it unchanged over the stall limit has seen a stall.
    uint64_t grants = 0;
    std::chrono::milliseconds stallLimit = kDefaultStallLimit;
    std::atomic<bool> on{false};
    std::atomic<bool> stalled{false};
    std::atomic<uint64_t> tickets{0};
};

State& state() {
    // Never destroyed: threads may still end their turns during static destruction.
    static State* const s = new State();
    return *s;
}

thread_local SerialScheduler::Slot* boundSlot = nullptr;

}  // namespace

void SerialScheduler::setEnabled(bool on) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stalled.store(false);
    s.on.store(on);
    if (!on) dropAllLocked();
}

bool SerialScheduler::enabled() { return state().on.load(std::memory_order_acquire); }

bool SerialScheduler::stalled() { return state().stalled.load(); }

void SerialScheduler::setStallLimit(std::chrono::milliseconds limit) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stallLimit = limit;
}

uint64_t SerialScheduler::nextTicket() { return state().tickets.fetch_add(1); }

SerialScheduler::Slot& SerialScheduler::current() {
    if (boundSlot != nullptr) return *boundSlot;
    thread_local Slot own;
    return own;
}

void SerialScheduler::bindCurrent(Slot& slot) { boundSlot = &slot; }

void SerialScheduler::unlistLocked(Slot& slot) {
    if (!slot.listed_) return;
    slot.listed_ = false;
    State& s = state();
    s.listed.erase(std::find(s.listed.begin(), s.listed.end(), &slot));
    std::erase(s.arrivals, &slot);
}

SerialScheduler::Slot* SerialScheduler::dispatchLocked() {
    State& s = state();
    if (s.holder != nullptr || !s.on.load()) return nullptr;
    Slot* best = nullptr;
    for (Slot* slot : s.listed) {
        if (best != nullptr && slot->ticket_ >= best->ticket_) continue;
        if (slot->ready_ && !slot->ready_()) continue;
        best = slot;
    }
    // A quiet moment: the first arrival draws its ticket now.
    if (best == nullptr && !s.arrivals.empty()) {
        best = s.arrivals.front();
        s.arrivals.erase(s.arrivals.begin());
        best->ticket_ = nextTicket();
    }
    if (best == nullptr) return nullptr;
    unlistLocked(*best);
    best->ready_ = nullptr;
    best->granted_ = true;
    s.holder = best;
    ++s.grants;
    best->waking_.fetch_add(1);
    return best;
}

void SerialScheduler::wake(Slot* granted) {
    if (granted == nullptr) return;
    granted->wake_.notify_one();
    granted->waking_.fetch_sub(1);
}

void SerialScheduler::dispatchAndUnlock(std::unique_lock<std::mutex>& lock) {
    Slot* granted = dispatchLocked();
    lock.unlock();
    wake(granted);
}

void SerialScheduler::endTurnLocked(Slot& slot) {
    slot.holding_ = false;
    State& s = state();
    if (s.holder == &slot) s.holder = nullptr;
}

SerialScheduler::Slot::~Slot() {
    // A grant's wake-up is made after the scheduler's lock is released: it must be over first.
    while (waking_.load() != 0) std::this_thread::yield();
    // Nothing may point at a slot that is gone; a turn it held or was granted passes on.
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    unlistLocked(*this);
    std::erase(s.awaiting, this);
    Slot* granted = nullptr;
    if (s.holder == this) {
        s.holder = nullptr;
        granted = dispatchLocked();
    }
    lock.unlock();
    wake(granted);
}

void SerialScheduler::stallLocked() {
    State& s = state();
    debugLog.e(
        "SerialScheduler: no turn was granted for %lld ms; engine work runs in no fixed order from now on",
        static_cast<long long>(s.stallLimit.count()));
    s.stalled.store(true);
    s.on.store(false);
    dropAllLocked();
}

void SerialScheduler::dropAllLocked() {
    // Everyone waiting goes on without a turn.
    State& s = state();
    for (Slot* slot : s.listed) {
        slot->listed_ = false;
        slot->ready_ = nullptr;
        slot->wake_.notify_all();
    }
    s.listed.clear();
    s.arrivals.clear();
    for (Slot* slot : s.awaiting) {
        slot->poked_ = true;
        slot->wake_.notify_all();
    }
    if (s.holder != nullptr) {
        s.holder->granted_ = false;
        s.holder->holding_ = false;
        s.holder->wake_.notify_all();
    }
    s.holder = nullptr;
}

void SerialScheduler::enlist(Slot& slot, uint64_t ticket) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // A slot that has been granted the turn already takes it with its grant.
    if (!s.on.load() || slot.granted_) return;
    if (slot.listed_) {
        // An arrival that is wished for again inside a turn takes that ticket.
        if (std::erase(s.arrivals, &slot) != 0) {
            slot.ticket_ = ticket;
            slot.ready_ = nullptr;
            dispatchAndUnlock(lock);
            return;
        }
        slot.ticket_ = std::min(slot.ticket_, ticket);
        return;
    }
    slot.ticket_ = ticket;
    slot.ready_ = nullptr;
    slot.listed_ = true;
    s.listed.push_back(&slot);
    dispatchAndUnlock(lock);
}

void SerialScheduler::enlistArrival(Slot& slot) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.on.load() || slot.granted_ || slot.listed_) return;
    slot.ticket_ = UINT64_MAX;
    slot.ready_ = [] { return false; };
    slot.listed_ = true;
    s.listed.push_back(&slot);
    s.arrivals.push_back(&slot);
    dispatchAndUnlock(lock);
}

bool SerialScheduler::holdsTurn() {
    if (!enabled()) return false;
    Slot& slot = current();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return slot.holding_;
}

void SerialScheduler::withdraw(Slot& slot) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    unlistLocked(slot);
    Slot* granted = nullptr;
    if (slot.granted_) {
        slot.granted_ = false;
        if (s.holder == &slot) s.holder = nullptr;
        granted = dispatchLocked();
    }
    // Its owner, if it waits in `claim`, finds itself withdrawn.
    slot.wake_.notify_all();
    lock.unlock();
    wake(granted);
}

void SerialScheduler::waitLocked(Slot& slot, std::unique_lock<std::mutex>& lock, uint64_t& seen) {
    State& s = state();
    if (EngineClock::waitRealTime(slot.wake_, lock, s.stallLimit)) return;
    // A slot listed for a turn while no turn was granted for the whole limit has seen a stall; an idle
    // one (not listed) has not.
    if (!slot.granted_ && slot.listed_ && s.on.load() && s.grants == seen) stallLocked();
    seen = s.grants;
}

void SerialScheduler::awaitGrant(Slot& slot) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    slot.awaiting_ = true;
    s.awaiting.push_back(&slot);
    uint64_t seen = s.grants;
    while (!slot.granted_ && !slot.poked_ && s.on.load()) waitLocked(slot, lock, seen);
    slot.poked_ = false;
    slot.awaiting_ = false;
    s.awaiting.erase(std::find(s.awaiting.begin(), s.awaiting.end(), &slot));
}

void SerialScheduler::poke(Slot& slot) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    slot.poked_ = true;
    slot.wake_.notify_all();
}

bool SerialScheduler::claim(Slot& slot) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (slot.holding_) return true;
    if (!s.on.load() || (!slot.listed_ && !slot.granted_)) return false;
    // A condition that came true while the turn was free (a clock wake-up at an idle moment) is seen here.
    // The grant, if it is this slot's, needs no wake-up; another slot's is woken after the lock.
    if (Slot* granted = dispatchLocked(); granted != nullptr && granted != &slot) {
        lock.unlock();
        wake(granted);
        lock.lock();
    } else if (granted != nullptr) {
        granted->waking_.fetch_sub(1);
    }
    uint64_t seen = s.grants;
    while (!slot.granted_ && slot.listed_ && s.on.load()) waitLocked(slot, lock, seen);
    if (!slot.granted_) {
        unlistLocked(slot);
        return false;
    }
    slot.granted_ = false;
    slot.holding_ = true;
    return true;
}

void SerialScheduler::release() {
    // Switched off, nobody holds a turn (see `dropAllLocked`).
    if (!enabled()) return;
    State& s = state();
    Slot& slot = current();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!slot.holding_) return;
    endTurnLocked(slot);
    dispatchAndUnlock(lock);
}

bool SerialScheduler::ensureTurn() {
    if (!enabled()) return false;
    Slot& slot = current();
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (slot.holding_ || !s.on.load()) return false;
    }
    enlist(slot, nextTicket());
    return claim(slot);
}

bool SerialScheduler::giveBack(std::function<bool()> ready) {
    State& s = state();
    Slot& slot = current();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!slot.holding_ || !s.on.load()) return false;
    endTurnLocked(slot);
    // Listed again with the ticket of the turn it gives back.
    slot.ready_ = std::move(ready);
    slot.listed_ = true;
    s.listed.push_back(&slot);
    dispatchAndUnlock(lock);
    return true;
}

SerialScheduler::Blocked::~Blocked() {
    if (held_) claim(current());
}

SerialScheduler::Turn::Turn() : held_(ensureTurn()) {}

SerialScheduler::Turn::~Turn() {
    if (held_) release();
}

}  // namespace VelnoraCpp
