#pragma once

// The registrations that several owners make with one process-wide object, each kept for as long as its
// owner lives: an engine registers its managers or a host callback with an engine-wide singleton when it
// is made, and drops its registration when it is released. The one in use is the newest registration
// still held, so when a newer engine is released before an older one that still runs, the older one's
// registration is in use again; when the older one goes first, the newer one's stays in use.
//
// An owner is only an identity (never dereferenced); nullptr is an owner like any other, for the
// registrations no engine makes (a tool or a test setting a callback directly). Not thread-safe: the
// object that holds it guards it with its own lock.

#include <algorithm>
#include <utility>
#include <vector>

namespace VelnoraCpp {

template <typename Value>
class OwnerRegistrations {
  public:
    // Registers `value` for `owner`, in place of its earlier registration, as the newest one; returns
    // the value in use (this one).
    const Value& set(const void* owner, Value value) {
        erase(owner);
        entries_.emplace_back(owner, std::move(value));
        return current();
    }
    // Drops `owner`'s registration (nothing when it has none); returns the value in use afterwards.
    const Value& release(const void* owner) {
        erase(owner);
        return current();
    }
    // The newest registration's value; a default-made value when none is held.
    const Value& current() const { return entries_.empty() ? none_ : entries_.back().second; }
    // Whether `owner` holds a registration.
    bool holds(const void* owner) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [owner](const auto& entry) { return entry.first == owner; });
    }
    // Drops every registration.
    void clear() { entries_.clear(); }

  private:
    void erase(const void* owner) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [owner](const auto& entry) { return entry.first == owner; }),
                       entries_.end());
    }

    // Oldest first.
    std::vector<std::pair<const void*, Value>> entries_;
    Value none_{};
};

}  // namespace VelnoraCpp
