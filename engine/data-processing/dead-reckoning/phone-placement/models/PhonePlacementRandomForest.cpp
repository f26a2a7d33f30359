/*
 * Walks a decision tree stored as a flat table, from node 1 until a child link is zero or
 * negative, which marks a leaf holding the negated placement.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/models/PhonePlacementRandomForest.h"

#include <array>
#include <cstddef>
#include <limits>

namespace VelnoraCpp {

namespace {

// Negation keeps leaves apart from node numbers: `vote(500)` is stored as -500 and returned as
// 500.
constexpr int32_t vote(int32_t placement) { return -placement; }

// NaN fails the `<=` test, so a missing feature leads to the right child.
double featureAt(const std::vector<float>& features, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= features.size()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(features[static_cast<size_t>(index)]);
}

// Tree _12, node n at position n - 1.
constexpr std::array<PlacementTreeNode, 21> kTree12 = {{
    {3, -0.73, 2, 7},                    // 1
    {15, 223.43, 3, 5},                  // 2
    {21, -3.77, 4, vote(500)},           // 3
    {2, 0.64, vote(400), vote(400)},     // 4
    {21, -11.95, vote(400), 6},          // 5
    {18, 169.52, vote(500), vote(500)},  // 6
    {2, 3.94, 8, 15},                    // 7
    {17, 4.90, 9, 12},                   // 8
    {1, 1.68, 10, 11},                   // 9
    {15, 286.89, vote(200), vote(500)},  // 10
    {6, 0.29, vote(400), vote(100)},     // 11
    {22, 15.42, 13, 14},                 // 12
    {1, -8.45, vote(500), vote(400)},    // 13
    {15, 372.21, vote(500), vote(500)},  // 14
    {13, 13.74, 16, 19},                 // 15
    {18, 465.21, 17, 18},                // 16
    {1, 1.17, vote(200), vote(200)},     // 17
    {1, 0.63, vote(200), vote(300)},     // 18
    {1, 0.35, 20, 21},                   // 19
    {22, 10.19, vote(200), vote(500)},   // 20
    {2, 6.39, vote(300), vote(300)},     // 21
}};

}  // namespace

// The loop allows one test per node, so a table whose links form a cycle still ends, with 0. In
// kTree12, an upright phone at rest with features 1 = 9.81, 2 = 0, 3 = 1.57, 6 = 1.57 and 17 = 0
// passes nodes 1, 7, 8, 9 and 11 and yields 100.
int evaluatePlacementTree(std::span<const PlacementTreeNode> nodes, const std::vector<float>& features) {
    int32_t next = 1;
    for (size_t tests = 0; tests < nodes.size(); ++tests) {
        if (next <= 0) return -next;
        if (static_cast<size_t>(next) > nodes.size()) return 0;
        const PlacementTreeNode& node = nodes[static_cast<size_t>(next) - 1];
        next = featureAt(features, node.feature) <= node.threshold ? node.left : node.right;
    }
    // Catches a leaf reached by the last permitted test.
    return next <= 0 ? -next : 0;
}

int phonePlacement_RandomForest_12(const std::vector<float>& features) {
    return evaluatePlacementTree(kTree12, features);
}

}  // namespace VelnoraCpp
