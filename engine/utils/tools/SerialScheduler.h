#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

// One-at-a-time execution of the engine's threads in an order fixed by the input, for replays on a
// manual engine clock that must give the same result on any machine under any load.
//
// Design
//
// Turns. While the scheduler is on, engine work runs only inside a turn, and at most one thread holds
// the turn at a time. A serial queue's worker takes a turn for each task; a thread that carries engine
// work and sleeps on the engine clock (a timer, a replay reader) takes one when the clock wakes it and
// keeps it until it sleeps again or ends; a thread outside the engine may take one (`Turn`) around calls
// that post work.
//
// Order. Each wish for a turn is an entry with a ticket; the free turn goes to the entry with the lowest
// ticket. Tickets come from one increasing counter and are drawn where the wish arises, at a moment that
// the input fixes: a queue's entry carries the ticket its front task drew when it was posted (posting
// happens inside a turn, or while the engine is idle), a woken clock sleeper draws one in the wake-up
// (which the clock makes at an idle moment, or on a notification made inside a turn). So the grants,
// and with them every interleaving of engine work, repeat from run to run.
//
// Arrivals. A thread outside the turns (a platform queue's worker, a network thread) may wake a thread
// that waits on the engine clock inside a turn, as a reply it waited for comes in; it does so at a moment
// of its own, while the engine's threads go on taking turns. A ticket drawn then would place the woken
// thread among them by thread scheduling. So its ticket is drawn at the next quiet moment instead, when
// the engine has run everything it could run without it; arrivals at the same quiet moment get theirs in
// the order they came.
//
// Waiting inside a turn. A thread that holds the turn and waits for other engine work (a task of
// another queue, a queue to drain, a timer thread to end) gives the turn back for the wait (`Blocked`):
// its entry keeps its ticket and is passed over until its condition holds, so the work it waits for can
// run; clock waits give the turn back the same way and come back through the wake-up's entry. A wait
// for anything else inside a turn (a mutex held by a thread outside the engine, a thread pool's
// result) keeps the turn: what it waits for must not need one.
//
// Stalls. If a thread waits for its turn while no turn is granted for the stall limit (10 s of real
// time, meaning that some wait inside a turn needs another turn after all), the scheduler logs an error
// and switches itself off: every thread then runs as it would without it, so a replay finishes, only
// not in a fixed order.
//
// Locks: the scheduler's lock is taken under a queue's lock and under the engine clock's lock, and
// nothing else is taken under it except what a `Blocked` condition reads (atomics and a queue's
// progress record).

namespace VelnoraCpp {

class SerialScheduler {
  public:
    // A thread's place in the order. Each thread has one (`current`); a serial queue binds its own to
    // its worker, so that the queue can list it for a task it is given.
    class Slot {
      public:
        Slot() = default;
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

      private:
        friend class SerialScheduler;
        // All guarded by the scheduler's lock.
        std::condition_variable wake_;
        uint64_t ticket_ = 0;
        // The condition of a blocked entry; empty for an entry that is ready.
        std::function<bool()> ready_;
        bool listed_ = false;
        bool granted_ = false;
        bool holding_ = false;
        bool poked_ = false;
        bool awaiting_ = false;
        // Grants whose wake-up has not been made yet (made after the scheduler's lock is released).
        std::atomic<int32_t> waking_{0};
    };

    // Switches the scheduler on or off (off by default). Switch it on only while no engine work runs
    // (before a replay's engine is built) and off after the engine is gone.
    static void setEnabled(bool on);
    static bool enabled();

    // The next ticket of the order.
    static uint64_t nextTicket();

    // The calling thread's slot: the one bound to it, else its own.
    static Slot& current();
    // Binds `slot` to the calling thread for its lifetime (a queue worker, at its start).
    static void bindCurrent(Slot& slot);

    // Lists `slot` for a turn with `ticket`; a slot listed already keeps the lower of the two tickets.
    static void enlist(Slot& slot, uint64_t ticket);
    // Lists `slot` for a turn whose ticket is drawn at the next quiet moment (no turn held or granted,
    // no listed entry ready): for a wish that arises on a thread outside the turns, whose timing the
    // input does not fix (see "Arrivals" in the design). A slot listed already keeps its ticket.
    static void enlistArrival(Slot& slot);
    // Whether the calling thread holds a turn.
    static bool holdsTurn();
    // Takes `slot` off the list; a turn granted to it and not taken yet passes on.
    static void withdraw(Slot& slot);
    // Blocks the calling thread, the owner of `slot`, until the turn is granted to it (without taking it),
    // `poke` is called or the scheduler is off: an idle queue worker's wait for work, so that a task
    // given to it wakes it once, with its turn.
    static void awaitGrant(Slot& slot);
    // Ends an `awaitGrant` of `slot` (a queue that stops).
    static void poke(Slot& slot);
    // Blocks the calling thread, the owner of `slot`, until the turn is granted to it and takes it.
    // True when it holds the turn on return; false at once when `slot` is not listed, or when it is
    // withdrawn meanwhile or the scheduler is off.
    static bool claim(Slot& slot);
    // The calling thread's turn ends, if it holds one.
    static void release();
    // The calling thread takes a turn with a new ticket unless it holds one or the scheduler is off;
    // true when it took one.
    static bool ensureTurn();

    // For the scope's lifetime the calling thread, if it holds the turn, gives it back and waits to take
    // it again once `ready` holds (read under the scheduler's lock: atomics only).
    class Blocked {
      public:
        // The condition becomes a std::function only while the scheduler is on, so a wait with the
        // scheduler off costs one atomic read.
        template <typename Ready>
        explicit Blocked(Ready&& ready) {
            if (enabled()) held_ = giveBack(std::function<bool()>(std::forward<Ready>(ready)));
        }
        ~Blocked();
        Blocked(const Blocked&) = delete;
        Blocked& operator=(const Blocked&) = delete;

      private:
        bool held_ = false;
    };

    // A turn for the scope's lifetime, for a thread outside the engine that posts engine work; nothing
    // when the scheduler is off or the thread holds a turn already.
    class Turn {
      public:
        Turn();
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

      private:
        bool held_ = false;
    };

    // The stall limit (see the design); for tests.
    static void setStallLimit(std::chrono::milliseconds limit);
    // True once a stall has switched the scheduler off (cleared by `setEnabled`).
    static bool stalled();

  private:
    // Under the scheduler's lock: grants the free turn to the listed entry with the lowest ticket whose
    // condition holds and returns it, to be woken (`wake`) once the lock is released: a thread woken under
    // the lock would only block on it again.
    static Slot* dispatchLocked();
    static void wake(Slot* granted);
    // Dispatches, releases `lock` and wakes the slot granted the turn, if any.
    static void dispatchAndUnlock(std::unique_lock<std::mutex>& lock);
    // Under the scheduler's lock: `slot`'s turn ends (it is no longer held or the holder's).
    static void endTurnLocked(Slot& slot);
    // Under the scheduler's lock: one wait of `slot`'s owner, of at most the stall limit; a time-out
    // without any grant since `seen` while the slot is listed is a stall (see the design).
    static void waitLocked(Slot& slot, std::unique_lock<std::mutex>& lock, uint64_t& seen);
    // Under the scheduler's lock: takes `slot` off the list; switches the scheduler off after a stall.
    static void unlistLocked(Slot& slot);
    static void stallLocked();
    // Under the scheduler's lock: every waiting thread goes on without a turn; no turn is held.
    static void dropAllLocked();
    // `Blocked`'s start: gives the calling thread's turn back, listed with `ready`; false when it held none.
    static bool giveBack(std::function<bool()> ready);
};

}  // namespace VelnoraCpp
