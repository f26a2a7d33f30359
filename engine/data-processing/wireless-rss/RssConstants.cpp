#include "engine/data-processing/wireless-rss/RssConstants.h"

namespace VelnoraCpp {

std::string RssConstants::debugLogParadigm(Paradigm paradigm) {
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

std::string RssConstants::debugRssProbabilityCalc(RssProbabilityCalc calc) {
    switch (calc) {
        case CLUSTER_PROBS:
            return "ClusterProbs";
        case FLAT_GAUSSIAN:
            return "FlatGaussian";
    }
    return "Unknown";
}

}  // namespace VelnoraCpp
