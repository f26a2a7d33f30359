#pragma once

// The other surveying device of the day's calibration stretch: a plain libmosquitto client (MQTT 3.1.1,
// clean session) with its own network thread, which reconnects by itself after the broker went away,
// and publishes at QoS 2, so that the broker hands each update on to a subscriber at QoS 2 (exactly
// once) and its last acknowledgement tells that it took the update.
//
// Threads: every operation may be called from any thread; `mutex_` guards the members below it, which
// the network thread's callbacks write.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

struct mosquitto;

namespace Velnora::Day {

class BrokerPublisher {
  public:
    // Connects as `clientId` to 127.0.0.1:`port` and starts the network thread.
    BrokerPublisher(int32_t port, const std::string& clientId);
    // Disconnects and lets the network thread end by itself.
    ~BrokerPublisher();
    BrokerPublisher(const BrokerPublisher&) = delete;
    BrokerPublisher& operator=(const BrokerPublisher&) = delete;

    // Waits at most `limit` until the broker has accepted the connection; whether it has.
    bool waitConnected(std::chrono::milliseconds limit);
    // Publishes `payload` on `topic` at QoS 2, not retained, and waits at most `limit` for the broker's
    // last acknowledgement (PUBCOMP): true once the broker took it.
    bool publish(const std::string& topic, const std::string& payload, std::chrono::milliseconds limit);

  private:
    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool connected_ = false;
    std::set<int> acknowledged_;
};

}  // namespace Velnora::Day
