#include "sdk/files/ImageCache.h"

namespace Velnora {

ImageCache& ImageCache::shared() {
    static ImageCache* const cache = new ImageCache();  // never destroyed: callers may run at exit
    return *cache;
}

ImageCache::Bytes ImageCache::object(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->bytes;
}

void ImageCache::setObject(Bytes bytes, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto found = index_.find(key); found != index_.end()) {
        cost_ -= static_cast<int64_t>(found->second->bytes->size());
        entries_.erase(found->second);
        index_.erase(found);
    }
    if (!bytes || static_cast<int64_t>(bytes->size()) > limit_) return;
    cost_ += static_cast<int64_t>(bytes->size());
    entries_.push_front(Entry{key, std::move(bytes)});
    index_[key] = entries_.begin();
    trim();
}

void ImageCache::removeObject(const std::string& key) { setObject(nullptr, key); }

void ImageCache::removeAllObjects() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    index_.clear();
    cost_ = 0;
}

void ImageCache::setTotalCostLimit(int64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = bytes < 0 ? 0 : bytes;
    trim();
}

void ImageCache::trim() {
    while (cost_ > limit_ && !entries_.empty()) {
        cost_ -= static_cast<int64_t>(entries_.back().bytes->size());
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

}  // namespace Velnora
