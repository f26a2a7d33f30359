#pragma once

// The lock of a content record whose fields are each read and written whole: a getter returns a copy
// taken under the lock, a setter stores under it. Records derive from it and keep their fields beside
// it; a write that must change two fields together takes `fieldsMutex_` itself.

#include <utility>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class GuardedFields {
  protected:
    // A copy of `field`, read under the lock.
    template <typename T>
    T read(const T& field) const {
        VelnoraCpp::MutexLock hold(fieldsMutex_);
        return field;
    }
    // Stores `value` in `field` under the lock.
    template <typename T>
    void write(T& field, T value) {
        VelnoraCpp::MutexLock hold(fieldsMutex_);
        field = std::move(value);
    }

    // Guards every field of the deriving record that is read and written through `read` and `write`.
    mutable VelnoraCpp::Mutex fieldsMutex_;
};

}  // namespace Velnora
