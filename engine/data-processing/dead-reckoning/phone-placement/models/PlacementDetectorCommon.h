#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Names shared by the placement classifier and its vote buffer.
class PlacementDetectorCommon {
  public:
    PlacementDetectorCommon() = delete;

    // The tree of the placement forest that cast a vote: its position in the forest, 0 to 18 (the trees
    // _0 to _17 hold the positions of their number, tree _19 position 18). Travels with each vote; it
    // takes no part in the decision.
    enum TreeId : int32_t {
        TREE_0 = 0,
        TREE_1 = 1,
        TREE_2 = 2,
        TREE_3 = 3,
        TREE_4 = 4,
        TREE_5 = 5,
        TREE_6 = 6,
        TREE_7 = 7,
        TREE_8 = 8,
        TREE_9 = 9,
        TREE_10 = 10,
        TREE_11 = 11,
        TREE_12 = 12,
        TREE_13 = 13,
        TREE_14 = 14,
        TREE_15 = 15,
        TREE_16 = 16,
        TREE_17 = 17,
        TREE_18 = 18,
    };
};

}  // namespace VelnoraCpp
