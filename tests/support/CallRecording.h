#pragma once

// Thread-safe records of calls that test doubles share: a CallLog of one line per call, written by
// several recorders so that a test can check the order of calls across interfaces, and a Recorded list of
// the arguments of one kind of call. The code under test may write them from its threads while the test
// reads them.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp::TestSupport {

// Lines written by several recorders, in the order the calls arrived.
class CallLog {
  public:
    void add(std::string line) {
        MutexLock lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        MutexLock lock(mutex_);
        return lines_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<std::string> lines_ VL_GUARDED_BY(mutex_);
};

// A thread-safe list of recorded calls.
template <typename Call>
class Recorded {
  public:
    void add(Call call) {
        MutexLock lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<Call> all() const {
        MutexLock lock(mutex_);
        return calls_;
    }
    size_t size() const {
        MutexLock lock(mutex_);
        return calls_.size();
    }
    // The call recorded last; empty before the first.
    std::optional<Call> last() const {
        MutexLock lock(mutex_);
        if (calls_.empty()) return std::nullopt;
        return calls_.back();
    }

  private:
    mutable Mutex mutex_;
    std::vector<Call> calls_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp::TestSupport
