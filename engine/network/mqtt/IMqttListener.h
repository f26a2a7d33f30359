#pragma once

#include <string>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives the messages that arrive on the topics an MQTT client subscribed to.
class IMqttListener : public virtual IBeingDestroyed {
  public:
    ~IMqttListener() override = default;

    // Called once per incoming message, on the client's delivery thread ("MqttClient:broadcast"), never
    // on its network thread. The payload holds at most the client's payload limit.
    virtual void onMqttMessage(const std::string& topic, const std::string& message) = 0;
};

}  // namespace VelnoraCpp
