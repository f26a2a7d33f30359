#pragma once

#include <string>

namespace VelnoraCpp {

// A string held as an object, so that it can be the value type of the engine's hash map (which holds
// values through shared pointers). Not synchronised.
class StringVal {
  public:
    // Holds a copy of `value`.
    explicit StringVal(const std::string& value) : value_(value) {}
    virtual ~StringVal() = default;

    // The value held.
    const std::string& get() const { return value_; }
    // Replaces the value with a copy of `value`.
    void set(const std::string& value) { value_ = value; }

  private:
    std::string value_;
};

}  // namespace VelnoraCpp
