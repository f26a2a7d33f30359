/*
 * Keeps the data-capture flag and identifier in the settings store and switches the process-wide
 * operation mode. The two mode switches call each other with false before turning their own mode
 * on, which keeps the modes exclusive. The store and the current mode are separate state, and only
 * the data-capture switch updates both.
 */
#include "sdk/utility/DeveloperSettings.h"

#include <string>

#include "sdk/utility/OperationMode.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// Indexed by the numeric value of `Key`, so the order must match the enumeration.
constexpr std::string_view kKeys[] = {"VLIsDataCaptureModeEnabled", "VLDataCaptureID"};

UserDefaults& store() { return UserDefaults::standard(); }

}  // namespace

std::string_view DeveloperSettings::raw(Key key) { return kKeys[static_cast<size_t>(key)]; }

std::optional<DeveloperSettings::Key> DeveloperSettings::keyFromRaw(std::string_view text) {
    for (const Key key : {Key::IsDataCaptureModeEnabled, Key::DataCaptureID}) {
        if (text == raw(key)) return key;
    }
    return std::nullopt;
}

std::shared_ptr<DeveloperSettings> DeveloperSettings::shared() {
    return VLSharedInstance<DeveloperSettings>::get();
}

void DeveloperSettings::resetSharedForTesting() { VLSharedInstance<DeveloperSettings>::reset(); }

DeveloperSettings::DeveloperSettings() { registerDefaults(); }

void DeveloperSettings::registerDefaults() {
    store().registerDefaults({{std::string(raw(Key::IsDataCaptureModeEnabled)), false},
                              {std::string(raw(Key::DataCaptureID)), int64_t{0}}});
}

bool DeveloperSettings::isDataCaptureModeEnabled() const {
    return store().boolForKey(raw(Key::IsDataCaptureModeEnabled));
}

void DeveloperSettings::setIsDataCaptureModeEnabled(bool value) {
    changeValues(value, std::string(raw(Key::IsDataCaptureModeEnabled)));
}

int64_t DeveloperSettings::dataCaptureID() const { return store().integerForKey(raw(Key::DataCaptureID)); }

void DeveloperSettings::setDataCaptureIDValue(int64_t value) {
    changeValues(value, std::string(raw(Key::DataCaptureID)));
}

void DeveloperSettings::changeValues(UserDefaults::Value value, const std::string& key) {
    store().set(key, std::move(value));
    store().synchronize();
}

// The interface methods go through shared(), not `this`, so the defaults are registered before the
// store is touched.
void DeveloperSettings::setDataCaptureID(int64_t dataId) { shared()->setDataCaptureIDValue(dataId); }

int64_t DeveloperSettings::getDataCaptureID() { return shared()->dataCaptureID(); }

// Enabling from DataCapture passes through Positioning and clears the stored flag before
// Calibration is set. The nested call passes false, a branch that never calls back, so the
// recursion ends there. Disabling leaves the flag alone.
void DeveloperSettings::setCalibrationMode(bool enable) {
    if (enable) {
        setDataCaptureMode(false);
        VLCurrentOperationMode::set(OperationMode::Calibration);
    } else if (VLCurrentOperationMode::get() == OperationMode::Calibration) {
        VLCurrentOperationMode::set(OperationMode::Positioning);
    }
}

void DeveloperSettings::setDataCaptureMode(bool dataCaptureMode) {
    if (dataCaptureMode) {
        setCalibrationMode(false);
        // Must follow the calibration switch-off, which may itself set Positioning and would
        // otherwise overwrite this mode.
        VLCurrentOperationMode::set(OperationMode::DataCapture);
    } else if (VLCurrentOperationMode::get() == OperationMode::DataCapture) {
        VLCurrentOperationMode::set(OperationMode::Positioning);
    }
    shared()->setIsDataCaptureModeEnabled(dataCaptureMode);
}

// Answers from the current mode, not the stored flag; the two can differ, since
// setIsDataCaptureModeEnabled changes the flag alone.
bool DeveloperSettings::isDataCaptureMode() {
    return VLCurrentOperationMode::get() == OperationMode::DataCapture;
}

bool DeveloperSettings::isCalibrationMode() {
    return VLCurrentOperationMode::get() == OperationMode::Calibration;
}

}  // namespace Velnora
