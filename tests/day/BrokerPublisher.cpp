/*
 * Runs a libmosquitto client whose network thread reports back through callbacks. Each callback
 * finds its object through the client's user pointer, changes the state under mutex_ and wakes the
 * waiters on changed_. waitConnected and publish sleep on that condition until their own predicate
 * holds or the limit passes.
 */
#include "tests/day/BrokerPublisher.h"

#include <mosquitto.h>

namespace Velnora::Day {

BrokerPublisher::BrokerPublisher(int32_t port, const std::string& clientId) {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (mosq_ == nullptr) return;
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // After a broker restart the thread tries again every second.
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
    // The callbacks are in place before the connection and the thread start, so no event is
    // missed.
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) {
        auto* publisher = static_cast<BrokerPublisher*>(self);
        std::lock_guard<std::mutex> lock(publisher->mutex_);
        // Only code 0 means accepted; after a refusal, waiters sleep on.
        publisher->connected_ = rc == 0;
        publisher->changed_.notify_all();
    });
    mosquitto_disconnect_callback_set(mosq_, [](mosquitto*, void* self, int) {
        auto* publisher = static_cast<BrokerPublisher*>(self);
        std::lock_guard<std::mutex> lock(publisher->mutex_);
        publisher->connected_ = false;
        publisher->changed_.notify_all();
    });
    mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* self, int mid) {
        auto* publisher = static_cast<BrokerPublisher*>(self);
        std::lock_guard<std::mutex> lock(publisher->mutex_);
        publisher->acknowledged_.insert(mid);
        publisher->changed_.notify_all();
    });
    mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq_);
}

BrokerPublisher::~BrokerPublisher() {
    if (mosq_ == nullptr) return;
    // Has to precede the stop: without force, mosquitto_loop_stop waits for the thread, which ends
    // only after a disconnect was requested.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

bool BrokerPublisher::waitConnected(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return connected_; });
}

bool BrokerPublisher::publish(const std::string& topic, const std::string& payload,
                              std::chrono::milliseconds limit) {
    if (mosq_ == nullptr) return false;
    int mid = 0;
    // The lock is held across the call so that an acknowledgement cannot be recorded before `mid` is.
    std::unique_lock<std::mutex> lock(mutex_);
    if (mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 2,
                          false) != MOSQ_ERR_SUCCESS)
        return false;
    // The wait releases the mutex, which lets the callback record `mid`.
    return changed_.wait_for(lock, limit, [this, mid] { return acknowledged_.count(mid) > 0; });
}

}  // namespace Velnora::Day
