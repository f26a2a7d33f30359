#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/PositioningMode.h"
#include "engine/core/ThrottleMode.h"
#include "engine/core/models/Position.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

// The engine's process-wide state: the device, user and app it runs for, the modes it runs in, where the
// user is, and session bookkeeping. It has no instances: every member is a static and every operation a
// static function.
//
// Threads: every member may be written at any time from any thread (the host sets the device, user,
// screen and sensors through the facade while a walk plays and engine threads read them), so none is
// plain:
// - the numbers and flags are atomics, read and written with sequentially consistent operations and no
//   lock; two of them written one after the other (real_to_map_scf and map_to_real_scf, the screen's
//   three) are not one unit;
// - the texts, the vector and `user_position` are ThreadSafe holders: read with get() (a copy), written
//   by assignment under their reader-writer lock.
//
// Lifecycle: every member holds its initial value from load time on. `reset` (called when the engine
// facade is destroyed) restores the reset value of every member except the kept ones: throttle_mode,
// receiving_unreliable_data, last_particle_filter_reset_ms, visit_number, location_services_start_time,
// mobile_sdk_version, the five sensor flags, enable_testing_positioning_mode, awoken_from_deep_sleep and
// thread_limit. `resetForTesting` restores those too.
class Current {
  public:
    Current() = delete;

    static constexpr char kLogTag[] = "Current:";

    // --- Device, user and app, passed by the host.
    // Written on the host's thread while the analytics and calibration threads read them.

    // User or device identifier, stored with the device type.
    static inline ThreadSafe<std::string> user_id;
    // A Common::Device value: 1 Android, 2 iOS, 0 not set.
    static inline std::atomic<int32_t> device_type{0};
    // Operating-system version text, stored with the device type.
    static inline ThreadSafe<std::string> os_version_code;
    // 1 normal positioning, 2 calibration, 3 kiosk, 4 data capture, 5 simulator.
    static inline std::atomic<int32_t> sdk_mode{1};
    // Identifier of the data capture being replayed; -1 for none.
    static inline std::atomic<int32_t> data_capture_id{-1};
    // The replay clock: current minus recorded Unix milliseconds during a replay. Meaningful only while
    // data_capture_unix_time_ms_offset_set is true, since any value, 0 and negative ones included, is a
    // valid offset. A writer stores the offset before it sets the flag.
    static inline std::atomic<double> data_capture_unix_time_ms_offset{0.0};
    // Whether the replay clock's offset has been set in the current replay pass; false until then.
    static inline std::atomic<bool> data_capture_unix_time_ms_offset_set{false};

    // --- Where the user is.

    // Current property, building and floor; -1 for none.
    static inline std::atomic<int32_t> property_id{-1};
    static inline std::atomic<int32_t> building_id{-1};
    static inline std::atomic<int32_t> floor_id{-1};
    // Map metres per real metre at the current property's latitude; 1.0 until a property is entered.
    // Written together with map_to_real_scf (one after the other, not as one unit).
    static inline std::atomic<float> real_to_map_scf{1.0f};
    // Real metres per map metre at the current property's latitude: the inverse of real_to_map_scf.
    static inline std::atomic<float> map_to_real_scf{1.0f};
    // Whether the blue dot is currently shown.
    static inline std::atomic<bool> position_visibility{false};
    // The last user position published by the service manager; empty until one is published.
    static inline ThreadSafe<std::optional<Position>> user_position;
    // Whether the positioning algorithm service has been initialised.
    static inline std::atomic<bool> algorithm_service_init{false};
    // Unix milliseconds of the last particle-filter (re)initialisation. Kept by reset.
    static inline std::atomic<double> last_particle_filter_reset_ms{0.0};

    // --- User demographics and session.

    // Visit counter. Kept by reset.
    static inline std::atomic<int32_t> visit_number{1};
    // A Common::Gender value; 0 unknown.
    static inline std::atomic<int32_t> gender{0};
    static inline std::atomic<int32_t> age{0};
    // Unix milliseconds at which the engine facade was created.
    static inline std::atomic<double> session_start_time{0.0};
    // Unix milliseconds of the last start of location services. Kept by reset.
    static inline std::atomic<double> location_services_start_time{0.0};
    // Session identifier, a random UUID text (initSessionUID).
    static inline ThreadSafe<std::string> session_uid;
    // Login e-mail passed by the host. Personal data: never logged.
    static inline ThreadSafe<std::string> email;
    static inline ThreadSafe<std::string> manufacturer;
    static inline ThreadSafe<std::string> model;
    static inline ThreadSafe<std::string> app_name;
    static inline ThreadSafe<std::string> app_version;
    // Version of the SDK layer. Kept by reset.
    static inline ThreadSafe<std::string> mobile_sdk_version;
    // Mobile network operators passed by the host.
    static inline ThreadSafe<std::vector<std::string>> service_providers;
    // Screen resolution in pixels and density; -1 when not passed.
    static inline std::atomic<int32_t> screen_px_width{-1};
    static inline std::atomic<int32_t> screen_px_height{-1};
    static inline std::atomic<int32_t> screen_px_density{-1};
    // Sensor availability. Kept by reset.
    static inline std::atomic<bool> has_accelerometer{true};
    static inline std::atomic<bool> has_gyroscope{true};
    static inline std::atomic<bool> has_barometer{true};
    static inline std::atomic<bool> has_magnetometer{true};
    static inline std::atomic<bool> has_gravity{true};
    // The engine's private file folder.
    static inline ThreadSafe<std::string> file_dir;

    // --- Modes.

    // Current positioning mode; MODE_INFO at start.
    static inline std::atomic<PositioningMode> positioning_mode{MODE_INFO};
    // Wi-Fi scan throttling; UNKNOWN_THROTTLE at start. Kept by reset.
    static inline std::atomic<ThrottleMode> throttle_mode{UNKNOWN_THROTTLE};
    // Developer switch that lets map data select the testing positioning mode. Kept by reset.
    static inline std::atomic<bool> enable_testing_positioning_mode{false};
    // Host-reported flag, copied into the analytics session. Kept by reset.
    static inline std::atomic<bool> awoken_from_deep_sleep{false};

    // --- Operations.

    // The number of threads for a pool that serves `n` independent work items: the smaller of `n`, the
    // hardware threads the platform reports (read at the first call) and thread_limit (when set), and
    // never less than 1 (also for n = 0 or a platform that cannot tell its thread count).
    static unsigned getNumThreads(unsigned n);
    // As above with the platform's hardware thread count given (0 meaning unknown).
    static unsigned getNumThreads(unsigned n, unsigned hardwareThreads);
    // The most threads any engine pool may use; 0 for no limit beyond the hardware. A replay or a test
    // sets 1 so that, with a fixed random seed (RandomSeed), a run is reproducible bit for bit. Kept by
    // reset.
    static inline std::atomic<unsigned> thread_limit{0};

    // A new random (version 4) UUID in canonical lower-case text form, drawn from the operating system's
    // random source. A failure of that source never propagates: the UUID is then drawn from a generator
    // seeded with the clocks, so the text keeps its form and carries no user data.
    static std::string generateUID();
    // Stores generateUID() in session_uid.
    static void initSessionUID();

    // Logs the mode's name at verbose level, then stores it. Any value is accepted.
    static void setWifiThrottleMode(ThrottleMode mode);
    static ThrottleMode getWifiThrottleMode();
    // True while the throttle mode is THROTTLED or UNKNOWN_THROTTLE.
    static bool isThrottled();
    // On Android (device_type 1) only: an OS major version below 28 (or unknown) sets UNTHROTTLED_SYSTEM,
    // exactly 28 sets THROTTLED, a later one leaves the mode unchanged.
    static void initWifiThrottleByOsVersion();
    // The major version number at the start of os_version_code ("13.4.1" gives 13, "28" gives 28), or -1
    // when the text does not start with a number ("iOS 13.4", "") or the number is out of range.
    static int getOsVersionCodeInt();

    static void setPositioningMode(PositioningMode mode);
    static PositioningMode getPositioningMode();

    // Records that incoming location data is unreliable (engaged true) or reliable (engaged false).
    static void setReceivingUnreliableData();
    static void setReceivingReliableData();
    // Empty until one of the setters ran.
    static std::optional<bool> isReceivingUnreliableData();

    // Writes the reset value of every member that is not kept (see the class comment). Called from the
    // engine facade's destructor.
    static void reset();
    // reset(), then the kept members back to their initial values too, so that tests start from the
    // state of a freshly loaded library whatever ran before. For tests only.
    static void resetForTesting();

  private:
    // Whether incoming location data is unreliable, read and written through the functions above:
    // kUnreported until first reported, else 0 (reliable) or 1 (unreliable). Kept by reset. One byte, so
    // that every compiler keeps it lock-free.
    static constexpr int8_t kUnreported = -1;
    static inline std::atomic<int8_t> receiving_unreliable_data{kUnreported};
};

}  // namespace VelnoraCpp
