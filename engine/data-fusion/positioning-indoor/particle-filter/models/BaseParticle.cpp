#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"

namespace VelnoraCpp {

std::atomic<uint32_t> BaseParticle::next_id_{0};

BaseParticle::BaseParticle(double x, double y, std::optional<uint32_t> id)
    : particleId_(id ? *id : getNextId()), x_(x), y_(y) {}

BaseParticle::BaseParticle(double x, double y, LogProb /*logProb*/, std::optional<uint32_t> id)
    : BaseParticle(x, y, id) {}

uint32_t BaseParticle::getNextId() { return next_id_.fetch_add(1, std::memory_order_relaxed); }

uint32_t BaseParticle::takeIds(uint32_t count) {
    return next_id_.fetch_add(count, std::memory_order_relaxed);
}

const char* BaseParticle::getParticleProbTypeName(ParticleProbType type) {
    using enum ParticleProbType;
    switch (type) {
        case INIT:
            return "INIT";
        case RSS_WIFI:
            return "RSS_WIFI";
        case RSS_BLE:
            return "RSS_BLE";
        case BLE_AD_HOC:
            return "BLE_AD_HOC";
        case GPS:
            return "GPS";
        case WIFI_CONNECTIVITY:
            return "WIFI_CONNECTIVITY";
        case BEACON_PROXIMITY:
            return "BEACON_PROXIMITY";
        case AP_HAND_OFF:
            return "AP_HAND_OFF";
        case IMDF_WIFI:
            return "IMDF_WIFI";
        case MagneticRelative:
            return "MagneticRelative";
    }
    return "UNKNOWN";
}

const std::vector<ParticleProbType>& BaseParticle::getAbsoluteParticleProbTypes() {
    using enum ParticleProbType;
    static const std::vector<ParticleProbType> types = {
        INIT, RSS_WIFI,          RSS_BLE,     BLE_AD_HOC, BEACON_PROXIMITY,
        GPS,  WIFI_CONNECTIVITY, AP_HAND_OFF, IMDF_WIFI};
    return types;
}

const std::vector<ParticleProbType>& BaseParticle::getRelativeParticleProbTypes() {
    static const std::vector<ParticleProbType> types = {ParticleProbType::MagneticRelative};
    return types;
}

std::string BaseParticle::particleMaxProbWeightSchemeToString(ParticleMaxProbWeightingScheme scheme) {
    return particleMaxProbWeightingSchemeName(scheme);
}

ParticleMaxProbWeightingScheme BaseParticle::parseParticleMaxProbWeightingScheme(const std::string& text) {
    return parseParticleMaxProbWeightingSchemeName(text);
}

ParticleMaxProbWeightingScheme BaseParticle::parseParticleMaxProbWeightingScheme(
    PositioningProto::ParticleProbWeightingScheme scheme) {
    return toParticleMaxProbWeightingScheme(scheme);
}

}  // namespace VelnoraCpp
