#pragma once

namespace VelnoraCpp {

// Says whether an object's destructor has begun. Every listener interface derives from it publicly and
// virtually; observables skip listeners that return true, and forwarding objects skip calls into a
// manager that is being destroyed.
//
// Implementations keep a std::atomic<bool> of their own, false from construction, set to true as the
// first statement of their destructor and never reset; it may be read from any thread.
class IBeingDestroyed {
  public:
    virtual ~IBeingDestroyed() = default;

    // True once the object's destructor has begun.
    virtual bool isBeingDestroyed() const = 0;
};

}  // namespace VelnoraCpp
