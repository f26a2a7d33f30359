#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace boost::asio {
class thread_pool;
}  // namespace boost::asio

namespace VelnoraCpp {

// A set of worker threads that runs one function over the indices of a particle list, kept for the life
// of its owner (a predictor) so that a step does not pay for starting and joining threads.
//
// Threads: `forEachIndex` is called by one thread at a time (the filter's queue) and blocks until every
// index has been handled. The workers take the next unhandled index in ascending order, so with one
// worker the indices run one after the other in list order. The function must not throw; an exception
// it throws anyway stops the process (std::terminate), as it would on any engine pool thread.
class ParticleWorkerPool {
  public:
    // A pool for `requested` workers: Current::getNumThreads(requested) threads, at least one.
    explicit ParticleWorkerPool(unsigned requested);
    ParticleWorkerPool(const ParticleWorkerPool&) = delete;
    ParticleWorkerPool& operator=(const ParticleWorkerPool&) = delete;
    // Joins the workers; no call may be running.
    ~ParticleWorkerPool();

    // The threads the pool holds.
    unsigned getNumThreads() const { return numThreads_; }

    // Runs `task(i)` for every i in [0, count) and returns when all have returned. As many workers take
    // part as Current::getNumThreads(requested) allows at the time of the call (a thread limit set after
    // the pool was made holds too).
    void forEachIndex(size_t count, const std::function<void(size_t)>& task);

  private:
    unsigned requested_;
    unsigned numThreads_;
    // Asio stays out of this header, so that only ParticleWorkerPool.cpp decides how Asio is built.
    std::unique_ptr<boost::asio::thread_pool> pool_;
};

}  // namespace VelnoraCpp
