// Campaign JSON arrives from the host for each property. Any text is read into triggers without crashing;
// every trigger kept has an id and at least one criterion, and can be re-checked, plotted and described.
// The map-data manager has no host, so the vicinity look-ups find nothing and never download.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/triggers/models/PropertyTriggers.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/TriggerManager.h"

using namespace VelnoraCpp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TriggerManager manager(nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    PropertyTriggers triggers(5, TRIGGER_DATA_TYPE_CAMPAIGN, &manager, &manager);
    if (!triggers.deserialize(text)) {
        if (!triggers.getTriggerMap().empty()) std::abort();
        return 0;
    }
    for (const auto& [triggerId, trigger] : triggers.getTriggerMap()) {
        if (trigger == nullptr || trigger->getTriggerId() != triggerId) std::abort();
        if (trigger->getLocationCriteria() == nullptr && trigger->getBehaviourCriteria() == nullptr)
            std::abort();
        trigger->reCheckTriggerState();
        trigger->getTriggerPlotting();
        trigger->debugTriggerCriteria();
    }
    return 0;
}
