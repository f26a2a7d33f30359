#include "engine/data-sources/signals/gps-cellular/GpsCellularDataManager.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Device type of the platform whose indoor fixes the unreliable-data timer waits for (Common::Device).
constexpr int32_t kIndoorFixDevice = 2;
// At most one line per interval about dropped fixes.
constexpr std::chrono::milliseconds kDroppedFixLogInterval(10000);
// Developer channel of the fix plots.
constexpr char kGpsPlotChannel[] = "gps_ellipse";

bool isUsableFix(const LatLng& position, float accuracy) {
    const double latitude = position.getLatitude();
    const double longitude = position.getLongitude();
    return std::isfinite(latitude) && std::isfinite(longitude) && std::isfinite(accuracy) &&
           latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

// Whether the map fix of a usable fix is finite too: the poles map to an infinite y, and an accuracy
// beyond the single-precision range to an infinite variance.
bool isFiniteMapFix(const MercatorTime& fix) {
    return std::isfinite(fix.getX()) && std::isfinite(fix.getY()) && std::isfinite(fix.getVarX()) &&
           std::isfinite(fix.getVarY());
}

// The building's parameters from its cached detection data; null when not cached.
std::shared_ptr<BuildingParams> cachedBuildingParams(int32_t buildingId) {
    const std::shared_ptr<BuildingDataDetect> detect =
        MapDataManager::getInstance()->getCachedBuildingDataDetect(buildingId);
    return detect == nullptr ? nullptr : detect->getBuildingParams();
}

const char* yesNo(bool value) { return value ? "Y" : "N"; }

}  // namespace

GpsCellularDataManager::GpsCellularDataManager() : droppedFixes_(kDroppedFixLogInterval) {}

GpsCellularDataManager::~GpsCellularDataManager() {
    MutexLock lock(mutex_);
    unreliableDataTimer_.reset();
}

void GpsCellularDataManager::setDetermineZone(IDetermineZone* resolver) { determineZone_.store(resolver); }

std::optional<MercatorTime> GpsCellularDataManager::startFix(double time,
                                                             const std::shared_ptr<const LatLng>& position,
                                                             float accuracy, bool indoor) {
    if (position == nullptr) return std::nullopt;
    std::optional<MercatorTime> fix;
    if (isUsableFix(*position, accuracy)) fix = MapCalc::toMercatorTime(*position, accuracy, time);
    if (!fix.has_value() || !isFiniteMapFix(*fix)) {
        if (const std::optional<uint64_t> dropped = droppedFixes_.count()) {
            debugLog.e(
                "%s onGpsCellularDataEvent: dropped %llu fix(es) with a non-finite or out-of-range "
                "position or accuracy; last: [%f, %f] +/- %f t: %.1f",
                kLogTag, static_cast<unsigned long long>(*dropped), position->getLongitude(),
                position->getLatitude(), accuracy, time);
        }
        return std::nullopt;
    }
    bool repeat = false;
    {
        MutexLock lock(mutex_);
        repeat = lastFixTime_.has_value() && *lastFixTime_ == time;
        if (!repeat) lastFixTime_ = time;
    }
    debugLog.v(indoor ? "%s onGpsCellularDataEvent (imdf): [%.1f, %.1f] +/- %.1f t: %.1f, skip: %s"
                      : "%s onGpsCellularDataEvent: [%.1f, %.1f] +/- %.1f t: %.1f, skip: %s",
               kLogTag, position->getLongitude(), position->getLatitude(), accuracy, time, yesNo(repeat));
    if (repeat) return std::nullopt;
    return fix;
}

void GpsCellularDataManager::onGpsCellularDataEvent(double time, std::shared_ptr<const LatLng> position,
                                                    float accuracy) {
    const std::optional<MercatorTime> fix = startFix(time, position, accuracy, false);
    if (!fix.has_value()) return;
    notifyObservers_raw_gps(*fix, std::nullopt);
    armUnreliableDataTimerIfNecessary();
}

void GpsCellularDataManager::armUnreliableDataTimerIfNecessary() {
    const int32_t buildingId = Current::building_id.load();
    if (buildingId <= 0) return;
    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(buildingId);
    const std::optional<bool> unreliable = Current::isReceivingUnreliableData();
    if (Current::device_type != kIndoorFixDevice || params == nullptr ||
        !params->getImdfParams().isEnabled() || (unreliable.has_value() && !*unreliable)) {
        return;
    }
    MutexLock lock(mutex_);
    if (unreliableDataTimer_ == nullptr) unreliableDataTimer_ = std::make_unique<CallbackTimer>();
    // A running timer is left alone, so a stream of outdoor fixes does not push the deadline back.
    if (!unreliableDataTimer_->isRunning()) {
        unreliableDataTimer_->startSingleTimer(unreliableDataDelay_ms_,
                                               [] { Current::setReceivingUnreliableData(); });
    }
}

void GpsCellularDataManager::onGpsCellularDataEvent(double time, std::shared_ptr<const LatLng> position,
                                                    float accuracy, int32_t ordinal) {
    const std::optional<MercatorTime> fix = startFix(time, position, accuracy, true);
    if (!fix.has_value()) return;

    IDetermineZone* resolver = determineZone_.load();
    const std::shared_ptr<IZone> zone = resolver == nullptr ? nullptr : resolver->getZone(&*fix, ordinal);
    if (zone == nullptr || zone->getFloorId() <= 0) {
        debugLog.e("%s Could not find IMDF floor: determine_zone_: %s, z: %s -> (%d, %d, %d)", kLogTag,
                   yesNo(resolver != nullptr), yesNo(zone != nullptr),
                   zone == nullptr ? -1 : zone->getPropertyId(), zone == nullptr ? -1 : zone->getBuildingId(),
                   zone == nullptr ? -1 : zone->getFloorId());
        notifyObservers_raw_gps(*fix, ordinal);
        return;
    }

    double x = fix->getX();
    double y = fix->getY();
    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(zone->getBuildingId());
    if (params != nullptr && params->getImdfParams().isEnabled()) {
        const TransformationParams& t = params->getImdfParams().getTransformation();
        // The coefficients are single precision, as the transform was fitted; the products and sums are
        // double, so map metres keep their resolution.
        const float angle = t.getAngle();
        const float cosAngle = std::cos(angle);
        const float sinAngle = std::sin(angle);
        const double a11 = static_cast<double>(t.getScaleX() * cosAngle);
        const double a12 = static_cast<double>(t.getScaleX() * sinAngle);
        const double a21 = static_cast<double>(-t.getScaleY() * sinAngle);
        const double a22 = static_cast<double>(t.getScaleY() * cosAngle);
        x = a11 * fix->getX() + a12 * fix->getY() + t.getTranslationX();
        y = a21 * fix->getX() + a22 * fix->getY() + t.getTranslationY();
        const float moved = MathCalc::distance(Mercator(fix->getX(), fix->getY()), Mercator(x, y)) *
                            Current::map_to_real_scf.load();
        debugLog.v(
            "%s Transformation: s: [%.1f, %.1f], a: %.1f, t: [%.1f, %.1f]. (%.1f, %.1f) -> (%.1f, %.1f). "
            "dist: %.1f m",
            kLogTag, t.getScaleX(), t.getScaleY(), angle, t.getTranslationX(), t.getTranslationY(),
            fix->getX(), fix->getY(), x, y, moved);
    }
    const auto indoorPosition = std::make_shared<const Position>(*zone, x, y, accuracy, time);

    notifyObservers_raw_gps(*fix, ordinal);
    notifyObservers_core_loc_iOS(indoorPosition);
    {
        MutexLock lock(mutex_);
        unreliableDataTimer_.reset();
    }
    Current::setReceivingReliableData();
}

void GpsCellularDataManager::notifyObservers_raw_gps(const MercatorTime& fix,
                                                     std::optional<int32_t> ordinal) {
    debugLog.d("%s notifyObservers_raw_gps: NumListeners: %d", kLogTag,
               static_cast<int>(Observable<IRawGpsCellularListener>::getNumObservers()));
    {
        MutexLock lock(mutex_);
        latestFix_ = RawGpsCellularFix{fix, ordinal};
    }
    Observable<IRawGpsCellularListener>::broadcast(
        [&fix, ordinal](IRawGpsCellularListener& listener) { listener.onRawGpsCellular(fix, ordinal); });
    if (DeveloperParams::plot_gps) plotGps(fix);
}

std::optional<RawGpsCellularFix> GpsCellularDataManager::latestFix() const {
    MutexLock lock(mutex_);
    return latestFix_;
}

void GpsCellularDataManager::notifyObservers_core_loc_iOS(const std::shared_ptr<const IPosition>& position) {
    if (position == nullptr) return;
    debugLog.d("%s notifyObservers_core_loc_iOS: NumListeners: %d", kLogTag,
               static_cast<int>(Observable<ICoreLocationEstimateIOSListener>::getNumObservers()));
    Observable<ICoreLocationEstimateIOSListener>::broadcast(
        [&position](ICoreLocationEstimateIOSListener& listener) {
            listener.onCoreLocationEstimateIOS(position);
        });
}

void GpsCellularDataManager::plotGps(const MercatorTime& fix) {
    const std::string json = JSONBase::serializeObj([&fix](JSONBase::Writer* writer) {
        return writer->StartObject() && IPointAccuracy::appendSerialize(fix, writer) && writer->EndObject();
    });
    if (json.empty()) return;
    DeveloperManager::getInstance()->update(kGpsPlotChannel, json);
}

}  // namespace VelnoraCpp
