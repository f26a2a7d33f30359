#pragma once

// The two persistent values that prepare a data capture (its identifier and the data-capture flag), and
// the developer screens' switches into data-capture or calibration mode. The values live in the
// settings store under their own keys, written and flushed at once; the modes are the orchestrator's
// current operation mode (VLCurrentOperationMode), which only the running process keeps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/UserDefaults.h"

namespace Velnora {

// What the public API hands the host for its developer screens.
class CoreSettingsInterface {
  public:
    virtual ~CoreSettingsInterface() = default;
    virtual void setDataCaptureID(int64_t dataId) = 0;
    virtual int64_t getDataCaptureID() = 0;
    virtual void setCalibrationMode(bool enable) = 0;
    virtual void setDataCaptureMode(bool dataCaptureMode) = 0;
    virtual bool isDataCaptureMode() = 0;
    virtual bool isCalibrationMode() = 0;
};

class DeveloperSettings : public CoreSettingsInterface {
  public:
    enum class Key : int64_t { IsDataCaptureModeEnabled, DataCaptureID };
    // "VLIsDataCaptureModeEnabled" or "VLDataCaptureID".
    static std::string_view raw(Key key);
    // The key whose text is exactly `text`; nothing for any other text.
    static std::optional<Key> keyFromRaw(std::string_view text);

    // The shared instance, created on first use with the two defaults registered (false, 0).
    static std::shared_ptr<DeveloperSettings> shared();
    // Drops the shared instance (tests only).
    static void resetSharedForTesting();

    bool isDataCaptureModeEnabled() const;
    void setIsDataCaptureModeEnabled(bool value);
    int64_t dataCaptureID() const;
    void setDataCaptureIDValue(int64_t value);
    // Stores `value` under `key` and writes the store to disk at once.
    void changeValues(UserDefaults::Value value, const std::string& key);

    void setDataCaptureID(int64_t dataId) override;
    int64_t getDataCaptureID() override;
    // True: data capture off first, then Calibration. False: Calibration falls back to Positioning, any
    // other mode stays.
    void setCalibrationMode(bool enable) override;
    // True: calibration off first, then DataCapture. False: DataCapture falls back to Positioning, any
    // other mode stays. Both then store the data-capture flag.
    void setDataCaptureMode(bool dataCaptureMode) override;
    bool isDataCaptureMode() override;
    bool isCalibrationMode() override;

    DeveloperSettings();

  private:
    void registerDefaults();
};

}  // namespace Velnora
