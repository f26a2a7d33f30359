#pragma once

#include <memory>
#include <unordered_set>

namespace VelnoraCpp {

// A point of a graph whose edges are given by identifiers of type T.
template <typename T>
class LinkedPoint {
  public:
    virtual ~LinkedPoint() = default;
    // The cost of the step from this point to `other`.
    virtual float distanceTo(const LinkedPoint<T>& other) const = 0;
    virtual T getId() const = 0;
    // The identifiers of the points one step away; never null.
    virtual std::shared_ptr<std::unordered_set<T>> getLinkedIds() const = 0;
};

// Finds the linked point of an identifier.
template <typename T>
class LinkedPointCollection {
  public:
    virtual ~LinkedPointCollection() = default;
    // The point of `id`; null when `id` names none.
    virtual std::shared_ptr<LinkedPoint<T>> getLinkedPoint(T id) const = 0;
};

// The extra cost of passing through two points.
template <typename T>
class LinkedPenaltyCollection {
  public:
    virtual ~LinkedPenaltyCollection() = default;
    virtual float getPenalty(T idA, T idB) const = 0;
};

}  // namespace VelnoraCpp
