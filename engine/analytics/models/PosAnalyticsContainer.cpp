#include "engine/analytics/models/PosAnalyticsContainer.h"

#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

AnalyticsProto::LocationState locationStateType(LocationState state) {
    switch (state) {
        case OUTSIDE_PROPERTY:
            return AnalyticsProto::LOCATION_STATE_OUTSIDE_PROPERTY;
        case INSIDE_PROPERTY:
            return AnalyticsProto::LOCATION_STATE_INSIDE_PROPERTY;
        case INSIDE_BUILDING:
            return AnalyticsProto::LOCATION_STATE_INSIDE_BUILDING;
        default:
            return AnalyticsProto::LOCATION_STATE_UNDETERMINED;
    }
}

void updatePosition(const IPosition& position, AnalyticsProto::Position* record) {
    record->set_propertyid(position.getPropertyId());
    record->set_buildingid(position.getBuildingId());
    record->set_floorid(position.getFloorId());
    record->set_x(position.getX());
    record->set_y(position.getY());
    record->set_varx(position.getVarX());
    record->set_vary(position.getVarY());
    record->set_covxy(position.getCovXY());
    record->set_unixtime_ms(position.getTimestamp());
}

}  // namespace

void PosAnalyticsContainer::setPropertyId(int32_t propertyId) {
    package_.set_propertyid(propertyId);
    if (propertyId > 0) {
        const std::shared_ptr<PropertyData> data =
            MapDataManager::getInstance()->getCachedPropertyData(propertyId);
        package_.set_propertyversion(data ? data->getVersion() : -1);
    }
    debugLog.d("AnalyticsContainer: property_id updated to %d", propertyId);
}

void PosAnalyticsContainer::setBuildingId(int32_t buildingId) {
    package_.set_buildingid(buildingId);
    if (buildingId > 0) {
        const std::shared_ptr<BuildingDataPos> data =
            MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
        package_.set_buildingversion(data ? data->getVersion() : -1);
    }
    debugLog.d("AnalyticsContainer: building_id updated to %d", buildingId);
}

int32_t PosAnalyticsContainer::getPropertyId() const { return package_.propertyid(); }

int32_t PosAnalyticsContainer::getBuildingId() const { return package_.buildingid(); }

int32_t PosAnalyticsContainer::getSize() const { return static_cast<int32_t>(package_.ByteSizeLong()); }

std::shared_ptr<ByteArray> PosAnalyticsContainer::serializeAndClear() {
    auto bytes = std::make_shared<ByteArray>();
    package_.set_cppversion(Version::cppVersion());
    package_.set_unixtime_ms(TimeHelper::unixTime_ms());
    package_.set_sessionuid(Current::session_uid);
    debugLog.v("%s serializeAndClear -> Before: %d bytes", kLogTag, getSize());
    if (!bytes->serializeToByteArray(package_)) {
        debugLog.e("%s serializeAndClear -> the package could not be encoded", kLogTag);
    }
    package_.Clear();
    debugLog.v("%s serializeAndClear -> After: %d bytes", kLogTag, getSize());
    setPropertyId(Current::property_id.load());
    setBuildingId(Current::building_id.load());
    return bytes;
}

void PosAnalyticsContainer::onLocationStatusChange(double time,
                                                   std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    AnalyticsProto::LocationStatusEvent* record = package_.add_locationstatusevents();
    record->set_unixtime_ms(time);
    record->set_propertyid(status->getPropertyId());
    record->set_buildingid(status->getBuildingId());
    record->set_state(locationStateType(status->getLocationState()));
    record->set_buildingprob(status->getBuildingProb());
    debugLog.d("%s onLocationStatusChange event. Size now %d.", kLogTag, getSize());
}

void PosAnalyticsContainer::onForegroundEvent(double time) {
    addForegroundBackgroundEvent(time, true);
    debugLog.d("%s onForegroundEvent. Size now %d.", kLogTag, getSize());
}

void PosAnalyticsContainer::onBackgroundEvent(double time) {
    addForegroundBackgroundEvent(time, false);
    debugLog.d("%s onBackgroundEvent. Size now %d.", kLogTag, getSize());
}

void PosAnalyticsContainer::addForegroundBackgroundEvent(double time, bool isForeground) {
    AnalyticsProto::ForegroundBackgroundEvent* record = package_.add_foregroundbackgroundevents();
    record->set_unixtime_ms(time);
    record->set_isforeground(isForeground);
}

void PosAnalyticsContainer::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    updatePosition(*position, package_.add_fusedpositionevents());
    debugLog.d("%s onPositionChange. Size now %d.", kLogTag, getSize());
}

}  // namespace VelnoraCpp
