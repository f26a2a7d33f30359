/*
 * Gives the SDK's internal callers one object whose methods mostly hand their arguments to one of
 * two controllers held for its whole life. The choices made here are small mappings (language,
 * mode code, location permission, retry language code) and the nearest-place search. That search
 * copies its list to a background worker, asks for one estimate per place, gathers the distances
 * in a shared locked store, waits for the last answer and then reports on the main queue. The
 * search for entities reduces them to their zones, runs the same search and maps the winning zone
 * back to its entity.
 */
#include "sdk/api/VelnoraCoreApi.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/LocationAuthorization.h"
#include "platform/PlatformLocale.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/api/controllers/RoutingControllerInterface.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedVelnoraCoreApi final : public VelnoraCoreApi {};

// The route distances of one nearest-place search, by position in its list. The estimates' answers write
// it on the main queue and the final step reads it there after every answer has come; the lock keeps it
// sound also for a routing controller that answers on another thread.
class NearestDistances {
  public:
    // Called from an estimate's answer before that answer leaves the group, so the final step
    // finds each usable distance already stored. A second value for the same position would
    // replace the first.
    void record(size_t position, double distanceInMeters) {
        VelnoraCpp::MutexLock lock(mutex_);
        distances_[position] = distanceInMeters;
    }
    // The position and distance of the shortest one, the first in the list among equals; nothing when
    // none was recorded.
    std::optional<std::pair<size_t, double>> nearest() {
        // The lock is held for the whole walk, since a record made meanwhile could insert into the
        // map being iterated.
        VelnoraCpp::MutexLock lock(mutex_);
        std::optional<std::pair<size_t, double>> best;
        for (const auto& [position, distance] : distances_) {
            // The strict comparison is what keeps the first of equals. With 12.5 at position 0, 40
            // at position 1 and 12.5 at position 2, position 0 becomes the best, and position 2
            // does not replace it because 12.5 is not less than 12.5.
            if (!best || distance < best->second) best = std::make_pair(position, distance);
        }
        return best;
    }

  private:
    VelnoraCpp::Mutex mutex_;
    // Ordered by position, so the walk in nearest follows the list whatever order the answers
    // arrived in; an unordered container would make the choice among equals arbitrary. A place
    // without a usable estimate has no entry at all, so it cannot pass for a place at distance
    // zero.
    std::map<size_t, double> distances_ VL_GUARDED_BY(mutex_);
};

}  // namespace

// Both members are const, so they are set here once and cannot be swapped later. The forwarding
// methods use them without a null test, so both shared calls must give an instance.
VelnoraCoreApi::VelnoraCoreApi()
    : positioningSyncApi(VelnoraCoreSyncApi::shared()),
      assistPosManager(AssistedPositioningController::shared()) {}

std::shared_ptr<VelnoraCoreApi> VelnoraCoreApi::shared() {
    return VLSharedInstance<SharedVelnoraCoreApi>::get();
}

// A caller that still holds the earlier pointer keeps that instance alive and goes on using the
// controllers it captured; only later calls of shared can see a new one.
void VelnoraCoreApi::resetSharedForTesting() { VLSharedInstance<SharedVelnoraCoreApi>::reset(); }

// Own operations.

OperationMode VelnoraCoreApi::currentMode() { return positioningSyncApi->getCurrentMode(); }

// Other operations here do not look at the mode before they forward, so a change of mode alters
// nothing in this object itself.
void VelnoraCoreApi::setCurrentMode(OperationMode mode) { positioningSyncApi->setCurrentMode(mode); }

VLLanguageType VelnoraCoreApi::bestLocalizedLanguage() {
    // Kept in a local because the two views below point into its first string; they would dangle
    // if the list were a temporary.
    const std::vector<std::string> preferred = PlatformLocale::preferredLanguages();
    if (preferred.empty()) return VLLanguageType::english;
    const std::string_view first = preferred.front();
    // For "pt-BR" the dash is at index 2, which leaves "pt". For "fr" there is no dash, find gives
    // npos and substr takes the whole text.
    const std::string_view language = first.substr(0, first.find('-'));
    if (language == "en") return VLLanguageType::english;
    if (language == "fr") return VLLanguageType::french;
    if (language == "ar") return VLLanguageType::arabic;
    if (language == "he") return VLLanguageType::hebrew;
    if (language == "pt") return VLLanguageType::portuguese;
    if (language == "ja") return VLLanguageType::japanese;
    return VLLanguageType::english;
}

EnumSdkMode VelnoraCoreApi::bestOperationMode(OperationMode mode) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added mode. A value outside the enumerators falls through to positioning.
    switch (mode) {
        case OperationMode::Positioning:
            return EnumSdkMode::positioning;
        case OperationMode::DataCapture:
            return EnumSdkMode::dataCapture;
        case OperationMode::Calibration:
            return EnumSdkMode::calibration;
        case OperationMode::LocationSimulator:
            return EnumSdkMode::simulator;
    }
    return EnumSdkMode::positioning;
}

void VelnoraCoreApi::updatePropertyInfo(int64_t propertyId, VelnoraCoreSyncApi::FlagCompletion completion) {
    positioningSyncApi->downloadPropertyMetaDataAsync(propertyId, std::move(completion));
}

// The pointer is moved on and no reference is kept here, so the delegate's lifetime stays with the
// caller.
void VelnoraCoreApi::registerTestingModuleDelegate(std::shared_ptr<VLTestingModuleDelegate> delegate) {
    positioningSyncApi->registerTestingModuleDelegate(std::move(delegate));
}

std::shared_ptr<BuildingInfo> VelnoraCoreApi::buildingInfo(int64_t buildingId) {
    // The manager is asked for at each call instead of being held like the two controllers. When
    // there is none the answer is null, which a caller cannot tell from an unknown building.
    const auto buildings = CoreApi::BuildingManager();
    return buildings ? buildings->getInfo(buildingId) : nullptr;
}

bool VelnoraCoreApi::deserializeBuildingDataSync(int64_t buildingId) {
    return positioningSyncApi->deserializeBuildingDataSync(buildingId);
}

void VelnoraCoreApi::removeBuildingData(int64_t buildingId) {
    positioningSyncApi->removeBuildingData(buildingId);
}

void VelnoraCoreApi::unloadBuilding(int64_t buildingId) {
    positioningSyncApi->unloadBuildingData(buildingId);
}

void VelnoraCoreApi::removePropertyData(int64_t propertyId) {
    positioningSyncApi->removePropertyData(propertyId);
}

void VelnoraCoreApi::unloadProperty(int64_t propertyId) {
    positioningSyncApi->unloadPropertyData(propertyId);
}

std::vector<std::shared_ptr<Searchable>> VelnoraCoreApi::getSearchables(int64_t propertyId) {
    return positioningSyncApi->getSearchables(propertyId);
}

void VelnoraCoreApi::setAnalyticsSession(const AnalyticsSessionInfo& sessionInfo) {
    positioningSyncApi->setAnalyticsSession(sessionInfo);
}

void VelnoraCoreApi::getSelectNearbyEntityZoneDistances(int64_t buildingId,
                                                        NearbyEntityZoneDistancesCompletion completion) {
    positioningSyncApi->getSelectNearbyEntityZoneDistances(buildingId, std::move(completion));
}

// Assisted positioning.

void VelnoraCoreApi::onSelectedCurrentLocation(std::shared_ptr<VLMercatorZone> location) {
    assistPosManager->setSelectCurrentLocation(std::move(location));
}

void VelnoraCoreApi::onSelectedCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) {
    assistPosManager->setSelectCurrentLocationByAR(std::move(location));
}

void VelnoraCoreApi::setZoneChangeConfirmation(std::shared_ptr<VLZone> zone, bool expired) {
    positioningSyncApi->setZoneChangeConfirmation(std::move(zone), expired);
}

void VelnoraCoreApi::setSelectedFloor(int64_t floorId) { assistPosManager->setSelectedFloor(floorId); }

void VelnoraCoreApi::setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                             int64_t entityId) {
    assistPosManager->setSelectedNearbyEntity(propertyId, buildingId, floorId, entityId);
}

void VelnoraCoreApi::setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) {
    assistPosManager->setSelectedNearbyEntity(std::move(nearbyEntity));
}

void VelnoraCoreApi::getSelectNearbyEntityList(int64_t buildingId, NearbyEntityListCompletion completion) {
    positioningSyncApi->getSelectNearbyEntityList(buildingId, std::move(completion));
}

// Calibration.

bool VelnoraCoreApi::isCalibration() { return positioningSyncApi->isCalibration(); }

bool VelnoraCoreApi::startCalibration(std::shared_ptr<VLTag> position) {
    return positioningSyncApi->startCalibration(std::move(position));
}

void VelnoraCoreApi::stopCalibration() { positioningSyncApi->stopCalibration(); }

void VelnoraCoreApi::processData() { positioningSyncApi->processData(); }

void VelnoraCoreApi::clearCalibrationMode() { positioningSyncApi->clearCalibrationMode(); }

void VelnoraCoreApi::repostAnalyticsPackages() { positioningSyncApi->repostAnalyticsPackages(); }

std::vector<VLCoreDataController::PackageDescription> VelnoraCoreApi::fetchAnalyticsPackages() {
    return positioningSyncApi->fetchAnalyticsPackages();
}

void VelnoraCoreApi::addDescription(const std::string& description) {
    positioningSyncApi->addDescription(description);
}

void VelnoraCoreApi::setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& groundTruths) {
    positioningSyncApi->setGroundTruth(groundTruths);
}

// Categories.

std::shared_ptr<CMSCategoryTree> VelnoraCoreApi::getPropertyCategoryTree(int64_t propertyId) {
    return positioningSyncApi->propertyCategoryTree(propertyId);
}

std::shared_ptr<CMSCategoryTree> VelnoraCoreApi::getGlobalCategoryTree() {
    return positioningSyncApi->globalCategoryTree();
}

std::shared_ptr<CMSCategories> VelnoraCoreApi::getGlobalCategories() {
    return positioningSyncApi->globalCategories();
}

// Utilities.

void VelnoraCoreApi::findNearest(const std::vector<std::shared_ptr<VLEntityZone>>& from,
                                 std::shared_ptr<VLRouteOptions> routingOptions,
                                 NearestZoneCompletion completion) {
    // A null argument is replaced by options with all five flags true. Otherwise the caller's own
    // object is used, not a copy, and every estimate of this search shares it.
    auto options = routingOptions ? std::move(routingOptions)
                                  : std::make_shared<VLRouteOptions>(true, true, true, true, true);
    // The list is copied into the worker because the caller's reference may be gone by the time it
    // runs. The wait below must not happen on the main queue: it would block the very queue that
    // delivers the answers, and the search would never end. Nothing here captures this object, so
    // the search does not depend on its lifetime.
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([zones = from, options = std::move(options), completion = std::move(completion)] {
            // The group and the distances are shared by the worker, the answers and, for the
            // distances, the final step. Shared ownership keeps them alive until the last of these
            // is done.
            auto group = std::make_shared<DispatchGroup>();
            auto distances = std::make_shared<NearestDistances>();
            const auto routing = CoreApi::RoutingManager();
            for (size_t position = 0; position < zones.size(); ++position) {
                // Entered before the request is made. If it came after, a quick answer could leave
                // a group not yet entered, or the wait could see a count of zero while an estimate
                // is still open.
                group->enter();
                routing->requestEstimateFromCurrentLocation(
                    zones[position], options,
                    [group, distances, position](std::shared_ptr<VLRouteDistanceTime> estimate) {
                        // An estimate the engine could not make is left out; it does not fail the search.
                        if (estimate && estimate->distanceInMeters() >= 0.0)
                            distances->record(position, estimate->distanceInMeters());
                        // Outside the condition, so an absent or unusable estimate is counted too;
                        // a single missed leave would block the worker for good. It follows the
                        // record, so that the end of the wait means the distances are complete.
                        group->leave();
                    });
            }
            // The answers come on the main queue, so this worker may wait for them without limit.
            group->wait();
            // With an empty list the loop enters nothing and the wait returns at once, so even
            // that failure is reported from the main queue and not inside the caller's own call.
            DispatchQueue::main().async([zones, distances, completion] {
                // Tested only here, so a search without a completion still makes all its requests
                // and simply drops the result.
                if (!completion) return;
                const auto nearest = distances->nearest();
                if (!nearest) {
                    // Reached when the list was empty or no place gave a distance of zero or more.
                    // The 0.0 only fills the argument, so callers must look at the error before
                    // the distance.
                    completion(nullptr, LocationError::UnableToFindNearest(), 0.0);
                    return;
                }
                // The stored position indexes this same copied list, so the pointer handed back is
                // the caller's own zone object. The entity search relies on that identity.
                completion(zones[nearest->first], std::nullopt, nearest->second);
            });
        });
}

void VelnoraCoreApi::findNearest(const std::vector<std::shared_ptr<VLSearchEntity>>& from,
                                 std::shared_ptr<VLRouteOptions> routingOptions,
                                 NearestSearchEntityCompletion completion) {
    // The entities that have a zone, and their zones, in list order.
    std::vector<std::shared_ptr<VLSearchEntity>> entities;
    // Filled in step with entities, so one index serves both. From a list of A without a zone, B
    // and C, the entities are B and C and the zones are theirs; if the nearest is C's zone, index
    // 1 leads back to C.
    std::vector<std::shared_ptr<VLEntityZone>> zones;
    for (const auto& entity : from) {
        // Null entities and those without a zone are skipped without an error; they only cannot
        // win.
        if (!entity) continue;
        if (auto zone = VLSearchEntityExtension::entityZone(*entity)) {
            entities.push_back(entity);
            zones.push_back(std::move(zone));
        }
    }
    // The zones are copied into the closure, not moved: the first argument is a reference to the
    // same vector, and a move would empty it before the search reads it. If no entity had a zone
    // the search still runs on an empty list, so the error arrives on the main queue as in the
    // other cases.
    findNearest(
        zones, std::move(routingOptions),
        [entities = std::move(entities), zones, completion = std::move(completion)](
            std::shared_ptr<VLEntityZone> nearest, std::optional<LocationError> error, double distance) {
            if (!completion) return;
            // An error from the zone search is passed on unchanged.
            if (error || !nearest) {
                completion(nullptr, error ? *error : LocationError::UnableToFindNearest(), 0.0);
                return;
            }
            // The nearest zone is the very zone made for its entity. Entities of equal ids get equal
            // estimates and the first of equals wins, so this is also the first entity whose zone has
            // the nearest zone's ids.
            for (size_t i = 0; i < entities.size(); ++i) {
                // Compares the pointers, not the zones' contents. This works because the search
                // copies the list of shared pointers but not the zones they point to.
                if (zones[i] == nearest) {
                    completion(entities[i], std::nullopt, distance);
                    return;
                }
            }
            // Not reached (see above); the completion still runs once.
            completion(nullptr, LocationError::UnableToFindNearest(), 0.0);
        });
}

// Does not involve either of the held controllers.
AppInformation VelnoraCoreApi::getAppInformation() { return AppInformation::shared(); }

// Location services.

std::shared_ptr<VLGPSLoc> VelnoraCoreApi::getCurrentGpsPosition() {
    return positioningSyncApi->gpsPosition();
}

std::pair<bool, bool> VelnoraCoreApi::isLocationServicesEnabled() {
    // The first flag tells whether location services are on for the device, the second whether
    // this app may use them. When the service is off the authorization is not read, so the second
    // flag is then false even for an authorized app.
    if (!LocationAuthorization::locationServicesEnabled()) return {false, false};
    switch (LocationAuthorization::authorizationStatus()) {
        case LocationAuthorizationStatus::NotDetermined:
        case LocationAuthorizationStatus::Restricted:
        case LocationAuthorizationStatus::Denied:
            // A user who has not been asked yet gets the same answer as one who refused, so the
            // pair alone cannot tell a caller whether a permission prompt is still possible.
            return {true, false};
        case LocationAuthorizationStatus::AuthorizedAlways:
        case LocationAuthorizationStatus::AuthorizedWhenInUse:
            return {true, true};
    }
    // Reached only for a status outside the listed ones; it is treated as no access at all.
    return {false, false};
}

CoreLocationServicesInterface::BLEStatus VelnoraCoreApi::getBLEStatus() {
    // Enabled comes first in the result and supported second. The two are separate reads, so a
    // change of state between them can show in one and not in the other.
    const VLBleDeviceManager& ble = positioningSyncApi->bleDeviceManager();
    return {ble.isEnabled(), ble.isSupported()};
}

// Assets.

std::shared_ptr<const PlatformImage> VelnoraCoreApi::getImage(const std::string& id) {
    return positioningSyncApi->image(id);
}

std::optional<std::string> VelnoraCoreApi::getImageFileUrl(const std::string& id) {
    return positioningSyncApi->imageFileUrl(id);
}

void VelnoraCoreApi::fetchMarketingImagesAsync(const VLImageFileManager::UrlMap& urlMap, int64_t propertyId) {
    // Data type 1: the images belong to a property.
    positioningSyncApi->fetchPropertyInfoImagesFromServerAsync(urlMap, propertyId, 1);
}

// Analytics.

void VelnoraCoreApi::setAnalyticsEmail(const std::string& email) {
    positioningSyncApi->setAnalyticsEmail(email);
}

std::string VelnoraCoreApi::getAppVersion() { return positioningSyncApi->getAppVersion(); }

// Property services.

void VelnoraCoreApi::downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                                          std::function<void()> completed) {
    positioningSyncApi->downloadPropertyData(propertyId, std::move(progress), std::move(completed));
}

void VelnoraCoreApi::downloadPropertyCMSData(int64_t propertyId, std::function<void()> completed) {
    positioningSyncApi->downloadPropertyCMSData(propertyId, std::move(completed));
}

void VelnoraCoreApi::createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                       std::optional<int64_t> id, std::optional<VLLanguageType> language,
                                       std::optional<VLRequestType> type, FlagCompletion completion) {
    // The orchestrator takes the language as a plain number. An absent language stays absent and
    // is not turned into 0, which could be read as a language code.
    std::optional<int64_t> languageCode;
    if (language) languageCode = static_cast<int64_t>(*language);
    positioningSyncApi->createRetryPolicy(override, retryNow, retryTimes, id, languageCode, type,
                                          std::move(completion));
}

bool VelnoraCoreApi::isPropertyDownloaded(int64_t propertyId) {
    return positioningSyncApi->isPropertyDownloaded(propertyId);
}

bool VelnoraCoreApi::isDownloadingProperty(int64_t propertyId) {
    return positioningSyncApi->isDownloadingProperty(propertyId);
}

int64_t VelnoraCoreApi::getPropertyVersion(int64_t propertyId) {
    return positioningSyncApi->propertyVersionInternal(propertyId);
}

int64_t VelnoraCoreApi::getBuildingVersion(int64_t buildingId) {
    return positioningSyncApi->buildingVersionInternal(buildingId);
}

// The name reads like a question, but nothing is returned: the call is only passed on, and a
// caller cannot learn from it whether there is an update.
void VelnoraCoreApi::propertyHasUpdate(int64_t propertyId) {
    positioningSyncApi->propertyHasUpdate(propertyId);
}

void VelnoraCoreApi::buildingHasUpdate(int64_t buildingId) {
    positioningSyncApi->buildingHasUpdate(buildingId);
}

// An empty result is passed on as such and is distinct from a progress of 0.
std::optional<int64_t> VelnoraCoreApi::propertyDownloadProgress(int64_t propertyId) {
    return positioningSyncApi->propertyDownloadProgress(propertyId);
}

// Geofences.

bool VelnoraCoreApi::addGeofenceTrigger(int64_t propertyId,
                                        std::shared_ptr<CppGeofenceTriggerBuilder> geofenceTriggerBuilder) {
    return positioningSyncApi->addGeofenceTrigger(propertyId, std::move(geofenceTriggerBuilder));
}

bool VelnoraCoreApi::addGeofenceTriggers(
    int64_t propertyId, std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> geofenceTriggerBuilders) {
    // The list is taken by value and moved on, so a caller that gives up its own list pays for no
    // copy of it.
    return positioningSyncApi->addGeofenceTriggers(propertyId, std::move(geofenceTriggerBuilders));
}

bool VelnoraCoreApi::removeGeofenceTrigger(int64_t propertyId, const std::string& geofenceId) {
    return positioningSyncApi->removeGeofenceTrigger(propertyId, geofenceId);
}

bool VelnoraCoreApi::removeAllGeofenceTriggers(int64_t propertyId) {
    return positioningSyncApi->removeAllGeofenceTriggers(propertyId);
}

void VelnoraCoreApi::setGeofenceCallback(std::shared_ptr<CoreGeofenceCallback> coreGeofenceCallback) {
    positioningSyncApi->setGeofenceCallback(std::move(coreGeofenceCallback));
}

}  // namespace Velnora
