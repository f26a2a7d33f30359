/*
 * Formats each delivery with number() and passes the line to add(), the one place that stamps the
 * time and appends to the call list. Readers can deliver from their own threads while a test looks
 * on, so one mutex guards both lists and the accessors return copies. Sensor timestamps are kept
 * in a list of their own, in delivery order, because they are not part of the text.
 */
#pragma once

// A replay intake that writes every call it receives as one line of text, with the engine time since
// the intake was made, so tests compare what a replay delivered (and when) against a table.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "engine/utils/tools/EngineClock.h"

namespace Velnora::TestDoubles {

class RecordingReplayIntake : public VLReplayIntake {
  public:
    struct Call {
        std::string text;
        int64_t at_ms;  // engine time since the intake was made
        // Equality covers the text and the exact millisecond, so a whole replay can be compared
        // with a table in one step.
        bool operator==(const Call&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Call& call) {
            // Prints a call as it is written in the tables, for example {"gps 1 2 3", 500}, so a
            // failure can be compared with the source by eye.
            return out << "{\"" << call.text << "\", " << call.at_ms << "}";
        }
    };

    // The start is read at construction, so a test with a manual clock has to create the clock
    // before the intake.
    RecordingReplayIntake() : start_(VelnoraCpp::EngineClock::now()) {}

    void addGpsCellularData(const VLGPSLoc& fix) override {
        add("gps " + number(fix.latitude) + " " + number(fix.longitude) + " " + number(fix.accuracy));
    }
    // A scan becomes one line however many samples it has, so the text shows how rows were
    // grouped. The BSSID comes first: "wifi [b1|s1|-60] [b2|s2|-61]".
    void addWifiData(const std::vector<VLWifiDataBridge>& scan) override {
        std::string text = "wifi";
        for (const VLWifiDataBridge& sample : scan) {
            text += " [" + sample.bssid + "|" + sample.ssid + "|" + number(sample.rssMean) + "]";
        }
        add(text);
    }
    void addBleData(const std::vector<VLBleDataBridge>& scan) override {
        std::string text = "ble";
        for (const VLBleDataBridge& sample : scan) {
            text += " [" + sample.bssid + "|" + sample.ssid + "|" + sample.proximityUUID + "|" +
                    std::to_string(sample.major) + "|" + std::to_string(sample.minor) + "|" +
                    number(sample.rssMean) + "]";
        }
        add(text);
    }
    void onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                       const std::string& ssid) override {
        add(std::string("connectivity ") + (connected ? "connected" : "disconnected") + " [" + bssid + "|" +
            ssid + "]");
    }
    void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                             const std::vector<uint8_t>& payload) override {
        std::string text =
            "adhoc " + sender + " " + std::to_string(txPower) + " " + std::to_string(rxPower) + " [";
        for (size_t i = 0; i < payload.size(); ++i) {
            // Two hex digits and the terminating NUL need three of the four chars. The payload
            // "AB" is written as [41 42] and an empty one as [].
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02X", payload[i]);
            text += (i == 0 ? "" : " ") + std::string(byte);
        }
        add(text + "]");
    }
    void addSensorData(VelnoraCpp::Common::SensorType type, double time_ns, const std::vector<float>& values,
                       int32_t accuracy) override {
        std::string text = "sensor " + std::to_string(type) + " acc " + std::to_string(accuracy) + " [";
        for (size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "" : " ") + number(values[i]);
        add(text + "]");
        // add() has taken and released the mutex by now. Holding it around that call would
        // deadlock, since std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        sensorTimes_ns_.push_back(time_ns);
    }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> texts;
        // Works on the copy from calls(), so the lock is not held while the texts are collected.
        for (const Call& call : calls()) texts.push_back(call.text);
        return texts;
    }
    std::vector<double> sensorTimes_ns() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sensorTimes_ns_;
    }

    // Shortest text that reads back as the same value.
    template <typename Number>
    static std::string number(Number value) {
        // to_chars writes no terminating NUL, so result.ptr marks the end. Keeping the value's own
        // type matters: the float 9.81 prints as 9.81, but widened to double it would show its
        // rounding error.
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    }

  private:
    void add(std::string text) {
        // The difference is cut down to whole milliseconds, and the time is taken before the wait
        // for the lock.
        const int64_t at =
            std::chrono::duration_cast<std::chrono::milliseconds>(VelnoraCpp::EngineClock::now() - start_)
                .count();
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({std::move(text), at});
    }

    const VelnoraCpp::EngineClock::time_point start_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<double> sensorTimes_ns_;
};

}  // namespace Velnora::TestDoubles
