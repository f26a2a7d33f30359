/*
 * Backs the central interface with one flag in place of a radio: scan calls write it and
 * isScanning reads it.
 */
#include "platform/BleCentral.h"

#include <atomic>

namespace Velnora {

namespace {

class StandInBleCentral final : public BleCentral {
  public:
    BleCentralState state() const override { return BleCentralState::Unknown; }
    void scanForPeripherals(const std::vector<std::string>&, bool) override { scanning_ = true; }
    void stopScan() override { scanning_ = false; }
    bool isScanning() const override { return scanning_; }

  private:
    // Atomic because the interface allows calls from any thread and no lock guards it.
    std::atomic<bool> scanning_{false};
};

}  // namespace

// The delegate is never stored, so null works here and its lifetime does not matter.
std::unique_ptr<BleCentral> makeStandInBleCentral(BleCentralDelegate* /*delegate*/) {
    return std::make_unique<StandInBleCentral>();
}

}  // namespace Velnora
