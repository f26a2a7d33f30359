#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleWorkerPool.h"

#include <algorithm>
#include <atomic>
#include <latch>

// ThreadSanitizer does not model the fences that Asio puts around each handler (GCC rejects them under
// -fsanitize=thread); the pool's queue is guarded by a mutex, which it does model, so under TSan the
// fences are left out, as in the engine's other pools.
#if defined(__SANITIZE_THREAD__)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "engine/core/Current.h"

namespace VelnoraCpp {

ParticleWorkerPool::ParticleWorkerPool(unsigned requested)
    : requested_(requested),
      numThreads_(Current::getNumThreads(requested)),
      pool_(std::make_unique<boost::asio::thread_pool>(numThreads_)) {}

ParticleWorkerPool::~ParticleWorkerPool() { pool_->join(); }

void ParticleWorkerPool::forEachIndex(size_t count, const std::function<void(size_t)>& task) {
    if (count == 0) return;
    // One job per worker that takes indices until none is left: posting a job per index costs more
    // than the work of most indices.
    const unsigned workers = std::min(numThreads_, Current::getNumThreads(requested_));
    const auto jobs = static_cast<std::ptrdiff_t>(std::min<size_t>(workers, count));
    std::atomic<size_t> next{0};
    std::latch done(jobs);
    for (std::ptrdiff_t j = 0; j < jobs; ++j) {
        boost::asio::post(*pool_, [&] {
            for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
            done.count_down();
        });
    }
    done.wait();
}

}  // namespace VelnoraCpp
