/*
 * Records one walked path by passing what the listeners hear on to a CalibrationContainer. The
 * constructor registers at once, start opens a package, setPath adds the expected route,
 * stopRecording ends the listening, and processData closes the package and returns its bytes. The
 * tag id and MAC address wait in members until start copies them, so they have to be set before
 * it.
 */
#include "engine/calibration/modules/CalibrationByPath.h"

#include <utility>

#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

CalibrationByPath::CalibrationByPath(CalibrationManager* /*manager*/, IDataSourceListeners* dataSources,
                                     IDataProcessingListeners* dataProcessing)
    : dataSources_(dataSources), dataProcessing_(dataProcessing) {
    debugLog.d("%s constructor", kLogTag);
    // Last step of construction: the container and the other members exist by now, so a callback
    // may arrive before the constructor returns.
    registerListeners();
}

CalibrationByPath::~CalibrationByPath() {
    debugLog.d("%s destructor", kLogTag);
    // Set before unregistering, so isBeingDestroyed already answers true while the listeners are
    // removed. The members are destroyed only after this body.
    beingDestroyed_.store(true);
    unRegisterListeners();
}

template <typename Use>
void CalibrationByPath::withContainer(Use use) {
    container_.sync([this, &use] { use(container_.getMutable()); });
}

void CalibrationByPath::registerListeners() {
    debugLog.d("%s registerListeners", kLogTag);
    // Both pointers are borrowed and are used again from the destructor, so the objects behind
    // them have to outlive this one.
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->registerWifiDataListener(this);
        dataSources_->registerBleDataListener(this);
        dataSources_->registerRawGpsCellularListener(this);
        dataSources_->registerWifiConnectivityListener(this);
        dataSources_->registerSensorDataListener(CalibrationContainer::recordedSensors(this));
    } else {
        // Also reached when the sources exist but are being destroyed.
        debugLog.d("%s mDataSources is null", kLogTag);
    }
    if (dataProcessing_ != nullptr && !dataProcessing_->isBeingDestroyed()) {
        dataProcessing_->registerStepListener(this);
    } else {
        debugLog.d("%s mDataProcessing is null", kLogTag);
    }
}

void CalibrationByPath::unRegisterListeners() {
    debugLog.d("%s unRegisterListeners", kLogTag);
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->unRegisterWifiDataListener(this);
        dataSources_->unRegisterBleDataListener(this);
        dataSources_->unRegisterRawGpsCellularListener(this);
        dataSources_->unRegisterWifiConnectivityListener(this);
        dataSources_->unRegisterSensorDataListener(this);
    }
    if (dataProcessing_ != nullptr && !dataProcessing_->isBeingDestroyed()) {
        dataProcessing_->unRegisterStepListener(this);
    }
}

void CalibrationByPath::start(int32_t propertyId, CalibrationCallback* /*callback*/) {
    debugLog.d("%s start", kLogTag);
    propertyId_ = propertyId;
    // beginSession has to come first: it discards the old package and creates the new one, so a
    // tag id or address posted earlier would be lost.
    withContainer([this, propertyId](CalibrationContainer& container) {
        container.beginSession(CalibrationProto::CALIBRATION_TYPE_BY_PATH, propertyId);
        container.setTagId(tagId_);
        container.setDeviceMacAddress(deviceMacAddress_);
    });
}

void CalibrationByPath::stopRecording() {
    debugLog.d("%s stopRecording", kLogTag);
    // The package stays open for processData. start does not register again, so a stopped instance
    // is not set up to hear a second recording.
    unRegisterListeners();
}

HashMap<int32_t, ByteArray> CalibrationByPath::processData() {
    debugLog.d("%s processData", kLogTag);
    HashMap<int32_t, ByteArray> package;
    // finishSession waits for the container's queue inside sync. The queued tasks work on the
    // container directly and do not enter the holder, so they do not depend on this call leaving
    // it.
    withContainer([&package](CalibrationContainer& container) { package = container.finishSession(); });
    return package;
}

void CalibrationByPath::setPath(const std::vector<std::shared_ptr<Position>>& positions) {
    // Needs a started session, as without a package the positions are dropped. A second call
    // appends to the path.
    withContainer([&positions](CalibrationContainer& container) { container.addPath(positions); });
}

void CalibrationByPath::setTagId(const std::string& tagId) { tagId_ = tagId; }

void CalibrationByPath::setDeviceMacAddress(const std::string& macAddress) { deviceMacAddress_ = macAddress; }

void CalibrationByPath::onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                    double time) {
    if (scan == nullptr) return;
    // Capturing scan by reference and moving from it relies on the lambda running once, before
    // this method returns.
    withContainer(
        [&scan, time](CalibrationContainer& container) { container.addRssRawBle(std::move(scan), time); });
}

void CalibrationByPath::onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                     double time) {
    if (scan == nullptr) return;
    withContainer(
        [&scan, time](CalibrationContainer& container) { container.addRssRawWifi(std::move(scan), time); });
}

void CalibrationByPath::onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) {
    withContainer([&fix, floorNumber](CalibrationContainer& container) {
        container.onRawGpsCellular(fix, floorNumber);
    });
}

void CalibrationByPath::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) {
    if (state == nullptr) return;
    withContainer(
        [&state](CalibrationContainer& container) { container.addWifiConnectivityData(std::move(state)); });
}

void CalibrationByPath::onRawSensorData(const SensorData& sample) {
    withContainer([&sample](CalibrationContainer& container) { container.onRawSensorData(sample); });
}

void CalibrationByPath::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (step == nullptr) return;
    withContainer([&step](CalibrationContainer& container) { container.addStepEvent(step); });
}

}  // namespace VelnoraCpp
