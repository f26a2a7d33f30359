#include "engine/data-processing/wireless-rss/RssConstants.h"

#include <memory>

#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {

namespace {

// The record's replacement set when it carries one, else the built-in set. The record pointer is copied
// first, so a concurrent clear of the override leaves this read with the record it started with.
RssConstantParams inForce(std::shared_ptr<DeveloperOptionParams::RssSmoothing> record,
                          const RssConstantParams& builtIn) {
    if (record != nullptr) {
        const std::shared_ptr<const RssConstantParams> replacement = record->rss_constant_params;
        if (replacement != nullptr) return *replacement;
    }
    return builtIn;
}

}  // namespace

RssConstantParams RssConstants::getRssConstantParams(Common::RssType type) {
    return type == Common::RSS_BLE ? getBleRssConstantParams() : getWifiRssConstantParams();
}

RssConstantParams RssConstants::getWifiRssConstantParams() {
    return inForce(DeveloperParams::wifi_rss_smoothing, WIFI);
}

RssConstantParams RssConstants::getBleRssConstantParams() {
    return inForce(DeveloperParams::ble_rss_smoothing, BLE);
}

}  // namespace VelnoraCpp
