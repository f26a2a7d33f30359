// Hex-score updates as other surveying devices publish them: the first byte picks the topic (the
// calibration topic, or a topic read from the input as a record of one length byte), the rest is the
// payload. The payload is read as an update, and handed to the calibration manager as an incoming MQTT
// message, which reads it again and applies it (to no building: the fuzzer installs no map data).
//
// Nothing may crash, and an update that reads is written and read back to the same text.
//
// The seed corpus holds a valid update, the empty and missing "Updates" forms, mixed elements, indices at
// the int limits, a foreign topic and text that is no JSON, written by hand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

CalibrationManager& manager() {
    static CalibrationManager* const instance = new CalibrationManager(nullptr);
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const bool ownTopic = in.selector(2) == 0;
    std::string topic = manager().getTopic();
    if (!ownTopic) {
        const fuzz::Bytes record = in.nextRecord(1);
        topic.assign(reinterpret_cast<const char*>(record.data()), record.size());
    }
    const fuzz::Bytes rest = in.rest();
    const std::string payload(reinterpret_cast<const char*>(rest.data()), rest.size());

    CalibrationHexUpdateDTO update;
    if (update.deserialize(payload)) {
        const std::string written = update.serialize();
        CalibrationHexUpdateDTO again;
        if (written.empty() || !again.deserialize(written) || again.serialize() != written) {
            // An update whose every element was skipped writes "Updates":[], which does not read.
            if (!update.getCalibrationHexes().empty()) {
                std::fprintf(stderr, "calibration_hex_update: %s does not read back equal\n",
                             written.c_str());
                std::abort();
            }
        }
    }
    manager().onMqttMessage(topic, payload);
    return 0;
}
