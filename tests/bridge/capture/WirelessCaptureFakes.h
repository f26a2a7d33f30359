#pragma once

// Fake platform sources and a recording intake for the location, beacon and Wi-Fi capture tests, and a
// fixture that gives each test a manual engine clock, a recording bridge logger and fresh process-wide
// settings. Every fake is thread-safe: the capture calls it from the main queue, the global queue and
// the Wi-Fi timer thread while the test reads.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/capture/VLLocationHostState.h"
#include "bridge/capture/VLUserLocationManager.h"
#include "bridge/capture/VLWirelessIntake.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/ApplicationState.h"
#include "platform/DispatchQueue.h"
#include "platform/LocationAuthorization.h"
#include "platform/LocationManager.h"
#include "platform/UserDefaults.h"
#include "platform/WifiNetworkInfo.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora::CaptureTesting {

// What the capture handed to the intake, in order.
class RecordingIntake : public VLWirelessIntake {
  public:
    struct Connectivity {
        bool connected = false;
        std::optional<std::string> bssid;
        std::optional<std::string> ssid;
        bool operator==(const Connectivity&) const = default;
    };
    struct Fix {
        double latitude = 0.0;
        double longitude = 0.0;
        double accuracy = 0.0;
        // Sent from a task of the global queue of default priority.
        bool onGlobalQueue = false;
    };

    void reportLocations(const std::vector<CLLocation>& locations) override {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(locations.size());
    }
    void addGpsCellularData(const VLGPSLoc& fix) override {
        std::lock_guard<std::mutex> lock(mutex_);
        fixes_.push_back(Fix{fix.latitude, fix.longitude, fix.accuracy,
                             DispatchQueue::global(DispatchQos::Default).isCurrent()});
    }
    void addBleData(const std::vector<VLBleDataBridge>& scan) override {
        std::lock_guard<std::mutex> lock(mutex_);
        scans_.push_back(scan);
    }
    void onWifiConnectivityStateChange(bool connected, const std::optional<std::string>& bssid,
                                       const std::optional<std::string>& ssid) override {
        std::lock_guard<std::mutex> lock(mutex_);
        connectivity_.push_back(Connectivity{connected, bssid, ssid});
    }

    // The sizes of the location lists reported, in order.
    std::vector<size_t> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    std::vector<Fix> fixes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fixes_;
    }
    // The latitudes of the fixes sent, in order: the tests tell their fixes apart by latitude.
    std::vector<double> latitudes() const {
        std::vector<double> out;
        for (const Fix& fix : fixes()) out.push_back(fix.latitude);
        return out;
    }
    std::vector<std::vector<VLBleDataBridge>> scans() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return scans_;
    }
    std::vector<Connectivity> connectivity() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return connectivity_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<size_t> reports_;
    std::vector<Fix> fixes_;
    std::vector<std::vector<VLBleDataBridge>> scans_;
    std::vector<Connectivity> connectivity_;
};

// Makes plain stand-in managers and remembers the last one, through which a test delivers fixes,
// beacons and authorisation reports. The manager belongs to the capture: read it only while the capture
// lives, after the queues have settled.
class FakeLocationSource : public LocationSource {
  public:
    std::unique_ptr<LocationManager> makeLocationManager() override {
        auto manager = std::make_unique<LocationManager>();
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = manager.get();
        ++made_;
        return manager;
    }
    LocationManager& latest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_NE(latest_, nullptr) << "no manager made yet";
        return *latest_;
    }
    int made() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_;
    }

  private:
    mutable std::mutex mutex_;
    LocationManager* latest_ = nullptr;
    int made_ = 0;
};

// Interfaces and their current network information, as a test scripts them.
class FakeWifiNetworkInfo : public WifiNetworkInfo {
  public:
    void setInterfaces(std::vector<std::pair<std::string, std::optional<Info>>> interfaces) {
        std::lock_guard<std::mutex> lock(mutex_);
        interfaces_ = std::move(interfaces);
    }
    std::vector<std::string> supportedInterfaces() override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        for (const auto& entry : interfaces_) names.push_back(entry.first);
        return names;
    }
    std::optional<Info> currentNetworkInfo(const std::string& interfaceName) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : interfaces_) {
            if (entry.first == interfaceName) return entry.second;
        }
        return std::nullopt;
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::optional<Info>>> interfaces_;
};

// A platform fix at (`latitude`, `longitude`) with accuracy `accuracy` metres.
inline CLLocation location(double latitude, double longitude = 0.0, double accuracy = 5.0) {
    CLLocation fix;
    fix.coordinate.latitude = latitude;
    fix.coordinate.longitude = longitude;
    fix.horizontalAccuracy = accuracy;
    return fix;
}

// Each test starts from the defaults of every process-wide setting the capture reads, on a manual
// engine clock, with a bridge logger that keeps every line. The capture objects a test makes must be
// destroyed before the fixture (declare them in the test body).
class WirelessCaptureTest : public ::testing::Test {
  protected:
    WirelessCaptureTest() : clock_(VelnoraCpp::TestSupport::kManualStartUnix_ms) { resetProcessState(); }
    ~WirelessCaptureTest() override {
        settle();
        resetProcessState();
    }

    // Runs everything the queues and timers hold for the current time.
    void settle() { clock_.advance(std::chrono::milliseconds(0)); }
    // Lets `length` of engine time pass, running what falls due on the way.
    void pass(std::chrono::milliseconds length) { clock_.advance(length); }

    // The messages of the lines written at `level`, in order.
    std::vector<std::string> linesAt(int64_t level) const {
        std::vector<std::string> out;
        for (const auto& line : logger_->lines()) {
            if (line.level == level) out.push_back(line.message);
        }
        return out;
    }

    static void setPropertyInfosUpdated(std::shared_ptr<std::atomic<bool>> flag) {
        VLLocationHostState::install({[flag] { return flag->load(); }, nullptr});
    }

    VelnoraCpp::ManualClock clock_;
    VelnoraCpp::TestSupport::ScopedBridgeServices logger_;
    RecordingIntake intake_;

  private:
    static void resetProcessState() {
        LocationAuthorization::reset();
        Application::reset();
        UserDefaults::standard().reset();
        VLLocationHostState::resetForTesting();
        VLUserLocationManager::resetForTesting();
        LocationSource::install(nullptr);
        WifiNetworkInfo::install(nullptr);
    }
};

}  // namespace Velnora::CaptureTesting
