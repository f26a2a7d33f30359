#pragma once

// The platform's keyed coding: an object writes its values under text keys and a new object is built by
// reading them back. This store holds 64-bit floating-point values; a key that was never written reads
// as 0. A value without a lock; one archive is written or read by one thread at a time.

#include <map>
#include <string>

namespace Velnora {

class KeyedArchive {
  public:
    // Writes `value` under `key`, replacing what the key held.
    void encodeDouble_forKey(double value, const std::string& key) { values_[key] = value; }
    // The value written under `key`, or 0 when the key holds none.
    double decodeDoubleForKey(const std::string& key) const;
    // Whether a value was written under `key`.
    bool containsValueForKey(const std::string& key) const { return values_.count(key) != 0; }

  private:
    std::map<std::string, double> values_;
};

}  // namespace Velnora
