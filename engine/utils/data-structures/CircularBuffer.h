#pragma once

#include <boost/circular_buffer.hpp>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// A ring of fixed capacity, filled at its newest end, that drops its oldest element when a new one
// arrives while it is full. Position 0 (`front`) is the oldest element, `back` the newest; iteration runs
// oldest to newest. Storage is taken as elements arrive, never beyond the capacity.
//
// Besides the elements the ring keeps the last-dropped record: a shared copy of the element that the most
// recent `add` pushed out of a full ring, null when that `add` found room. Every `add` sets or clears it,
// `clearRemovedFirst` and the time-window pruning clear it, and `pop_front`, `pop_back`, `rerase` and
// `clear` leave it alone. Copies share the record with their source. The record lets the running averages
// below update in constant time per `add`.
//
// No lock: read-only operations may run side by side; anything else needs the owner to keep all other
// access away (its serial queue or a thread-safe holder).
template <typename T>
class CircularBuffer {
  public:
    using Ring = boost::circular_buffer_space_optimized<T>;
    using iterator = typename Ring::iterator;
    using const_iterator = typename Ring::const_iterator;

    // An empty ring of `capacity` elements with no last-dropped record. A capacity below 1 is logged as an
    // error and gives a ring that stays empty.
    explicit CircularBuffer(int32_t capacity) : ring_(capacity > 0 ? static_cast<size_t>(capacity) : 0u) {
        if (capacity < 1) {
            debugLog.e("%s capacity %d is below 1; the buffer keeps no elements",
                       "CircularBuffer:", capacity);
        }
    }
    CircularBuffer(const CircularBuffer&) = default;
    CircularBuffer& operator=(const CircularBuffer&) = default;
    CircularBuffer(CircularBuffer&&) noexcept = default;
    CircularBuffer& operator=(CircularBuffer&&) noexcept = default;
    virtual ~CircularBuffer() = default;

    // Appends `element` at the newest end. A full ring first records a copy of its oldest element as the
    // last dropped one and then overwrites it; otherwise the record becomes null. `element` may be an
    // element of this ring.
    void add(const T& element) {
        if (ring_.capacity() == 0) {
            removedFirst_.reset();
            return;
        }
        if (ring_.full()) {
            removedFirst_ = std::make_shared<T>(ring_.front());
            ring_.push_back(element);
            return;
        }
        removedFirst_.reset();
        if (holds(element)) {
            // Growing the storage would move the element that `element` refers to.
            T copy(element);
            ring_.push_back(std::move(copy));
        } else {
            ring_.push_back(element);
        }
    }

    // Whether the size equals the capacity.
    bool full() const { return ring_.full(); }
    // Whether the ring holds no element.
    bool empty() const { return ring_.empty(); }
    // Number of elements.
    uint64_t size() const { return ring_.size(); }

    // The oldest and the newest element; the ring must not be empty (else std::out_of_range).
    T& front() { return at(0); }
    const T& front() const { return at(0); }
    T& back() { return at(ring_.size() - 1); }
    const T& back() const { return at(ring_.size() - 1); }

    // The element at `position`, 0 being the oldest; `position` must be below the size (else
    // std::out_of_range).
    T& operator[](uint64_t position) { return at(position); }
    const T& operator[](uint64_t position) const { return at(position); }

    // Random-access walk from the oldest to the newest element.
    iterator begin() { return ring_.begin(); }
    iterator end() { return ring_.end(); }
    const_iterator begin() const { return ring_.begin(); }
    const_iterator end() const { return ring_.end(); }

    // Remove the oldest, the newest or every element; nothing happens on an empty ring. The last-dropped
    // record is kept.
    void pop_front() {
        if (!ring_.empty()) {
            ring_.pop_front();
        }
    }
    void pop_back() {
        if (!ring_.empty()) {
            ring_.pop_back();
        }
    }
    void clear() { ring_.clear(); }

    // The last-dropped record: a copy of the element the most recent `add` pushed out, or null.
    std::shared_ptr<T> getRemovedFirst() const { return removedFirst_; }
    // Sets the last-dropped record to null.
    void clearRemovedFirst() { removedFirst_.reset(); }

    // `add` of each element of `other`, oldest first (also when `other` is this ring).
    void addRange(const CircularBuffer& other) {
        if (&other == this) {
            const std::vector<T> elements(ring_.begin(), ring_.end());
            for (const T& element : elements) {
                add(element);
            }
            return;
        }
        for (const T& element : other.ring_) {
            add(element);
        }
    }

    // Removes the element at `position`, moving the older part of the ring, and returns the position of the
    // element that preceded it, or `begin` when there was none. Iterators taken before are invalid
    // afterwards. `end` removes nothing and is returned as it is. The last-dropped record is kept.
    iterator rerase(iterator position) {
        if (position == ring_.end()) {
            return position;
        }
        return ring_.rerase(position);
    }

    // For elements with a timestamp: removes oldest elements while `reference_ms` minus the oldest
    // timestamp exceeds `window_ms` (an element exactly as old as the window stays). Each removal clears the
    // last-dropped record.
    void filterOutOldValuesByTime(double window_ms, double reference_ms) requires requires(const T& element) {
        { element.getTimestamp() } -> std::convertible_to<double>;
    }
    {
        while (!ring_.empty() && reference_ms - ring_.front().getTimestamp() > window_ms) {
            ring_.pop_front();
            removedFirst_.reset();
        }
    }

    // Running average of a float ring, called just after an `add` with the average before it: the previous
    // average for an empty ring, the element itself for one, else updated with the dropped element when
    // the window slid, or grown by the new element.
    static float updateBufferMovingAverage(const CircularBuffer& buffer,
                                           float previousAverage) requires std::same_as<T, float> {
        const uint64_t n = buffer.size();
        if (n == 0) {
            return previousAverage;
        }
        const float newest = buffer.ring_.back();
        if (n == 1) {
            return newest;
        }
        const float count = static_cast<float>(n);
        if (buffer.full() && buffer.removedFirst_ != nullptr) {
            return previousAverage + (newest - *buffer.removedFirst_) / count;
        }
        return previousAverage + (newest - previousAverage) / count;
    }

    // Running mean, sample variance and mean timestamp of a timed-value ring, called just after an `add`
    // with the record before it; then prunes the elements more than `window_ms` older than the newest one
    // (see `removeOldEntries`). Null for an empty ring. The timestamp is rounded to whole milliseconds.
    static std::shared_ptr<TimeMeanVar> updateBufferMovingAverage(
        CircularBuffer& buffer, const TimeMeanVar& previous,
        double window_ms) requires std::same_as<T, ValTime> {
        const uint64_t n = buffer.size();
        if (n == 0) {
            return nullptr;
        }
        const ValTime& newest = buffer.ring_.back();
        if (n == 1) {
            return std::make_shared<TimeMeanVar>(newest.getValue(), 0.0f, newest.getTimestamp());
        }
        double mean = previous.getMean();
        double time = previous.getTimestamp();
        const double count = static_cast<double>(n);
        if (buffer.full() && buffer.removedFirst_ != nullptr) {
            const ValTime& dropped = *buffer.removedFirst_;
            const float countF = static_cast<float>(n);
            mean = mean - static_cast<double>(dropped.getValue() / countF) +
                   static_cast<double>(newest.getValue() / countF);
            time = time - dropped.getTimestamp() / count + newest.getTimestamp() / count;
        } else {
            mean = mean + (static_cast<double>(newest.getValue()) - mean) / count;
            time = time + (newest.getTimestamp() - time) / count;
        }
        const TimeMeanVar running(static_cast<float>(mean), static_cast<float>(getVariance(buffer, mean)),
                                  std::round(time));
        return removeOldEntries(buffer, running, window_ms, newest.getTimestamp());
    }

    // Removes the oldest elements while `reference_ms` minus the oldest timestamp exceeds `window_ms`,
    // updating `current`'s mean and timestamp for each removal (each removal clears the last-dropped
    // record), and returns the new record:
    // - an empty ring with a last-dropped element (nothing was pruned): that element, variance 0;
    // - the window pruned every element: the newest element pruned, variance 0 (its mean is undefined);
    // - one element left: that element, variance 0;
    // - else the updated mean, the sample variance and the timestamp rounded to whole milliseconds.
    static std::shared_ptr<TimeMeanVar> removeOldEntries(
        CircularBuffer& buffer, const TimeMeanVar& current, double window_ms,
        double reference_ms) requires std::same_as<T, ValTime> {
        Ring& ring = buffer.ring_;
        double mean = current.getMean();
        double time = current.getTimestamp();
        std::optional<ValTime> lastPruned;
        while (!ring.empty() && reference_ms - ring.front().getTimestamp() > window_ms) {
            const ValTime& oldest = ring.front();
            const double count = static_cast<double>(ring.size());
            if (ring.size() > 1) {
                mean = (mean * count - static_cast<double>(oldest.getValue())) / (count - 1.0);
                time = (time * count - oldest.getTimestamp()) / (count - 1.0);
            }
            lastPruned = oldest;
            ring.pop_front();
            buffer.removedFirst_.reset();
        }
        if (ring.empty() && buffer.removedFirst_ != nullptr) {
            return std::make_shared<TimeMeanVar>(buffer.removedFirst_->getValue(), 0.0f,
                                                 buffer.removedFirst_->getTimestamp());
        }
        if (ring.empty() && lastPruned.has_value()) {
            return std::make_shared<TimeMeanVar>(lastPruned->getValue(), 0.0f, lastPruned->getTimestamp());
        }
        if (ring.size() == 1) {
            return std::make_shared<TimeMeanVar>(ring.front().getValue(), 0.0f, ring.front().getTimestamp());
        }
        return std::make_shared<TimeMeanVar>(static_cast<float>(mean),
                                             static_cast<float>(getVariance(buffer, mean)), std::round(time));
    }

    // Sample variance of the values around `mean`: 0 for fewer than two elements, else the sum of squared
    // deviations (in double precision) over n − 1.
    static double getVariance(const CircularBuffer& buffer, double mean) requires std::same_as<T, ValTime> {
        const uint64_t n = buffer.size();
        if (n < 2) {
            return 0.0;
        }
        double sum = 0.0;
        for (const ValTime& element : buffer.ring_) {
            const double deviation = static_cast<double>(element.getValue()) - mean;
            sum += deviation * deviation;
        }
        return sum / static_cast<double>(n - 1);
    }

  private:
    const T& at(uint64_t position) const {
        if (position >= ring_.size()) {
            throw std::out_of_range("CircularBuffer: no element at the position asked for");
        }
        return ring_[position];
    }
    T& at(uint64_t position) {
        return const_cast<T&>(static_cast<const CircularBuffer&>(*this).at(position));
    }

    // Whether `element` lives in this ring's storage.
    bool holds(const T& element) const {
        const T* address = std::addressof(element);
        const std::less<const T*> less;
        const auto within = [&](const auto& range) {
            return range.second > 0 && !less(address, range.first) &&
                   less(address, range.first + range.second);
        };
        return within(ring_.array_one()) || within(ring_.array_two());
    }

    Ring ring_;
    std::shared_ptr<T> removedFirst_;
};

}  // namespace VelnoraCpp
