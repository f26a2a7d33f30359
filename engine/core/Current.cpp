#include "engine/core/Current.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <thread>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "engine/core/Common.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The major version at the start of an OS version text. The text is first cut after the first run of
// digits that a dot follows ("13.4.1" becomes "13", "iOS 13.4" becomes "iOS 13"); a text without such a
// run stays whole. The start of what is left is then read as a float (leading white space, sign,
// decimal, hexadecimal and exponent forms as strtof reads them) and truncated toward zero. A single
// linear scan: the text comes from the host and may be of any length.
int parseOsMajorVersion(const std::string& text) {
    size_t cut = text.size();
    size_t i = 0;
    while (i < text.size()) {
        if (!isAsciiDigit(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isAsciiDigit(text[end])) ++end;
        if (end < text.size() && text[end] == '.') {
            cut = end;
            break;
        }
        i = end;
    }
    const std::string head = text.substr(0, cut);
    errno = 0;
    char* parsedEnd = nullptr;
    const float value = std::strtof(head.c_str(), &parsedEnd);
    if (parsedEnd == head.c_str() || errno == ERANGE) return -1;
    // Infinities, NaN and values beyond int cannot be truncated to an int.
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return -1;
    return static_cast<int>(value);
}

// A version-4 UUID from a pseudo-random generator seeded with both clocks, the thread and a process-wide
// counter: the stand-in for the operating system's random source should that ever fail.
std::string clockSeededUID() {
    static std::atomic<uint64_t> calls{0};
    const uint64_t wall = std::bit_cast<uint64_t>(TimeHelper::unixTime_ms());
    const uint64_t steady = EngineClock::entropyTicks();
    const uint64_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const uint64_t call = calls.fetch_add(1);
    std::seed_seq seed{static_cast<uint32_t>(wall),   static_cast<uint32_t>(wall >> 32),
                       static_cast<uint32_t>(steady), static_cast<uint32_t>(steady >> 32),
                       static_cast<uint32_t>(thread), static_cast<uint32_t>(thread >> 32),
                       static_cast<uint32_t>(call),   static_cast<uint32_t>(call >> 32)};
    std::mt19937 engine(seed);
    boost::uuids::basic_random_generator<std::mt19937> generator(engine);
    return boost::uuids::to_string(generator());
}

}  // namespace

unsigned Current::getNumThreads(unsigned n) {
    // Read once: the library asks the kernel for it at every call (a file read on Linux), and pools are
    // sized at every filter step.
    static const unsigned kHardwareThreads = std::thread::hardware_concurrency();
    return getNumThreads(n, kHardwareThreads);
}

unsigned Current::getNumThreads(unsigned n, unsigned hardwareThreads) {
    // A pool of 0 threads would never run its work: an unknown count counts as one thread.
    unsigned available = std::max(hardwareThreads, 1u);
    if (const unsigned limit = thread_limit.load(); limit > 0) available = std::min(available, limit);
    return std::max(std::min(n, available), 1u);
}

std::string Current::generateUID() {
    try {
        boost::uuids::random_generator generator;
        return boost::uuids::to_string(generator());
    } catch (const std::exception& error) {
        debugLog.e("%s generateUID: the system random source failed (%s); using a clock-seeded generator",
                   kLogTag, error.what());
    } catch (...) {
        debugLog.e("%s generateUID: the system random source failed; using a clock-seeded generator",
                   kLogTag);
    }
    return clockSeededUID();
}

void Current::initSessionUID() { session_uid = generateUID(); }

void Current::setWifiThrottleMode(ThrottleMode mode) {
    debugLog.v("setWifiThrottle: %s", Common::getThrottleModeName(mode).c_str());
    throttle_mode.store(mode);
}

ThrottleMode Current::getWifiThrottleMode() { return throttle_mode.load(); }

bool Current::isThrottled() {
    const ThrottleMode mode = throttle_mode.load();
    return mode == THROTTLED || mode == UNKNOWN_THROTTLE;
}

void Current::initWifiThrottleByOsVersion() {
    if (device_type != 1) return;
    const int version = getOsVersionCodeInt();
    if (version < 28) {
        setWifiThrottleMode(UNTHROTTLED_SYSTEM);
    } else if (version == 28) {
        setWifiThrottleMode(THROTTLED);
    }
}

int Current::getOsVersionCodeInt() { return parseOsMajorVersion(os_version_code.get()); }

void Current::setPositioningMode(PositioningMode mode) { positioning_mode.store(mode); }

PositioningMode Current::getPositioningMode() { return positioning_mode.load(); }

void Current::setReceivingUnreliableData() {
    debugLog.v("%s setReceivingUnreliableData:", kLogTag);
    receiving_unreliable_data.store(1);
}

void Current::setReceivingReliableData() {
    debugLog.v("%s setReceivingReliableData", kLogTag);
    receiving_unreliable_data.store(0);
}

std::optional<bool> Current::isReceivingUnreliableData() {
    const int8_t value = receiving_unreliable_data.load();
    if (value == kUnreported) return std::nullopt;
    return value == 1;
}

void Current::reset() {
    user_id.set({});
    sdk_mode = 1;
    positioning_mode.store(MODE_INFO);
    device_type = 0;
    os_version_code.set({});
    data_capture_id = -1;
    data_capture_unix_time_ms_offset_set.store(false);
    data_capture_unix_time_ms_offset.store(0.0);
    position_visibility.store(false);
    user_position.set(std::nullopt);
    debugLog.v("%s reset -> algorithmServiceInit set to false", kLogTag);
    algorithm_service_init.store(false);
    property_id.store(-1);
    building_id.store(-1);
    floor_id.store(-1);
    real_to_map_scf.store(1.0f);
    map_to_real_scf.store(1.0f);
    gender = 0;
    age = 0;
    session_start_time = 0.0;
    session_uid.set({});
    email.set({});
    manufacturer.set({});
    model.set({});
    app_name.set({});
    app_version.set({});
    screen_px_width = -1;
    screen_px_height = -1;
    screen_px_density = -1;
    service_providers.set({});
    file_dir.set({});
}

void Current::resetForTesting() {
    reset();
    thread_limit.store(0);
    last_particle_filter_reset_ms.store(0.0);
    visit_number = 1;
    location_services_start_time = 0.0;
    mobile_sdk_version.set({});
    has_accelerometer = true;
    has_gyroscope = true;
    has_barometer = true;
    has_magnetometer = true;
    has_gravity = true;
    throttle_mode.store(UNKNOWN_THROTTLE);
    receiving_unreliable_data.store(kUnreported);
    enable_testing_positioning_mode = false;
    awoken_from_deep_sleep = false;
}

}  // namespace VelnoraCpp
