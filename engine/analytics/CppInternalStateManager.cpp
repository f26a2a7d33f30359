#include "engine/analytics/CppInternalStateManager.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-types/Filter.h"
#include "engine/utils/math/Quaternion.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr int32_t kTestId = 2049;

bool recording() { return AlgorithmParams::record_cpp_internal_state.load(); }

CppInternalStateProto::DeviceType deviceType(int32_t type) {
    switch (type) {
        case 1:
            return CppInternalStateProto::DEVICE_TYPE_ANDROID;
        case 2:
            return CppInternalStateProto::DEVICE_TYPE_IOS;
        default:
            return CppInternalStateProto::DEVICE_TYPE_UNKNOWN;
    }
}

void writeQuaternion(const Quaternion<float>& q, CppInternalStateProto::Quaternion* out) {
    out->set_w(q.getW());
    out->set_x(q.getX());
    out->set_y(q.getY());
    out->set_z(q.getZ());
}

void writeHeading(const HeadingData& heading, CppInternalStateProto::HeadingData* out) {
    out->set_heading(heading.getHeading());
    if (const auto std = heading.getHeadingStd()) out->set_headingstd(*std);
}

// The record's kind of heading estimate for a developer tag: tags 6 to 10 name the kinds 100 to 500;
// any other tag gives 0.
CppInternalStateProto::HeadingEstimateType bearingEventHeadingEstimateType(DeveloperCommon::Tags tag) {
    switch (static_cast<int32_t>(tag)) {
        case 6:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_100;
        case 7:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_200;
        case 8:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_300;
        case 9:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_400;
        case 10:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_500;
        default:
            return CppInternalStateProto::HEADING_ESTIMATE_TYPE_0;
    }
}

void writeMagneticData(const MagneticData& data, CppInternalStateProto::MagneticData* out) {
    out->set_avgmagintensity(data.magnitudeMean);
    out->set_stdmagintensity(data.magnitudeStd);
    out->set_avgdip(data.dip);
    out->set_numpts(data.numSamples);
    out->mutable_avgtime()->set_unixtime_ms(data.meanTime_ms);
    out->set_deltatimems(data.timeSpan_ms);
}

}  // namespace

CppInternalStateManager* CppInternalStateManager::getInstance() {
    static CppInternalStateManager instance;
    return &instance;
}

CppInternalStateManager::CppInternalStateManager()
    : record_(std::make_shared<CppInternalStateProto::CppInternalState>()) {
    debugLog.v("%s constructor", kLogTag);
}

CppInternalStateManager::~CppInternalStateManager() {
    beingDestroyed_ = true;
    executor_.stopAndEmptyQueue(false);
}

void CppInternalStateManager::post(const std::string& tag,
                                   std::function<void(CppInternalStateProto::CppInternalState&)> build) {
    executor_.enqueueWork(
        tag,
        [this, build = std::move(build)] {
            MutexLock lock(mutex_);
            if (record_) build(*record_);
        },
        SerialExecutionQueue::CRITICAL);
}

void CppInternalStateManager::setCppInternalStateCallback(CppInternalStateCallback* callback) {
    MutexLock lock(mutex_);
    callback_ = callback;
}

void CppInternalStateManager::sendPackage() {
    debugLog.v("%s Sending package", kLogTag);
    if (!recording()) return;
    executor_.enqueueWork(
        "20",
        [this] {
            MutexLock lock(mutex_);
            if (!record_) {
                debugLog.v("%s Failed to send CppInternalState package due to null package", kLogTag);
                return;
            }
            record_->set_propertyid(Current::property_id.load());
            record_->set_userid(Current::user_id);
            record_->set_device(deviceType(Current::device_type));
            record_->set_version(Version::cppVersion());
            record_->set_datacaptureid(Current::data_capture_id);
            record_->set_timeoffset(Current::data_capture_unix_time_ms_offset);
            record_->set_testid(kTestId);
            auto bytes = std::make_shared<ByteArray>();
            if (!bytes->serializeToByteArray(*record_)) {
                debugLog.v("%s Failed to serialize CppInternalState", kLogTag);
                return;
            }
            const int32_t propertyId = Current::property_id.load();
            HashMap<int32_t, ByteArray> package;
            package.set(propertyId, std::move(bytes));
            if (callback_ != nullptr) {
                callback_->sendCppInternalStatePackage(propertyId, std::move(package));
                debugLog.v("%s Package sent", kLogTag);
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void CppInternalStateManager::clear() {
    executor_.enqueueWork(
        "30",
        [this] {
            MutexLock lock(mutex_);
            record_ = std::make_shared<CppInternalStateProto::CppInternalState>();
        },
        SerialExecutionQueue::CRITICAL);
}

void CppInternalStateManager::resetForTesting() {
    executor_.flush();
    MutexLock lock(mutex_);
    record_ = std::make_shared<CppInternalStateProto::CppInternalState>();
    callback_ = nullptr;
}

void CppInternalStateManager::addBarometerEvent(double timestamp, double pressure, double deltaPressure,
                                                double pressureStd) {
    if (!recording()) return;
    post("758", [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_barometerevents();
        event->set_unixtime_ms(timestamp);
        event->set_pressure(pressure);
        event->set_deltapressure(deltaPressure);
        event->set_pressurestd(pressureStd);
    });
}

void CppInternalStateManager::onVerticalAccelerometerFiltering(double timestamp,
                                                               std::shared_ptr<Filter> filter) {
    if (!recording()) return;
    // The filter goes on filtering on its owner's queue: everything the record needs is read here, on
    // the caller's (that owner's) thread, and never on the recorder's queue.
    struct FilterSnapshot {
        std::vector<float> input, output, numerator, denominator;
        float cutoff = 0.0F;
    };
    std::shared_ptr<FilterSnapshot> snapshot;
    if (filter) {
        snapshot = std::make_shared<FilterSnapshot>();
        snapshot->input = filter->getFilterInput();
        snapshot->output = filter->getFilteredOutput();
        snapshot->numerator = filter->getNumerator();
        snapshot->denominator = filter->getDenominator();
        snapshot->cutoff = filter->getLowPassCutoff_Hz();
    }
    post("1243", [timestamp, snapshot](CppInternalStateProto::CppInternalState& record) {
        if (!snapshot) return;
        auto* event = record.add_filteredverticalaccelerometer();
        event->set_unixtime_ms(timestamp);
        auto* params = event->mutable_filterparameters();
        params->set_cutofffrequency(snapshot->cutoff);
        params->set_unixtime_ms(timestamp);
        for (const float c : snapshot->numerator) params->add_numeratorpolynomial(c);
        for (const float c : snapshot->denominator) params->add_denominatorpolynomial(c);
        if (!snapshot->input.empty()) event->set_filterinput(snapshot->input.front());
        if (!snapshot->output.empty()) event->set_filteroutput(snapshot->output.front());
    });
}

void CppInternalStateManager::addESKFEvent(double unixTime_ms, const Quaternion<float>* phoneQuaternion,
                                           const std::vector<float>& phoneNED_plus_y,
                                           const std::vector<float>& phoneNED_minus_z, float phoneHeading,
                                           float prevMagDip, float prevMagIntensity,
                                           double prevRerunHistoryTime_ms,
                                           double lastMagHeadingUpdateTimestamp_ms,
                                           double prevMagDisturbanceTime_ms) {
    if (!recording()) return;
    std::optional<Quaternion<float>> quaternion;
    if (phoneQuaternion != nullptr) quaternion.emplace(*phoneQuaternion);
    post("655", [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_eskfevents();
        event->set_unixtime_ms(unixTime_ms);
        if (quaternion) writeQuaternion(*quaternion, event->mutable_phonequaternion());
        for (const float v : phoneNED_plus_y) event->add_phonened_plus_y(v);
        for (const float v : phoneNED_minus_z) event->add_phonened_minus_z(v);
        event->set_phoneheading(phoneHeading);
        event->set_prevmagdip(prevMagDip);
        event->set_prevmagintensity(prevMagIntensity);
        event->set_prevrerunhistorytime_ms(prevRerunHistoryTime_ms);
        event->set_lastmagheadingupdatetimestamp_ms(lastMagHeadingUpdateTimestamp_ms);
        event->set_prevmagdisturbancetime_ms(prevMagDisturbanceTime_ms);
    });
}

void CppInternalStateManager::addBearingEvent(double unixTime_ms, DeveloperCommon::Tags tag,
                                              std::shared_ptr<const HeadingEstimate> heading,
                                              bool isMagneticDisturb) {
    if (!recording() || !heading) return;
    const CppInternalStateProto::HeadingEstimateType type = bearingEventHeadingEstimateType(tag);
    post("434", [=](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_bearingevents();
        event->set_unixtime_ms(unixTime_ms);
        event->set_headingtype(type);
        event->set_ismagneticdisturb(isMagneticDisturb);
        auto* estimate = event->mutable_heading();
        estimate->set_heading(heading->heading);
        estimate->set_headingerrstd(heading->headingErrStd);
        estimate->set_reverseable(heading->reverseable);
    });
}

void CppInternalStateManager::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (!recording() || !step) return;
    post("1235", [step](CppInternalStateProto::CppInternalState& record) {
        auto* event = record.add_stepeventsnew();
        event->set_unixtime_ms(step->unixTime_ms);
        event->set_steplength(step->stepLength);
        event->set_deltagyro(step->deltaGyro);
        event->set_gyroheading(step->gyroHeading);
        event->set_isstepverified(step->isStepVerified);
        if (step->magneticData) writeMagneticData(*step->magneticData, event->mutable_magneticdata());
        if (step->magneticHeading) writeHeading(*step->magneticHeading, event->mutable_magneticheading());
        if (step->eskfHeading) writeHeading(*step->eskfHeading, event->mutable_eskfheading());
        if (step->phoneQuaternion) writeQuaternion(*step->phoneQuaternion, event->mutable_phonequaternion());
        event->set_posechangedetected(step->poseChangeDetected.value_or(false));
        if (step->poseChangeDeltaGyro) {
            event->set_posechangedeltagyro(static_cast<float>(*step->poseChangeDeltaGyro));
        }
    });
}

}  // namespace VelnoraCpp
