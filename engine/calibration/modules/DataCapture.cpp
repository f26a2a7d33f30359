#include "engine/calibration/modules/DataCapture.h"

#include <utility>

#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

DataCapture::DataCapture(IDataSourceListeners* dataSources) : dataSources_(dataSources) {
    registerListeners();
}

DataCapture::~DataCapture() {
    beingDestroyed_.store(true);
    unRegisterListeners();
}

template <typename Use>
void DataCapture::withContainer(Use use) {
    container_.sync([this, &use] { use(container_.getMutable()); });
}

void DataCapture::registerListeners() {
    if (dataSources_ == nullptr || dataSources_->isBeingDestroyed()) return;
    dataSources_->registerWifiDataListener(this);
    dataSources_->registerBleDataListener(this);
    dataSources_->registerRawGpsCellularListener(this);
    dataSources_->registerWifiConnectivityListener(this);
    dataSources_->registerBleAdHocDataListener(this);
    dataSources_->registerSensorDataListener(CalibrationContainer::recordedSensors(this));
    dataSources_->registerCoreLocationEstimateIOSListener(this);
}

void DataCapture::unRegisterListeners() {
    if (dataSources_ == nullptr || dataSources_->isBeingDestroyed()) return;
    dataSources_->unRegisterWifiDataListener(this);
    dataSources_->unRegisterBleDataListener(this);
    dataSources_->unRegisterRawGpsCellularListener(this);
    dataSources_->unRegisterWifiConnectivityListener(this);
    dataSources_->unRegisterBleAdHocDataListener(this);
    dataSources_->unRegisterSensorDataListener(this);
    dataSources_->unRegisterCoreLocationEstimateIOSListener(this);
}

void DataCapture::start(int32_t propertyId, CalibrationCallback* /*callback*/) {
    debugLog.d("%s start", kLogTag);
    propertyId_ = propertyId;
    withContainer([propertyId](CalibrationContainer& container) {
        container.beginSession(CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE, propertyId);
    });
    registerListeners();
}

void DataCapture::stopRecording() { unRegisterListeners(); }

HashMap<int32_t, ByteArray> DataCapture::processData() {
    debugLog.d("%s processData", kLogTag);
    HashMap<int32_t, ByteArray> package;
    withContainer([&package](CalibrationContainer& container) { package = container.finishSession(); });
    return package;
}

void DataCapture::setGroundTruth(const std::vector<std::shared_ptr<GroundTruthEvent>>& events) {
    withContainer([&events](CalibrationContainer& container) { container.addGroundTruth(events); });
}

void DataCapture::addDescription(const std::string& description) {
    withContainer([&description](CalibrationContainer& container) { container.addDescription(description); });
}

void DataCapture::onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                              double time) {
    withContainer(
        [&scan, time](CalibrationContainer& container) { container.addRssRawBle(std::move(scan), time); });
}

void DataCapture::onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                               double time) {
    withContainer(
        [&scan, time](CalibrationContainer& container) { container.addRssRawWifi(std::move(scan), time); });
}

void DataCapture::onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) {
    withContainer([&fix, floorNumber](CalibrationContainer& container) {
        container.onRawGpsCellular(fix, floorNumber);
    });
}

void DataCapture::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    withContainer([&position](CalibrationContainer& container) {
        container.onCoreLocationEstimateIOS(std::move(position));
    });
}

void DataCapture::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) {
    withContainer(
        [&state](CalibrationContainer& container) { container.addWifiConnectivityData(std::move(state)); });
}

void DataCapture::onRawSensorData(const SensorData& sample) {
    withContainer([&sample](CalibrationContainer& container) { container.onRawSensorData(sample); });
}

void DataCapture::onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                                     std::shared_ptr<const ByteArray> bytes) {
    withContainer([&packet, &bytes](CalibrationContainer& container) {
        container.addRawBleAdHoc(std::move(packet), std::move(bytes));
    });
}

}  // namespace VelnoraCpp
