#pragma once

// The process's memory cache of image bytes, keyed by text (a full image address or an image
// identifier). Like the platform's memory caches it may drop entries: it keeps the most recently used
// ones up to a total size, dropping the least recently used first. Thread-safe.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velnora {

class ImageCache {
  public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    // The bytes the cache keeps by default, in total.
    static constexpr int64_t kDefaultTotalCostLimit = int64_t{64} << 20;

    // The process-wide cache, created on first use.
    static ImageCache& shared();

    // The bytes under `key`, or null when the cache holds none (never held, or dropped).
    Bytes object(const std::string& key);
    // Keeps `bytes` under `key`, replacing what was there. Bytes larger than the whole limit, and null
    // bytes, are not kept (the key is then empty).
    void setObject(Bytes bytes, const std::string& key);
    void removeObject(const std::string& key);
    void removeAllObjects();
    // Changes the total size kept, dropping entries at once if the cache holds more.
    void setTotalCostLimit(int64_t bytes);

  private:
    struct Entry {
        std::string key;
        Bytes bytes;
    };
    void trim();

    std::mutex mutex_;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    int64_t cost_ = 0;
    int64_t limit_ = kDefaultTotalCostLimit;
};

}  // namespace Velnora
