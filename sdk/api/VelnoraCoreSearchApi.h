#pragma once

// The public, network-free text search over a host's list of searchables. `filterAndSortSearchables`
// filters: seven exact passes (name, building name, category, category tags, keywords; by prefix or by
// substring) return the positions found, grouped by pass. `findEntity` ranks: two exact passes over the
// names, then every other item by Jaro-Winkler distance between the whole input and its name.
//
// Threads: synchronous on the caller's thread, no lock. Both searches write the match word of every
// item an exact pass finds, so one list (or lists sharing items) is searched from one thread at a
// time. The Jaro-Winkler tuning values are process-wide atomics read afresh on every comparison.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/search/ISearchable.h"
#include "sdk/search/SearchableItemType.h"

namespace Velnora {

class VelnoraCoreSearchApi {
  public:
    using Searchables = std::vector<std::shared_ptr<ISearchable>>;
    using SearchableItemType = Velnora::SearchableItemType;

    enum class StringSearchType : int64_t { StartsWith = 1, Contains = 2 };
    enum class SortType : int64_t { None = 0, Alphabetical = 1 };
    enum class StringDistanceMetric : int64_t {
        Unknown = 0,
        JaroWinkler = 1,
        NeedlemanWunsh = 2,
        Levensein = 3
    };

    // The case with raw value `raw`; nothing for a value outside the enumeration.
    static std::optional<StringSearchType> stringSearchTypeFromRaw(int64_t raw);
    static std::optional<SortType> sortTypeFromRaw(int64_t raw);
    static std::optional<StringDistanceMetric> stringDistanceMetricFromRaw(int64_t raw);

    // Tuning of the Jaro-Winkler similarity. The weights are fixed at 0.33 each (not a third: equal
    // texts are 0.99 similar); the other three may be written by the host at any time, from any thread.
    struct JaroWinklerConstant {
        struct Weight {
            static constexpr float StringA = 0.33f;
            static constexpr float StringB = 0.33f;
            static constexpr float Transpositions = 0.33f;
        };
        static constexpr int64_t kDefaultPrefixSize = 4;
        static constexpr float kDefaultScalingFactor = 0.1f;
        static constexpr float kDefaultBoostThreshold = 0.7f;
        // How many leading characters the boost looks at.
        static inline std::atomic<int64_t> PrefixSize{kDefaultPrefixSize};
        // How much each equal leading character raises the similarity.
        static inline std::atomic<float> ScalingFactor{kDefaultScalingFactor};
        // The Jaro similarity above which (strictly) the boost applies.
        static inline std::atomic<float> BoostThreshold{kDefaultBoostThreshold};
        // Puts back the three starting values (for tests).
        static void reset();
    };

    // The record of one pass: the positions it found (in result order), the positions it examined and
    // did not find, and, for the fuzzy pass only, one distance per position of the item list.
    struct FilterItemIndexResults {
        std::vector<int64_t> filteredItemIndices;
        std::vector<int64_t> filteredOutItemIndices;
        std::vector<float> distances;
    };

    VelnoraCoreSearchApi() = default;

    // The positions of `items` that one of the exact passes finds for `input` (split at ",", each term
    // trimmed of white space and lower-cased; empty terms are dropped), grouped by pass and ascending
    // within a pass; [] for an empty input. Null items are skipped and never listed.
    static std::vector<int64_t> filterAndSortSearchables(const std::string& input, const Searchables& items);
    // The positions found by name prefix, then by name substring (each ascending), then every other
    // present item ordered by Jaro-Winkler distance between `input` and its name, nearest first; [] for
    // an empty input.
    static std::vector<int64_t> findEntity(const std::string& input, const Searchables& items);

    // 1 - jaroWinklerDistanceSimilarity for JaroWinkler, 0 for every other metric. `withBoosting` has no
    // effect.
    static float getDistance(const std::string& referenceString, const std::string& compareString,
                             StringDistanceMetric metric, bool withBoosting = true);
    // The Jaro similarity, raised by ScalingFactor for each equal leading character (up to PrefixSize)
    // when it is above BoostThreshold. The factor times the prefix length is kept within [0, 1], so the
    // result stays within [0, 1] whatever tuning the host writes.
    static float jaroWinklerDistanceSimilarity(const std::string& a, const std::string& b);
    // The Jaro similarity with weights of 0.33; 0 when either text is empty. UTF-8 texts, compared by
    // user-perceived characters, canonically equivalent characters equal, no case folding.
    static float jaroDistanceSimilarity(const std::string& a, const std::string& b);

  private:
    static FilterItemIndexResults filterAndSortSearchablesForResults(const std::string& input,
                                                                     const Searchables& items);
    static FilterItemIndexResults findEntityForResults(const std::string& input, const Searchables& items);
};

}  // namespace Velnora
