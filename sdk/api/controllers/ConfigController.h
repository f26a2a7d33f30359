#pragma once

// The configuration controller: the engine's mode from the orchestrator (VelnoraCoreSyncApi), the device
// description from the platform, and the language choice, first made from the user's most preferred
// language when the controller is created. Nothing else in the SDK reads the choice.

#include <memory>
#include <optional>
#include <string>

#include "bridge/data/VLLanguageType.h"
#include "engine/utils/tools/Mutex.h"
#include "sdk/api/controllers/ConfigControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class ConfigController : public ConfigControllerInterface {
  public:
    // A language choice: its content language and its code.
    struct Language {
        VLLanguageType type = VLLanguageType::english;
        std::string code = "en";
    };

    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<ConfigController> shared();
    // Tests only: the next `shared` makes a new instance, which chooses its language afresh.
    static void resetSharedForTesting();

    // The choice for `code`, or with no code for the user's most preferred language: the part before
    // the first "-" looked up exactly; English for any other text and when there is none.
    static Language languageFor(const std::optional<std::string>& code);

    ~ConfigController() override = default;

    EnumSdkMode getSdkMode() override;
    // The device family as brand, the machine identifier as model, the system's name and version, and
    // the application's bundle identifier ("Velnora" when the main bundle has none) and version.
    DeviceInfo getDeviceInfo() override;
    std::string getLanguageCode() override;
    void setCode(const std::string& languageCode) override;

    Language currentLanguage() const;

  protected:
    // Holds the orchestrator's shared instance and chooses the language of the preferred languages.
    ConfigController();

  private:
    void setLanguage(const std::optional<std::string>& code);

    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    mutable VelnoraCpp::Mutex mutex_;
    Language currentLanguage_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
