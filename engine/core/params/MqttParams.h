#pragma once

#include <cstdint>
#include <string>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Where the calibration hex-score exchange connects: the MQTT broker and the credentials and TLS files
// it asks for. The host is empty by default, and with it empty the calibration manager makes no MQTT
// client, so nothing is published or received until a host sets a broker.
struct MqttSettings {
    // Broker host name or address; empty: no client.
    std::string host;
    int32_t port = 1883;
    // Sent with the CONNECT packet when not empty; the password only together with a user name. The
    // password is never written to the log.
    std::string user_name;
    std::string password;
    // TLS towards the broker, verified against the CA file or the CA directory (at least one of them).
    bool tls_enabled = false;
    std::string tls_ca_file;
    std::string tls_ca_path;
    // Delay between two connection attempts while the broker cannot be reached or refuses.
    int32_t reconnect_interval_ms = 20000;
};

// The process-wide MQTT settings. No instances: the members are static.
//
// Threads: `get` and `set` may be called from any thread; `mutex_` guards the settings, and `get`
// returns a copy. Lifecycle: the settings hold their defaults from load time on until `set`;
// `resetForTesting` restores the defaults.
class MqttParams {
  public:
    MqttParams() = delete;

    static MqttSettings get();
    static void set(const MqttSettings& settings);
    // Every setting back to its default. For tests only.
    static void resetForTesting();

  private:
    static inline Mutex mutex_;
    static inline MqttSettings settings_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
