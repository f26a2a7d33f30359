#pragma once

#include <string>

namespace VelnoraCpp {

// Names an object in log lines. Engine classes that log keep a class-wide constant `kLogTag` (the class
// name followed by a colon) and return it here. Listener interfaces inherit this publicly and virtually,
// so an object implementing several of them has one tag.
class ILogTag {
  public:
    virtual ~ILogTag() = default;

    // The object's log tag; empty unless the class overrides it.
    virtual std::string getLogTag() const { return {}; }
};

}  // namespace VelnoraCpp
