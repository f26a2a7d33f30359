#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace VelnoraCpp {

// Class-wide helpers on lists of objects.
class ObjHelper {
  public:
    ObjHelper() = delete;

    // Removes the element at `index` in constant time when order does not matter: the last element
    // takes its place, all others stay. An index outside [0, size) leaves the list unchanged.
    template <typename T>
    static void removeBySwap(std::vector<T>& list, int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            return;
        }
        const auto position = static_cast<std::size_t>(index);
        if (position + 1 != list.size()) {
            list[position] = std::move(list.back());
        }
        list.pop_back();
    }
};

}  // namespace VelnoraCpp
