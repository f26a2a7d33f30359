#pragma once

// A dictionary that several threads read and write. Every operation holds the holder's lock while it
// touches the dictionary, and results are copies made under it; operations on one holder run one at a
// time and are not re-entrant.

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

template <typename Key, typename Value>
class VLAtomicDictionary {
  public:
    VLAtomicDictionary() = default;

    // Stores `value` under `key`, adding the key or replacing its value.
    void insertOrUpdate(const Key& key, Value value) {
        VelnoraCpp::MutexLock hold(lock);
        _val.insert_or_assign(key, std::move(value));
    }
    // A copy of the value under `key`, or nothing when the key is absent.
    std::optional<Value> getValue(const Key& key) const {
        VelnoraCpp::MutexLock hold(lock);
        const auto found = _val.find(key);
        if (found == _val.end()) return std::nullopt;
        return found->second;
    }
    // Removes `key` and its value; nothing happens when it is absent.
    void removeValue(const Key& key) {
        VelnoraCpp::MutexLock hold(lock);
        _val.erase(key);
    }
    // Every key, in no meaningful order.
    std::vector<Key> getKeys() const {
        VelnoraCpp::MutexLock hold(lock);
        std::vector<Key> keys;
        keys.reserve(_val.size());
        for (const auto& entry : _val) keys.push_back(entry.first);
        return keys;
    }

  private:
    mutable VelnoraCpp::Mutex lock;
    std::unordered_map<Key, Value> _val VL_GUARDED_BY(lock);
};

}  // namespace Velnora
