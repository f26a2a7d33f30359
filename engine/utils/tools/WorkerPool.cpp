#include "engine/utils/tools/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

// Under ThreadSanitizer Asio's handler fences are left out (GCC rejects them there); the pool's mutex is
// the synchronisation TSan models, as in the engine's other pools.
#if defined(__SANITIZE_THREAD__)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

// Design. One call's items are claimed from `Batch::next`, an atomic counter, by the caller and by the
// helper jobs the call posts on the pool. A job that starts after every item has been claimed (the pool
// was busy) returns at once: it holds the batch by shared pointer, so it may outlive the call, but it
// reads `item` only for an index it has claimed, and the call waits for every claimed item before it
// returns. `Batch::mutex` guards `finished` and `error`; the last item to finish wakes the caller.

namespace VelnoraCpp {
namespace {

struct Batch {
    Batch(size_t count, const std::function<void(size_t)>& item) : count(count), item(item) {}

    // Runs items until none is left to claim; an item's exception is kept for the caller.
    void work() {
        size_t done = 0;
        std::exception_ptr thrown;
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                item(i);
            } catch (...) {
                if (!thrown) thrown = std::current_exception();
            }
            ++done;
        }
        if (done == 0) return;
        MutexLock lock(mutex);
        if (thrown && !error) error = thrown;
        finished += done;
        if (finished == count) allDone.notifyAll();
    }

    // Blocks until every item has finished; the first exception an item threw, or null.
    std::exception_ptr waitAll() {
        MutexLock lock(mutex);
        allDone.wait(mutex, [this]() VL_REQUIRES(mutex) { return finished == count; });
        return error;
    }

    const size_t count;
    // Valid while the call runs; read only for a claimed index.
    const std::function<void(size_t)>& item;
    std::atomic<size_t> next{0};
    Mutex mutex;
    CondVar allDone;
    size_t finished VL_GUARDED_BY(mutex) = 0;
    std::exception_ptr error VL_GUARDED_BY(mutex);
};

// The pool: one thread fewer than the hardware has (the caller is the other), at least one.
boost::asio::thread_pool& pool() {
    static boost::asio::thread_pool instance(std::max(std::thread::hardware_concurrency(), 2u) - 1u);
    return instance;
}

}  // namespace

void WorkerPool::run(size_t count, unsigned threads, const std::function<void(size_t)>& item) {
    if (count == 0) return;
    const size_t helpers = std::min<size_t>(threads > 1 ? threads - 1 : 0, count - 1);
    if (helpers == 0) {
        std::exception_ptr error;
        for (size_t i = 0; i < count; ++i) {
            try {
                item(i);
            } catch (...) {
                if (!error) error = std::current_exception();
            }
        }
        if (error) std::rethrow_exception(error);
        return;
    }
    const auto batch = std::make_shared<Batch>(count, item);
    for (size_t h = 0; h < helpers; ++h) boost::asio::post(pool(), [batch] { batch->work(); });
    batch->work();
    if (const std::exception_ptr error = batch->waitAll()) std::rethrow_exception(error);
}

}  // namespace VelnoraCpp
