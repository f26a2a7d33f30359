#pragma once

#include <memory>

namespace VelnoraCpp {

// When the blue dot is to be declared invalid: always, never, or when the phone lacks inertial sensors or
// a barometer, or while the engine receives unreliable data. An immutable value shared through shared
// pointers; AlgorithmParams turns it into a valid-blue-dot error type.
class BlueDotCriteria {
  public:
    // Prefix of the criteria's error lines.
    static constexpr char kLogTag[] = "BlueDotCriteria:";

    // Makes criteria from a fixed set of defaults: invalid when inertial sensors are missing or data are
    // unreliable, and nothing else.
    class Builder {
      public:
        Builder() = default;
        virtual ~Builder() = default;

        // Invalid when inertial processing is not possible (already the default).
        Builder& setDisableIfMissingInertialSensors();
        // Invalid while the engine reports unreliable data (already the default).
        Builder& setDisableIfUnreliableData();
        // New criteria with the builder's five switches.
        std::shared_ptr<BlueDotCriteria> build() const;

      private:
        bool enable_always_ = false;
        bool disable_always_ = false;
        bool disable_if_missing_inertial_sensors_ = true;
        bool disable_if_missing_barometer_ = false;
        bool disable_if_unreliable_data_ = true;
    };

    // Stores the five switches and logs them at verbose level. Enable-always together with disable-always
    // is contradictory: it is logged as an error (never an abort, since criteria may come from the host)
    // and AlgorithmParams::setBlueDotCriteria refuses such criteria.
    BlueDotCriteria(bool enableAlways, bool disableAlways, bool ifMissingInertialSensors,
                    bool ifMissingBarometer, bool ifUnreliableData);
    virtual ~BlueDotCriteria() = default;

    // The blue dot is always valid.
    bool enableAlways() const { return enable_always_; }
    // The blue dot is always invalid.
    bool disableAlways() const { return disable_always_; }
    // Invalid when inertial processing is not possible.
    bool ifMissingInertialSensors() const { return disable_if_missing_inertial_sensors_; }
    // Invalid when the phone has no barometer.
    bool ifMissingBarometer() const { return disable_if_missing_barometer_; }
    // Invalid while the engine reports unreliable data.
    bool ifUnreliableData() const { return disable_if_unreliable_data_; }

    // New criteria that disable the blue dot when inertial sensors are missing or data are unreliable.
    static std::shared_ptr<BlueDotCriteria> getDefault();

  private:
    bool enable_always_;
    bool disable_always_;
    bool disable_if_missing_inertial_sensors_;
    bool disable_if_missing_barometer_;
    bool disable_if_unreliable_data_;
};

}  // namespace VelnoraCpp
