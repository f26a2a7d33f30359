#pragma once

// The SDK's members of the search tag: a constructor that also writes how long ago the tag was made
// (such as "3d ago"), its name and time text, the names of its building and floor found through the
// content objects, and its point as the search shows it. Each runs on the caller's thread and reads the
// tag's current fields; nothing is cached.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/tag/VLTag.h"

namespace Velnora {

class VLTagExtension {
  public:
    // A tag made with `initWithName_tagId_position` (type 0) whose time description is the relative time
    // text of `timeStamp` (seconds since 1970-01-01 00:00 UTC) against the current time.
    static std::shared_ptr<VLTag> make(std::string name, int64_t tagId, std::shared_ptr<VLPosition> position,
                                       double timeStamp);
    // How long before `now` the moment `timeStamp` was (both seconds since 1970), in the user's current
    // calendar, by its largest non-zero unit: "1d ago", "5h ago", "4m ago", "59s ago"; "Just a moment ago"
    // for a difference below one second, a moment in the future, or a time that is not finite.
    static std::string relativeTimeText(double timeStamp, double now);

    static std::string name(const VLTag& self) { return self.getNameString(); }
    static void updateName(VLTag& self, std::string name) { self.updateNameString(std::move(name)); }
    // The tag's time description, "" when it has none.
    static std::string timeDescription(const VLTag& self);
    static void setTimeDescription(VLTag& self, std::string text);
    // The name of the tag's building: the first building of the tag's property (PropertyInfo) with the
    // tag's building id; "" when the engine has not loaded the property, the tag has no position or
    // no such building is found. A new PropertyInfo is made on every call.
    static std::string buildingName(const VLTag& self);
    // The short name of the tag's floor in that building; "" when either is not found.
    static std::string floorName(const VLTag& self);
    // A new point with the coordinates of the search face's first location: the position's point, or
    // (0, 0, 0) without a position. Unlike the tag's own `location`, never null.
    static std::shared_ptr<VLMercator> location(const VLTag& self);
};

}  // namespace Velnora
