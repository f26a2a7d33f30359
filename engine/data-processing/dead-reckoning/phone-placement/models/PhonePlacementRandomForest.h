#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace VelnoraCpp {

// The decision trees of the placement classifier. Each takes the classifier's 26 features (see
// PhonePositionEstimator) and returns a placement vote, one of the codes 100 to 500 of
// PoseTracker::PhonePlacement. Pure functions, callable from any thread.
//
// Only tree _12 of the trained forest is defined: the other trees need labelled recordings of the
// placements to be trained, and none are at hand.

// One internal node of a binary threshold tree. Nodes are numbered from 1 (the root) and held at
// position number - 1. A child above 0 is the number of the next node; a child of 0 or below is a leaf
// that votes the negated value (-500 votes 500).
struct PlacementTreeNode {
    int32_t feature;
    double threshold;
    int32_t left;
    int32_t right;
};

// Walks `nodes` from the root: at every node the feature, widened to double, goes left when it is less
// than or equal to the threshold and right otherwise, so a NaN feature always goes right; a feature
// missing from a short vector reads as NaN. Returns the leaf's vote, or 0 for a malformed table (a child
// outside the table, or more tests than nodes).
int evaluatePlacementTree(std::span<const PlacementTreeNode> nodes, const std::vector<float>& features);

// Tree _12: 21 internal nodes, 22 leaves, depth 5; its root tests feature 3 (the pitch of the
// accelerometer vector) against -0.73.
int phonePlacement_RandomForest_12(const std::vector<float>& features);

}  // namespace VelnoraCpp
