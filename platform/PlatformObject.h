#pragma once

// The root of the platform's reference-counted object classes. Objects are held by `std::shared_ptr`;
// a class that compares by value overrides `isEqual` and `hash` together, so that equal objects hash
// alike in hashed collections.

#include <cstddef>
#include <functional>
#include <string>

namespace Velnora {

class PlatformObject {
  public:
    virtual ~PlatformObject() = default;

    // Whether `other` denotes the same thing: the very same object unless a class compares values.
    // A null `other` is never equal.
    virtual bool isEqual(const PlatformObject* other) const { return other == this; }
    // A hash consistent with `isEqual`: equal objects give equal hashes.
    virtual size_t hash() const { return std::hash<const void*>()(this); }
    // A text describing the object for logs and debugging.
    virtual std::string description() const;

  protected:
    PlatformObject() = default;
    PlatformObject(const PlatformObject&) = default;
    PlatformObject& operator=(const PlatformObject&) = default;
};

}  // namespace Velnora
