#pragma once

// The alerts controller the host receives: each operation passes its arguments unchanged to the
// orchestrator (VelnoraCoreSyncApi) or to this controller's own alert-delegate holder, which is not the
// orchestrator's. It checks nothing and keeps nothing else.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/api/controllers/AlertControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/api/delegates/VelnoraAlertDelegateManager.h"

namespace Velnora {

class AlertsManager : public AlertControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<AlertsManager> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then and a new, empty holder.
    static void resetSharedForTesting();

    ~AlertsManager() override = default;

    void add(const std::string& alertJson) override;
    void remove(int64_t propertyId, const std::string& alertId) override;
    void removeAll(int64_t propertyId) override;
    void addListener(std::shared_ptr<VelnoraAlertDelegate> delegate) override;
    void removeListener(const std::shared_ptr<VelnoraAlertDelegate>& delegate) override;
    void sendFirebaseToken(const std::string& token, const std::string& appPackageName) override;

    // This controller's holder of the alert delegates.
    const VelnoraAlertDelegateManager& alertDelegates() const { return alertDelegatesManager; }

  protected:
    // Holds the orchestrator's shared instance and a new holder.
    AlertsManager();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
    VelnoraAlertDelegateManager alertDelegatesManager;
};

}  // namespace Velnora
