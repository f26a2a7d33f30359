#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The three enumerations of received-signal-strength (RSS) processing that the per-building RSS
// parameters choose per floor, with their debug names. RssConstants takes them over (RssConstants::Paradigm
// is RssEnums::Paradigm); they are in a header of their own, defined inline, so that the parameters in
// the core use them without RSS processing's compiled code. Everything here is read-only and may be used
// from any thread.
struct RssEnums {
    RssEnums() = delete;

    // How a floor's raw cluster probabilities are post-processed.
    enum Paradigm : int32_t {
        // Threshold with the manual relative threshold only.
        RSS_MANUAL = 0,
        // Threshold with the maximum-likelihood parameters of the floor.
        RSS_MAX_LIKELIHOOD = 1,
        // Apply the cluster priors, then threshold with the fused threshold.
        RSS_BAYESIAN = 2,
    };

    // How the particle filter scores particles against a floor's RSS position.
    enum RssProbabilityCalc : int32_t {
        // By the cluster log penalty of the particle's point.
        CLUSTER_PROBS = 0,
        // By a Gaussian around the floor's RSS position.
        FLAT_GAUSSIAN = 1,
    };

    // Which per-floor calculator computes raw cluster probabilities.
    enum Type : int32_t {
        // Gaussian likelihood of each transmitter in each cluster.
        GC = 0,
        // Squared signal distance to each cluster.
        WNN = 1,
    };

    // "RSS_MANUAL", "RSS_MAX_LIKELIHOOD", "RSS_BAYESIAN"; "UNKNOWN" for any other value.
    static std::string debugLogParadigm(Paradigm paradigm) {
        switch (paradigm) {
            case RSS_MANUAL:
                return "RSS_MANUAL";
            case RSS_MAX_LIKELIHOOD:
                return "RSS_MAX_LIKELIHOOD";
            case RSS_BAYESIAN:
                return "RSS_BAYESIAN";
        }
        return "UNKNOWN";
    }

    // "ClusterProbs", "FlatGaussian"; "Unknown" for any other value.
    static std::string debugRssProbabilityCalc(RssProbabilityCalc calc) {
        switch (calc) {
            case CLUSTER_PROBS:
                return "ClusterProbs";
            case FLAT_GAUSSIAN:
                return "FlatGaussian";
        }
        return "Unknown";
    }
};

}  // namespace VelnoraCpp
