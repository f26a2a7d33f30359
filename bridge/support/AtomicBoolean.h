#pragma once

// A thread-safe boolean held in one 32-bit word that is 0 (false) or 1 (true). Plain reads and writes of
// the word, and a compare-and-swap with a full memory barrier for callers that must change it in one
// step. Each instance has its own word.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class AtomicBoolean : public PlatformObject {
  public:
    // Holds false.
    AtomicBoolean() = default;
    // Holds `value`.
    explicit AtomicBoolean(bool value) : word_(value ? 1 : 0) {}
    ~AtomicBoolean() override = default;

    // A new boolean holding false.
    static std::shared_ptr<AtomicBoolean> init() { return std::make_shared<AtomicBoolean>(); }
    // A new boolean holding `value`.
    static std::shared_ptr<AtomicBoolean> initWithValue(bool value) {
        return std::make_shared<AtomicBoolean>(value);
    }

    // The held value.
    bool getValue() const { return word_.load() != 0; }
    // Replaces the held value.
    void setValue(bool value) { word_.store(value ? 1 : 0); }
    // Replaces the held value by `value` only if it equals `expected`, in one atomic step; true when it
    // replaced it.
    bool compareTo_andSetValue(bool expected, bool value);
    // Stores `value` and returns the value it replaced, in one atomic step.
    bool getAndSetValue(bool value);

  private:
    std::atomic<int32_t> word_{0};
};

}  // namespace Velnora
