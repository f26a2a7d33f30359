// Alert JSON arrives from the host. Any text is read without crashing; a read alert is filed with a
// property's alerts, queried as routing does and deleted again, after which nothing is blocked. The
// map-data manager has no host, so entity look-ups find nothing and never download.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/triggers/models/Alert.h"
#include "engine/triggers/models/PropertyAlerts.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/TriggerManager.h"

using namespace VelnoraCpp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TriggerManager manager(nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto alert = std::make_shared<Alert>(&manager, &manager);
    if (!alert->deserialize(text)) return 0;
    for (const auto& trigger : alert->getTriggers()) {
        if (trigger == nullptr || trigger->getAlertId() != alert->getAlertId()) std::abort();
        trigger->reCheckTriggerState();
    }
    PropertyAlerts alerts(alert->getPropertyId());
    alerts.addAlert(alert->getAlertId(), alert);
    alerts.addAlert(alert->getAlertId(), alert);
    alerts.getInstantaneousNodeBlacklistByBuilding();
    alerts.deleteAlert(alert->getAlertId());
    if (!alerts.empty()) std::abort();
    const auto snapshot = alerts.getInstantaneousNodeBlacklistByBuilding();
    for (const auto& [buildingKey, nodes] : *snapshot) {
        if (nodes != nullptr && !nodes->empty()) std::abort();
    }
    return 0;
}
