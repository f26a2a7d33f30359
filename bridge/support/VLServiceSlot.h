#pragma once

// One process-wide slot holding the installed implementation of a bridge interface `T`, for the
// interfaces through which the bridge reaches the SDK layer above it. Installing and reading are
// thread-safe; a caller that read the slot keeps that implementation alive for as long as it holds it,
// even when another is installed meanwhile.

#include <memory>

#include "platform/AtomicSharedPtr.h"

namespace Velnora {

template <typename T>
class VLServiceSlot {
  public:
    // Installs `service` for the whole process (null uninstalls).
    static void install(std::shared_ptr<T> service) { slot().store(std::move(service)); }
    // The installed implementation, or null.
    static std::shared_ptr<T> installed() { return slot().load(); }

  private:
    static AtomicSharedPtr<T>& slot() {
        // Never destroyed, so bridge objects that call up during static destruction find an empty slot,
        // not a destroyed one.
        static auto* const value = new AtomicSharedPtr<T>();
        return *value;
    }
};

}  // namespace Velnora
