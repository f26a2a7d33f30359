#pragma once

// One process-wide slot for a service that a higher layer implements and installs, so that the bridge
// can call upward without including it. Any thread may install or read; a reader keeps the service it
// got alive for as long as it holds the pointer, even when another thread replaces it meanwhile.

#include <atomic>
#include <memory>

namespace Velnora {

template <typename T>
class VLServiceSlot {
  public:
    VLServiceSlot() = delete;

    // Installs `service` for the whole process; null uninstalls.
    static void install(std::shared_ptr<T> service) { slot().store(std::move(service)); }
    // The installed service, or null.
    static std::shared_ptr<T> installed() { return slot().load(); }

  private:
    // Allocated once and never destroyed, so that threads still running at exit find it alive.
    static std::atomic<std::shared_ptr<T>>& slot() {
        static auto* const instance = new std::atomic<std::shared_ptr<T>>();
        return *instance;
    }
};

}  // namespace Velnora
