/*
 * Runs the engine on recordings in place of live sensor and radio input. setRecordings stores the
 * paths process-wide, and each bridge copies them when it is constructed, building three replays
 * on one intake. setup queues setupNow, which hands the motion and wireless replays to the shared
 * engine and then initializes it. Rows flow from the replays through Intake into bridge_.
 * Destruction runs the other way: the engine stops first, then the replays go.
 */
#include "bridge/testing/VLVelnoraLibTesting.h"

#include <mutex>

#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformDevice.h"

namespace Velnora {

namespace {

struct RecordingsState {
    std::mutex mutex;
    VLVelnoraLibTesting::Recordings recordings;
};

RecordingsState& recordingsState() {
    // Never deleted, so the state stays usable while other static objects are destroyed at exit;
    // the language makes its first initialization thread-safe.
    static RecordingsState* const state = new RecordingsState();
    return *state;
}

// Returns a copy made under the lock, so a constructor works on one consistent set even if
// setRecordings runs meanwhile.
VLVelnoraLibTesting::Recordings currentRecordings() {
    RecordingsState& state = recordingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.recordings;
}

}  // namespace

// Reaches only bridges constructed afterwards, since the constructor reads the paths once.
void VLVelnoraLibTesting::setRecordings(Recordings recordings) {
    RecordingsState& state = recordingsState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recordings = std::move(recordings);
}

VLVelnoraLibTesting::VLVelnoraLibTesting() {
    const Recordings recordings = currentRecordings();
    testSensor_ = std::make_unique<VLVelnoraSensorsTest>(&intake_, recordings.sensors);
    testWireless_ = std::make_unique<VLVelnoraWirelessTest>(&intake_, recordings.radio);
    // With peers unset, this replay loads the radio recording too, and takes only the peer rows
    // from it.
    testBleAdHoc_ = std::make_unique<VLVelnoraBleAdsHocTest>(
        &intake_, recordings.peers ? recordings.peers : recordings.radio);
}

VLVelnoraLibTesting::~VLVelnoraLibTesting() {
    // The engine may still call the replays until its facade goes: stop it first.
    if (const auto holder = shared(); holder && holder->cpp) holder->cpp->stopLocationServices();
    // The replays were given a raw pointer to intake_, so they are destroyed while it still
    // exists; destroying the peer replay joins its reader, which ends its calls.
    testBleAdHoc_.reset();
    testWireless_.reset();
    testSensor_.reset();
}

void VLVelnoraLibTesting::setup() {
    // The task holds the bridge when it is shared, so that it outlives a dropped shared instance.
    std::shared_ptr<VLVelnoraLib> self = weak_from_this().lock();
    DispatchQueue::global(DispatchQos::Default).async([this, self] { setupNow(); });
}

// Needs the shared holder and its engine to exist. The local holder keeps both in place while the
// reference to the engine is in use.
void VLVelnoraLibTesting::setupNow() {
    const auto holder = shared();
    VelnoraCpp::VelnoraPositioningCpp& cpp = *holder->cpp;
    const std::string device = "0-" + PlatformDevice::current().identifierForVendor().value_or("");
    cpp.setDeviceType(static_cast<VelnoraCpp::Common::Device>(1), device, "12");
    cpp.setParams(VelnoraCpp::DeveloperOptionParams());
    cpp.setInitializationCallback(holder->init.get());
    cpp.setNearbyLocationChangeCallback(holder->nearby.get());
    cpp.setTestModuleCallback(testing);
    // The engine gets raw pointers to the replays here, which is why the destructor stops it
    // before freeing them.
    cpp.setInertialSensorCallback(testSensor_.get());
    cpp.setWirelessCallback(testWireless_.get());
    cpp.setDatabaseCallback(holder->database.get());
    cpp.setNetworkCallback(holder->network.get());
    cpp.setAnalyticsCallback(holder->analytics.get());
    cpp.setPositioningCallback(holder->positioning.get());
    cpp.setValidBlueDotCallback(holder->validBlueDotCallback.get());
    // As a host declares its phone's sensors before the engine starts: the motion recording's own.
    testSensor_->declareAvailability(cpp);
    // Comes last, so that the parameters, callbacks and sensor availability are in place when the
    // engine starts.
    cpp.initialize();
}

void VLVelnoraLibTesting::addSensorData(VelnoraCpp::Common::SensorType type, double time_ns,
                                        const std::vector<float>& values, int32_t accuracy) {
    // A reading without values is dropped here and never reaches the engine.
    if (values.empty()) return;
    shared()->cpp->addSensorData(type, time_ns, values, accuracy);
}

void VLVelnoraLibTesting::Intake::addGpsCellularData(const VLGPSLoc& fix) { bridge_.addGpsCellularData(fix); }

void VLVelnoraLibTesting::Intake::addWifiData(const std::vector<VLWifiDataBridge>& scan) {
    bridge_.addWifiData(scan);
}

void VLVelnoraLibTesting::Intake::addBleData(const std::vector<VLBleDataBridge>& scan) {
    bridge_.addBleData(scan);
}

void VLVelnoraLibTesting::Intake::onWifiConnectivityStateChange(bool connected, const std::string& bssid,
                                                                const std::string& ssid) {
    bridge_.onWifiConnectivityStateChange_bssid_ssid(connected, bssid, ssid);
}

// The payload is copied into a buffer that the shared pointer owns, so it can outlast the replay's
// row.
void VLVelnoraLibTesting::Intake::onBleAdHocDataReady(const std::string& sender, int64_t txPower,
                                                      int64_t rxPower, const std::vector<uint8_t>& payload) {
    bridge_.onBleAdHocDataReady_txPower_rxPower_data(sender, txPower, rxPower,
                                                     std::make_shared<const std::vector<uint8_t>>(payload));
}

void VLVelnoraLibTesting::Intake::addSensorData(VelnoraCpp::Common::SensorType type, double time_ns,
                                                const std::vector<float>& values, int32_t accuracy) {
    bridge_.addSensorData(type, time_ns, values, accuracy);
}

}  // namespace Velnora
