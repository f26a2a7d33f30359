#pragma once

#include <cstdint>
#include <string>

#include "engine/core/params/PerFloorValues.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// How strongly the particle filter injects new particles in a building and on single floors, for the
// running device (see PerFloorValues for the per-floor rule). Read-only once built; copies share the
// per-floor map.
class InjectionConfig {
  public:
    // The injection level; each has a search-ellipse isoline and an injected ratio.
    enum InjectionLevel : int32_t {
        // "No Injection": isoline 1.0, ratio 0.
        NO_INJECTION = 0,
        // "Low Injection": isoline 0.99, ratio 0.5.
        LOW_INJECTION = 1,
        // "Medium Injection": isoline 0.95, ratio 1.0.
        MEDIUM_INJECTION = 2,
        // "High Injection": isoline 0.68, ratio 1.0.
        HIGH_INJECTION = 3,
    };

    // The levels for the running device (Current::device_type): the Android fields on 1, the iOS fields on
    // 2; on any other device no injection and no floor entries.
    explicit InjectionConfig(const PositioningProto::InjectionConfig& message);
    virtual ~InjectionConfig() = default;

    // The level in force on `floor`.
    InjectionLevel getInjectionLevel(int32_t floor) const { return values_.get(floor); }
    // The building level and the per-floor entries.
    const PerFloorValues<InjectionLevel>& getValues() const { return values_; }

    // The level of a message value: 10 NO_INJECTION, 30 MEDIUM_INJECTION, 40 HIGH_INJECTION, any other
    // value (20 and 0 included) LOW_INJECTION.
    static InjectionLevel convert(PositioningProto::InjectionLevel level);
    // The level's search-ellipse isoline and injected ratio; a value outside 0 to 3 gives 1.0 and 0.
    static float getInjectionSearchEllipseIsoline(InjectionLevel level);
    static float getInjectionRatio(InjectionLevel level);
    // "<name>: isoline: <isoline>, ratio: <ratio>" with 3 significant digits, e.g. "Low Injection: isoline:
    // 0.99, ratio: 0.5"; a value outside 1 to 3 is named "No Injection".
    static std::string labelInjectionConfig(InjectionLevel level);

  private:
    PerFloorValues<InjectionLevel> values_;
};

}  // namespace VelnoraCpp
