#pragma once

#include <cstddef>
#include <iterator>

namespace VelnoraCpp {

// An input iterator over positions 0 .. size - 1 of a container that makes each element on demand:
// dereferencing calls (container.*At)(position) and returns its value, so the element is a value, not a
// reference into the container. For flat stores that hand out their records as the pairs a map would.
template <typename Container, typename Value, Value (Container::*At)(size_t) const>
class IndexIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using reference = Value;
    using pointer = void;

    IndexIterator() = default;
    IndexIterator(const Container* container, size_t index) : container_(container), index_(index) {}

    Value operator*() const { return (container_->*At)(index_); }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++index_;
        return before;
    }
    bool operator==(const IndexIterator& other) const = default;

  private:
    const Container* container_ = nullptr;
    size_t index_ = 0;
};

}  // namespace VelnoraCpp
