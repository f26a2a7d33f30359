#pragma once

// The testing bridge: the host bridge with the three recorded replays (motion, radio, peer BLE) in place
// of the platform capture. It becomes the bridge's shared instance when the settings switch
// debugTestModuleEnable is on. Every bridge operation behaves as on the plain bridge; radio and peer
// rows travel the road of live samples, through the bridge's intake operations, and motion rows through
// the testing bridge's own sensor intake (the recorded time and accuracy kept).
//
// Its own `setup` registers the motion and radio replays instead of the live capture and starts the
// engine in positioning mode; the bridge's full set-up stays available and unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLVelnoraBleAdsHocTest.h"
#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "bridge/wrapper/VLVelnoraLib.h"

namespace Velnora {

class VLVelnoraLibTesting : public VLVelnoraLib {
  public:
    // The recordings the replays read: by default the main bundle's resources of the replays' names.
    struct Recordings {
        std::optional<std::string> sensors;
        std::optional<std::string> radio;
        std::optional<std::string> peers;
    };
    // Where the next testing bridge made reads its recordings (a tool that replays given files sets
    // them before the shared instance is made).
    static void setRecordings(Recordings recordings);

    // The bridge's own creation, then the motion, radio and peer replays (the radio recording is loaded
    // at once by the radio and peer replays).
    VLVelnoraLibTesting();
    // The replays stop and join their readers before the bridge goes.
    ~VLVelnoraLibTesting() override;

    // Returns at once; on the global queue of default priority it sets the engine up with the replays
    // (device type 1, system version "12", the start-up, nearby, database, network, analytics,
    // positioning and blue-dot adapters, the sensors that the motion recording carries declared
    // available and the others not) and starts it in positioning mode.
    void setup();
    // Runs the testing set-up on the calling thread (what `setup`'s task does).
    void setupNow();

    // One recorded motion sample: its recorded time (nanoseconds since 1970 on the replay clock), its
    // values and accuracy, straight to the engine. An empty sample is dropped.
    void addSensorData(VelnoraCpp::Common::SensorType type, double time_ns, const std::vector<float>& values,
                       int32_t accuracy);

    VLVelnoraSensorsTest& testSensor() { return *testSensor_; }
    VLVelnoraWirelessTest& testWireless() { return *testWireless_; }
    VLVelnoraBleAdsHocTest& testBleAdHoc() { return *testBleAdHoc_; }

  private:
    // Rows of the replays reach the bridge: radio and peer rows its intake, motion rows the testing
    // sensor intake.
    class Intake : public VLReplayIntake {
      public:
        explicit Intake(VLVelnoraLibTesting& bridge) : bridge_(bridge) {}
        void addGpsCellularData(const VLGPSLoc& fix) override;
        void addWifiData(const std::vector<VLWifiDataBridge>& scan) override;
        void addBleData(const std::vector<VLBleDataBridge>& scan) override;
        void onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                           const std::string& ssid) override;
        void onBleAdHocDataReady(const std::string& sender, int64_t txPower, int64_t rxPower,
                                 const std::vector<uint8_t>& payload) override;
        void addSensorData(VelnoraCpp::Common::SensorType type, double time_ns,
                           const std::vector<float>& values, int32_t accuracy) override;

      private:
        VLVelnoraLibTesting& bridge_;
    };

    Intake intake_{*this};
    std::unique_ptr<VLVelnoraSensorsTest> testSensor_;
    std::unique_ptr<VLVelnoraWirelessTest> testWireless_;
    std::unique_ptr<VLVelnoraBleAdsHocTest> testBleAdHoc_;
};

}  // namespace Velnora
