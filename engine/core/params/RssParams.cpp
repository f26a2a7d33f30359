#include "engine/core/params/RssParams.h"

#include <memory>

#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {

namespace {

void applyDeveloperProcessing(const std::shared_ptr<DeveloperOptionParams::RssProcessing>& developer,
                              RssCalcParams& params) {
    if (developer == nullptr) return;
    params.setParadigm(RssParams::getParadigmType(developer->paradigm, params.getParadigm()));
    RssProcessingParamsManual manual = params.getManual();
    manual.setProcessingType(RssParams::getProcessingType(developer->calc_type, manual.getProcessingType()));
    // A NaN threshold is not "0 or more" and leaves the building's threshold in force too.
    if (developer->relative_prob_threshold >= 0.0f)
        manual.setRelativeProbThreshold(developer->relative_prob_threshold);
    params.setManual(manual);
}

}  // namespace

RssParams::RssParams(const PositioningProto::RssParams& message)
    : wifi_(message.wifi()), ble_(message.ble()) {
    // Wi-Fi parameters that name no manual setting score with the Gaussian calculator: real walks through
    // venues whose fingerprints are sparse place the dot better with it than with the nearest-neighbour
    // default, which stays for BLE (whose beacons are often heard all over a floor).
    if (!message.wifi().has_manual()) wifi_.setManual(RssProcessingParamsManual(RssEnums::GC));
    checkDeveloperParams();
}

void RssParams::checkDeveloperParams() {
    applyDeveloperProcessing(DeveloperParams::wifi_rss_processing, wifi_);
    applyDeveloperProcessing(DeveloperParams::ble_rss_processing, ble_);
}

RssEnums::Paradigm RssParams::getParadigmType(DeveloperOptionParams::RssParadigms paradigm,
                                              RssEnums::Paradigm current) {
    switch (paradigm) {
        case DeveloperOptionParams::RSS_PARADIGM_BAYESIAN:
            return RssEnums::RSS_BAYESIAN;
        case DeveloperOptionParams::RSS_PARADIGM_MAX_LIKELIHOOD:
            return RssEnums::RSS_MAX_LIKELIHOOD;
        case DeveloperOptionParams::RSS_PARADIGM_MANUAL:
            return RssEnums::RSS_MANUAL;
        default:
            return current;
    }
}

RssEnums::Type RssParams::getProcessingType(DeveloperOptionParams::RssCalcType type, RssEnums::Type current) {
    switch (type) {
        case DeveloperOptionParams::RSS_CALC_GC:
            return RssEnums::GC;
        case DeveloperOptionParams::RSS_CALC_WNN:
            return RssEnums::WNN;
        default:
            return current;
    }
}

}  // namespace VelnoraCpp
