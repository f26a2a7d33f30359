/*
 * Records what the positioning engine measured, estimated and asked the user, as time-stamped
 * events in one protobuf package. Each callback copies the values it needs into a record of the
 * matching list and then reports the new size through logSize(). Null arguments are dropped before
 * a record is added, so they leave no blank entry. serializeAndClear() writes the header, encodes
 * and empties the package, and then puts the current property and building back, so that the next
 * events are collected under the right ids and map-data versions. Small helpers share the copying
 * of positions, zones and scan entries.
 */
#include "engine/analytics/models/PosAnalyticsContainer.h"

#include "engine/analytics/models/StepRecordWriter.h"
#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Serves the fused, BLE ad-hoc and iOS positions, which share a message type and differ only in
// the list that holds them. The two variances and the covariance keep the shape of the position's
// uncertainty, not just one radius.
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

// Takes a reference, so callers test their pointer first. They also call mutable_ only after that
// test, which leaves the field of a missing zone unset.
void writeZone(const IZone& zone, AnalyticsProto::Zone* record) {
    record->set_propertyid(zone.getPropertyId());
    record->set_buildingid(zone.getBuildingId());
    record->set_floorid(zone.getFloorId());
}

// Kept apart from writeZone() because the target is another message type, with the entity id as a
// fourth field.
void writeEntityZone(const EntityZone& zone, AnalyticsProto::EntityZone* record) {
    record->set_propertyid(zone.getPropertyId());
    record->set_buildingid(zone.getBuildingId());
    record->set_floorid(zone.getFloorId());
    record->set_entityid(zone.getEntityId());
}

// The fields a Wi-Fi and a BLE scan entry share.
template <typename Record>
void writeRssData(const RssData& scan, Record* record) {
    // The generated Wi-Fi and BLE messages share setter names but no common typed base, hence the
    // template. `record` is the entry already appended to the scan, so the caller can add its own
    // fields afterwards.
    record->set_bssid(scan.getBssid());
    record->set_ssid(scan.getSsid());
    record->set_rssmean(scan.getRssMean());
    record->set_rssvariance(scan.getRssVariance());
    record->set_numpts(scan.getNumPts());
}

}  // namespace

// Keeps -1, 0, 1 and 2, whose numbers are the same in the package; any other number, such as 3, is
// recorded as LOCATION_STATE_UNDETERMINED.
AnalyticsProto::LocationState PosAnalyticsContainer::locationStateType(int32_t state) {
    return state >= -1 && state <= 2 ? static_cast<AnalyticsProto::LocationState>(state)
                                     : AnalyticsProto::LOCATION_STATE_UNDETERMINED;
}

// Only -1 and 1 are directions; 0 and numbers such as 2 are recorded as DIRECTION_ENUM_NO_CHANGE.
AnalyticsProto::DirectionEnum PosAnalyticsContainer::floor_changeDirection(int32_t direction) {
    return direction == -1 || direction == 1 ? static_cast<AnalyticsProto::DirectionEnum>(direction)
                                             : AnalyticsProto::DIRECTION_ENUM_NO_CHANGE;
}

// Keeps 1 to 4; 0 or 5, for example, becomes TYPE_ENUM_NONE.
AnalyticsProto::TypeEnum PosAnalyticsContainer::floor_changeType(int32_t type) {
    return type >= 1 && type <= 4 ? static_cast<AnalyticsProto::TypeEnum>(type)
                                  : AnalyticsProto::TYPE_ENUM_NONE;
}

void PosAnalyticsContainer::logSize(bool verbose, const char* format) const {
    // getSize() goes through the whole package, so it is skipped when the line would not be
    // written. Without this return, each incoming event would cost more as the package grows, even
    // with logging turned down.
    if (!DebugLogOutput::writesBelowError()) return;
        // The formats are the fixed texts of this file, each with one %s and one %d.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (verbose) {
        // Connectivity, Wi-Fi scan and step events use the verbose level; the other callbacks use
        // the debug level.
        debugLog.v(format, kLogTag, getSize());
    } else {
        debugLog.d(format, kLogTag, getSize());
    }
#pragma GCC diagnostic pop
}

void PosAnalyticsContainer::setPropertyId(int32_t propertyId) {
    package_.set_propertyid(propertyId);
    // Only a positive id is looked up. For 0 or a negative id the id is stored and the version
    // field is left untouched.
    if (propertyId > 0) {
        const std::shared_ptr<PropertyData> data =
            MapDataManager::getInstance()->getCachedPropertyData(propertyId);
        // A version of -1 means that the manager returned no data for this property. The version
        // is read once here, so data that arrives later shows up only after the next call of this
        // method.
        package_.set_propertyversion(data ? data->getVersion() : -1);
    }
    debugLog.d("AnalyticsContainer: property_id updated to %d", propertyId);
}

void PosAnalyticsContainer::setBuildingId(int32_t buildingId) {
    package_.set_buildingid(buildingId);
    if (buildingId > 0) {
        // Same steps as for the property, but the version is that of the building's positioning
        // data.
        const std::shared_ptr<BuildingDataPos> data =
            MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
        package_.set_buildingversion(data ? data->getVersion() : -1);
    }
    debugLog.d("AnalyticsContainer: building_id updated to %d", buildingId);
}

// The package header is the only place where the id is held, so this returns what setPropertyId()
// last stored.
int32_t PosAnalyticsContainer::getPropertyId() const { return package_.propertyid(); }

int32_t PosAnalyticsContainer::getBuildingId() const { return package_.buildingid(); }

// Counts the header too: after serializeAndClear() the size can be above 0 although no event has
// been added, because the ids and versions have been written again.
int32_t PosAnalyticsContainer::getSize() const { return static_cast<int32_t>(package_.ByteSizeLong()); }

std::shared_ptr<ByteArray> PosAnalyticsContainer::serializeAndClear() {
    auto bytes = std::make_shared<ByteArray>();
    // These three fields belong to the whole package and must be set before the encoding. The time
    // is that of the serialisation; each event has its own.
    package_.set_cppversion(Version::cppVersion());
    package_.set_unixtime_ms(TimeHelper::unixTime_ms());
    package_.set_sessionuid(Current::session_uid.get());
    debugLog.v("%s serializeAndClear -> Before: %d bytes", kLogTag, getSize());
    // A failed encoding is only logged: the package is emptied all the same and the array is still
    // returned, so the pointer is never null and the events are not kept for another try.
    if (!bytes->serializeToByteArray(package_)) {
        debugLog.e("%s serializeAndClear -> the package could not be encoded", kLogTag);
    }
    // Clear() also resets the property id, the building id and their versions, which is why both
    // setters are called below.
    package_.Clear();
    debugLog.v("%s serializeAndClear -> After: %d bytes", kLogTag, getSize());
    // The ids come from the process-wide state, not from the package just emptied, so a change of
    // place since the last call is picked up here. The lookup also refreshes the versions.
    setPropertyId(Current::property_id.load());
    setBuildingId(Current::building_id.load());
    return bytes;
}

void PosAnalyticsContainer::onLocationStatusChange(double time,
                                                   std::shared_ptr<const LocationStatus> status) {
    // Tested before add_, which would otherwise leave an empty record in the package.
    if (status == nullptr) return;
    AnalyticsProto::LocationStatusEvent* record = package_.add_locationstatusevents();
    record->set_unixtime_ms(time);
    record->set_propertyid(status->getPropertyId());
    record->set_buildingid(status->getBuildingId());
    // The state goes through the range check as a plain number, so a state the package does not
    // know is stored as undetermined.
    record->set_state(locationStateType(static_cast<int32_t>(status->getLocationState())));
    record->set_buildingprob(status->getBuildingProb());
    logSize(false, "%s onLocationStatusChange event. Size now %d.");
}

void PosAnalyticsContainer::onForegroundEvent(double time) {
    addForegroundBackgroundEvent(time, true);
    logSize(false, "%s onForegroundEvent. Size now %d.");
}

void PosAnalyticsContainer::onBackgroundEvent(double time) {
    addForegroundBackgroundEvent(time, false);
    logSize(false, "%s onBackgroundEvent. Size now %d.");
}

// Both transitions share one list, which keeps them in the order of the calls; the flag tells
// which one it was.
void PosAnalyticsContainer::addForegroundBackgroundEvent(double time, bool isForeground) {
    AnalyticsProto::ForegroundBackgroundEvent* record = package_.add_foregroundbackgroundevents();
    record->set_unixtime_ms(time);
    record->set_isforeground(isForeground);
}

void PosAnalyticsContainer::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    updatePosition(*position, package_.add_fusedpositionevents());
    logSize(false, "%s onPositionChange. Size now %d.");
}

// The second argument has no name because it is not recorded; only the position is.
void PosAnalyticsContainer::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t) {
    if (position == nullptr) return;
    updatePosition(*position, package_.add_bleadhocpositionevents());
    logSize(false, "%s onBleAdHocLocationUpdate. Size now %d.");
}

void PosAnalyticsContainer::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    // The iOS estimates have their own list, `imdfwifievents`, so they are not mixed with the
    // fused positions even though the records look the same.
    updatePosition(*position, package_.add_imdfwifievents());
    logSize(false, "%s onCoreLocationEstimateIOS. Size now %d.");
}

void PosAnalyticsContainer::updateAlgorithmInitializationEvent(
    const AlgorithmInitializationEvent& event, AnalyticsProto::AlgorithmInitializationEvent* record) {
    // Initialisation and reset events are written the same way: the zone's three ids and the time.
    // Only the list chosen by the caller tells them apart.
    record->set_propertyid(event.zone.getPropertyId());
    record->set_buildingid(event.zone.getBuildingId());
    record->set_floorid(event.zone.getFloorId());
    record->set_unixtime_ms(event.time);
    // The engine's initialisation events carry no cluster log-probabilities, so that list stays empty.
}

void PosAnalyticsContainer::onAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    updateAlgorithmInitializationEvent(event, package_.add_indoorinitializationevents());
    logSize(false, "%s onAlgorithmInitialization event. Size now %d.");
}

void PosAnalyticsContainer::onAlgorithmReset(const AlgorithmInitializationEvent& event) {
    // A reset is kept in a list of its own; to follow resets and initialisations in sequence, a
    // reader has to merge the two lists by time.
    updateAlgorithmInitializationEvent(event, package_.add_indoorresetevents());
    logSize(false, "%s onAlgorithmReset event. Size now %d.");
}

void PosAnalyticsContainer::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) {
    if (state == nullptr) return;
    AnalyticsProto::WifiConnectivityStateEvent* record = package_.add_wificonnectivitystateevents();
    record->set_bssid(state->getBssid());
    record->set_ssid(state->getSsid());
    // The signal strength is stored in single precision, so a wider value is rounded here.
    record->set_rss(static_cast<float>(state->getRss()));
    record->set_frequency(state->getFrequency());
    record->set_isconnected(state->isConnected());
    record->set_unixtime_ms(state->getTimestamp());
    logSize(true, "%s onRawWifiConnectivity event. Size now %d.");
}

void PosAnalyticsContainer::onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scans,
                                         double time) {
    if (scans == nullptr) return;
    // The scan is built outside the package and moved in once complete, which hands over its
    // entries without copying them one by one. A scan list that is empty still adds an event, with
    // its time and no entries.
    AnalyticsProto::WifiEvent record;
    record.set_unixtime_ms(time);
    for (const std::shared_ptr<WifiData>& scan : *scans) {
        // A null entry is left out, so the recorded scan may be shorter than the one received.
        if (scan == nullptr) continue;
        AnalyticsProto::WifiData* data = record.add_wifidataset();
        writeRssData(*scan, data);
        data->set_frequency(scan->getFrequency());
        data->set_centerfreq0(scan->getCenterFreq0());
        data->set_centerfreq1(scan->getCenterFreq1());
        data->set_channelwidth(scan->getChannelWidth());
    }
    *package_.add_wifievents() = std::move(record);
    logSize(true, "%s onRssRawWifi. Size now %d.");
}

void PosAnalyticsContainer::onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scans,
                                        double time) {
    if (scans == nullptr) return;
    // Built and moved in like the Wi-Fi scan, with one time for the whole scan. The entries add
    // the beacon's major, minor and proximity UUID in place of the channel data.
    AnalyticsProto::BleEvent record;
    record.set_unixtime_ms(time);
    for (const std::shared_ptr<BleData>& scan : *scans) {
        if (scan == nullptr) continue;
        AnalyticsProto::BleData* data = record.add_bledataset();
        writeRssData(*scan, data);
        data->set_major(scan->getMajor());
        data->set_minor(scan->getMinor());
        data->set_proximityuuid(scan->getProximityUUID());
    }
    *package_.add_bleevents() = std::move(record);
    logSize(false, "%s onRssRawBle. Size now %d.");
}

void PosAnalyticsContainer::onProcessedGpsCellularEvent(const GpsPosition& position) {
    AnalyticsProto::GpsEvent* record = package_.add_gpsevents();
    // Only the accuracy is written for a GPS position. The beacon records below use the same
    // message type but fill the variances and the covariance instead.
    AnalyticsProto::MercatorAccuracyTime* raw = record->mutable_raw();
    raw->set_unixtime_ms(position.mercatorTime.getTimestamp());
    raw->set_accuracy(position.mercatorTime.getAccuracy());
    raw->set_x(position.mercatorTime.getX());
    raw->set_y(position.mercatorTime.getY());
    // Tests whether a floor is given, not its value, so floor 0 is written too; without a floor
    // the field stays unset.
    if (position.floor) record->set_imdffloornumber(*position.floor);
    logSize(false, "%s added new GPS event. Size now %d.");
}

void PosAnalyticsContainer::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (step == nullptr) return;
    AnalyticsProto::StepEvent record;
    // The mapping of a step's fields is left to StepRecordWriter; this method only adds the null
    // test and the move into the package.
    StepRecordWriter::writeStep(*step, &record);
    *package_.add_stepevents() = std::move(record);
    logSize(true, "%s onRealTimeStep. Size now %d.");
}

void PosAnalyticsContainer::onPossibleFloorChangeOccurred(const FloorChange& change) {
    AnalyticsProto::PossibleFloorChangeEvent record;
    record.mutable_starttime()->set_unixtime_ms(change.startTime);
    record.mutable_endtime()->set_unixtime_ms(change.endTime);
    // The direction passes the same check as in onPossibleFloorChangeStarted(), so the two records
    // use the same numbers.
    record.set_direction(floor_changeDirection(change.direction));
    record.set_deltaheight(change.deltaHeight);
    // Each candidate is one possible pair of floors with its own probability. All non-null
    // candidates are kept, including unlikely ones.
    for (const std::shared_ptr<FloorChangeDetail>& candidate : change.details) {
        if (candidate == nullptr) continue;
        AnalyticsProto::FloorChangeDetail* detail = record.add_floorchangedetails();
        detail->set_fromfloorid(candidate->fromFloorId);
        detail->set_fromfloornumber(candidate->fromFloorNumber);
        detail->set_tofloorid(candidate->toFloorId);
        detail->set_tofloornumber(candidate->toFloorNumber);
        detail->set_prob(static_cast<float>(candidate->prob.get()));
        // The map from change type to probability becomes a list of pairs. A type outside 1 to 4
        // keeps its probability but is stored under TYPE_ENUM_NONE.
        for (const auto& [type, prob] : candidate->typeProbs) {
            AnalyticsProto::KeyValuePair_TypeEnum_Single* entry = detail->add_typeprob();
            entry->set_key(floor_changeType(static_cast<int32_t>(type)));
            entry->set_value(static_cast<float>(prob.get()));
        }
    }
    *package_.add_possiblefloorchangeoccurredevents() = std::move(record);
    logSize(false, "%s onPossibleFloorChangeOccurred event. Size now %d.");
}

void PosAnalyticsContainer::onPossibleFloorChangeStarted(double time, FloorChange::Direction direction) {
    // Start, end and the detected change go into three separate lists, and no id links them; they
    // can be matched only by their times.
    AnalyticsProto::PossibleFloorChangeStartedEvent* record = package_.add_possiblefloorchangestartedevents();
    record->set_unixtime_ms(time);
    record->set_direction(floor_changeDirection(direction));
    logSize(false, "%s onPossibleFloorChangeStarted event. Size now %d.");
}

void PosAnalyticsContainer::onPossibleFloorChangeEnded(double time) {
    // The end carries a time and nothing else: neither a direction nor floors.
    package_.add_possiblefloorchangestopevents()->set_unixtime_ms(time);
    logSize(false, "%s onPossibleFloorChangeEnded event. Size now %d.");
}

void PosAnalyticsContainer::onBeaconProximity(std::shared_ptr<const BeaconPosition> beacon) {
    if (beacon == nullptr) return;
    AnalyticsProto::BeaconProximityEvent record;
    record.set_unixtime_ms(beacon->getTimestamp_ms());
    record.set_buildingid(beacon->getBuildingId());
    // The hits are nested by floor and then by cluster, and become pairs inside pairs. With 2 hits
    // of cluster 7 on floor 3, the entry has key 3 and holds one pair with key 7 and value 2.
    for (const auto& [floorId, hits] : beacon->getClusterHits()) {
        AnalyticsProto::KeyValuePair_Int32_ClusterHitsByFloor* entry = record.add_clusterhits();
        entry->set_key(floorId);
        AnalyticsProto::ClusterHitsByFloor* byFloor = entry->mutable_value();
        for (const auto& [clusterId, count] : hits) {
            AnalyticsProto::KeyValuePair_Int32_Int32* hit = byFloor->add_numhitspercluster();
            hit->set_key(clusterId);
            hit->set_value(count);
        }
    }
    for (const auto& [floorId, position] : beacon->getPositionsByFloor()) {
        // A floor without a position is left out here although its hits may be listed above, so
        // the two lists must be matched by floor id and not by index.
        if (position == nullptr) continue;
        AnalyticsProto::KeyValuePair_Int32_MercatorAccuracyTime* entry = record.add_locationsbyfloor();
        entry->set_key(floorId);
        AnalyticsProto::MercatorAccuracyTime* value = entry->mutable_value();
        value->set_x(position->getX());
        value->set_y(position->getY());
        value->set_varx(position->getVarX());
        value->set_vary(position->getVarY());
        value->set_covxy(position->getCovXY());
        value->set_unixtime_ms(position->getTimestamp());
    }
    *package_.add_beaconproximityevents() = std::move(record);
    logSize(false, "%s onBeaconProximity. Size now %d.");
}

void PosAnalyticsContainer::onRelativeHeightChange(RelativeHeightChangeSource source, float relativeHeight,
                                                   double time) {
    // Stays null for a source other than the two below; then nothing is appended and only the size
    // is logged.
    AnalyticsProto::RelativeHeightChangeEvent* record = nullptr;
    if (source == RelativeHeightChangeSource::BAROMETER) {
        record = package_.add_barometerrelativeheightchangeevents();
    } else if (source == RelativeHeightChangeSource::ACCELEROMETER) {
        record = package_.add_accelerometerrelativeheightchangeevents();
    }
    if (record != nullptr) {
        // Both sources fill the same message type, so the fields are set once here, and the list
        // alone tells which sensor the height came from.
        record->set_relativeheight(relativeHeight);
        record->set_unixtime_ms(time);
    }
    logSize(false, "%s onRelativeHeightChange. Size now %d.");
}

void PosAnalyticsContainer::onZoneChangeConfirmation(
    double time, std::shared_ptr<const ZoneChangeConfirmationResponse> response) {
    if (response == nullptr) return;
    // The assisted-positioning callbacks share this one list, so questions and answers stay in the
    // order in which they were recorded. The sub-message that is filled tells what kind of event
    // it is.
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    // Created before the zones are looked at, so the event is still marked as a response when
    // neither zone is given.
    AnalyticsProto::ZoneChangeConfirmationResponse* answer = record->mutable_zonechangeconfirmationresponse();
    if (response->getConfirmedZone())
        writeZone(*response->getConfirmedZone(), answer->mutable_confirmedzone());
    if (response->getTimerElapsedZone())
        writeZone(*response->getTimerElapsedZone(), answer->mutable_timerelapsedzone());
    logSize(false, "%s onZoneChangeConfirmation event. Size now %d.");
}

void PosAnalyticsContainer::onAssistedFloorSelectionEvent(double time, int32_t floorId) {
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    // A floor selection holds only the floor id; the building must be taken from the package
    // header or from nearby events.
    record->mutable_floorselection()->set_floorid(floorId);
    logSize(false, "%s onAssistedFloorSelectionEvent event. Size now %d.");
}

void PosAnalyticsContainer::onSelectedNearbyEntity(double time,
                                                   std::shared_ptr<const EntityZone> entityZone) {
    if (entityZone == nullptr) return;
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    // The entity's property, building and floor are stored along with its id, so the record can be
    // read without the package header.
    writeEntityZone(*entityZone, record->mutable_selectednearbyentity());
    logSize(false, "%s onSelectedNearbyEntity event. Size now %d.");
}

void PosAnalyticsContainer::onSelectedCurrentLocation(double time,
                                                      std::shared_ptr<const CurrentLocationEvent> event) {
    // The event is tested before its location is read, and both before anything is appended.
    if (event == nullptr || event->getLocation() == nullptr) return;
    // A reference, not a copy: `event` has to keep its location alive until the method returns.
    const IMercatorZone& location = *event->getLocation();
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    AnalyticsProto::MercatorZone* zone = record->mutable_selectedcurrentlocation();
    zone->set_propertyid(location.getPropertyId());
    zone->set_buildingid(location.getBuildingId());
    zone->set_floorid(location.getFloorId());
    zone->set_x(location.getX());
    zone->set_y(location.getY());
    logSize(false, "%s onSelectedCurrentLocation event. Size now %d.");
}

void PosAnalyticsContainer::onRequestZoneChangeConfirmation(
    double time, std::shared_ptr<const ZoneChangeConfirmationRequest> request) {
    if (request == nullptr) return;
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    AnalyticsProto::ZoneChangeConfirmationRequest* question = record->mutable_zonechangeconfirmationrequest();
    // The zones are tested one at a time, so a request without a previous zone is recorded with
    // the new one alone.
    if (request->getNewZone()) writeZone(*request->getNewZone(), question->mutable_newzone());
    if (request->getPreviousZone()) writeZone(*request->getPreviousZone(), question->mutable_prevzone());
    logSize(false, "%s onRequestZoneChangeConfirmation event. Size now %d.");
}

void PosAnalyticsContainer::onRequestSelectNearbyEntityList(
    double time, std::shared_ptr<const SelectNearbyEntityList> list) {
    if (list == nullptr) return;
    AnalyticsProto::AssistedPositioningEvent* record = package_.add_assistedpositioningevents();
    record->set_unixtime_ms(time);
    // Marks the event as a list request even when the list is empty, so that an offer without
    // entities is recorded too.
    AnalyticsProto::SelectNearbyEntityList* offered = record->mutable_nearbyentitylistrequest();
    // The entries keep the order of the offered list, each with its own distance.
    for (const EntityZoneDistance& entry : list->getEntityZoneDistances()) {
        AnalyticsProto::EntityZoneDistance* distance = offered->add_entityzonedistances();
        writeEntityZone(entry.getEntityZone(), distance->mutable_entityzone());
        distance->set_distance(entry.getDistance());
    }
    logSize(false, "%s onRequestSelectNearbyEntityList event. Size now %d.");
}

}  // namespace VelnoraCpp
