#include "sdk/api/SetupController.h"

#include <filesystem>
#include <mutex>
#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedSetupController final : public SetupController {};

}  // namespace

SetupController::SetupController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<SetupController> SetupController::shared() {
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] {
        // The synchronisation's status messages reach whichever controller is shared at that moment.
        VLNetworkManager::setStatusMessageHandler(
            [](int64_t messageType) { SetupController::shared()->setStatusMessage(messageType); });
    });
    return VLSharedInstance<SharedSetupController>::get();
}

void SetupController::resetSharedForTesting() { VLSharedInstance<SharedSetupController>::reset(); }

std::shared_ptr<CoreInitCallback> SetupController::callback() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return callback_;
}

void SetupController::initialize(std::shared_ptr<CoreInitCallback> callback) {
    VLPrint::governEngineLog();
    // Without a licence key every request to the servers is refused, and the failures alone do not say
    // why: the first start-up without one says so.
    const auto bridge = VLVelnoraLib::sharedInstance();
    if (!(bridge && bridge->getLicenceId()) && !licenceWarned_.exchange(true)) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "initialize(_:)", __LINE__, "%s",
                   "No licence key is set: the information key \"VLLicenceId\" is missing or empty, so the "
                   "servers will refuse the SDK's requests.");
    }
    // The SDK's stores and downloads go under the sandbox root; a host that never chose one would find
    // them in whatever folder it was started from.
    if (!PlatformSandbox::isRootStated() && !sandboxWarned_.exchange(true)) {
        std::error_code ignored;
        const std::filesystem::path folder = std::filesystem::absolute(PlatformSandbox::root(), ignored);
        VLPrint::p(VLPrint::Level::warning, __FILE__, "initialize(_:)", __LINE__,
                   "No sandbox root is set (PlatformSandbox::setRoot): the SDK keeps its files in "
                   "\"Documents\" and \"Library\" under the working folder %s",
                   folder.string().c_str());
    }
    bool setUpAgain = false;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        callback_ = std::move(callback);
        setUpAgain = startFailed_;
        startFailed_ = false;
    }
    if (hasInit() && !setUpAgain) {
        handleFailure(EnumSdkError::noError);
        return;
    }
    const auto internal = VelnoraCoreApi::shared();
    positioningSyncApi->setUp(internal->bestLocalizedLanguage(), internal->currentMode(), [] {});
}

void SetupController::handleSuccess() {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        startFailed_ = false;
    }
    if (const auto held = callback()) held->onSuccess();
}

void SetupController::handleFailure(EnumSdkError errorCode) {
    if (errorCode != EnumSdkError::noError) {
        VelnoraCpp::MutexLock lock(mutex_);
        startFailed_ = true;
    }
    if (const auto held = callback()) held->onFailure(errorCode);
}

void SetupController::handleStatusUpdate(EnumSdkUpdate update) {
    if (const auto held = callback()) held->onStatusUpdate(update);
}

void SetupController::setStatusMessage(int64_t messageType) {
    if (const auto held = callback()) held->onStatusMessage(messageType);
}

bool SetupController::hasInit() { return positioningSyncApi->hasInit(); }

}  // namespace Velnora
