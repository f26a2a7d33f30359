// The decoding shared by the fuzz targets: a reader that takes values, selector bytes and length-prefixed
// records from the front of a fuzzer's input, the (code, bytes) item maps of the map-data stores, the
// protocol-buffer parse of a span of bytes, and a sink that keeps reads from being optimised away.
//
// Every read is total: an input that ends early reads as zero bytes (values) or as a shorter or empty
// record, so that any byte string decodes to something. The committed seed corpora depend on the exact
// layouts below; changing one changes what those seeds exercise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp::fuzz {

// A read-only view of input bytes.
using Bytes = std::span<const uint8_t>;

// Reads a fuzzer input front to back. Holds a view of the caller's bytes, which must outlive it.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next sizeof(T) bytes as a T in the machine's byte order; bytes past the end read as zero. Always
    // moves on by sizeof(T), so that the values after an early end keep their places (all zero).
    template <typename T>
    T next() {
        static_assert(std::is_trivially_copyable_v<T>);
        uint8_t bytes[sizeof(T)] = {};
        const size_t take = std::min(sizeof(T), remaining());
        if (take > 0) std::memcpy(bytes, data_ + offset_, take);
        offset_ += sizeof(T);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    // The next double narrowed to float the way the map-data messages store coordinates: out of range
    // gives an infinity of its sign (the conversion of a double that big is not defined), NaN stays NaN.
    float nextDoubleAsFloat() {
        const double value = next<double>();
        if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
        if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(value);
    }

    // The next byte modulo `count` (at least 1): the pick among a target's kinds of input.
    uint8_t selector(uint8_t count) { return static_cast<uint8_t>(next<uint8_t>() % count); }

    // A record: a little-endian length of `lengthBytes` bytes (1 to 8), then up to that many bytes (fewer
    // when the input ends first). When fewer than `lengthBytes` bytes are left they are taken and the
    // record is empty.
    Bytes nextRecord(int lengthBytes) {
        const size_t width = static_cast<size_t>(lengthBytes);
        if (remaining() < width) {
            offset_ = size_;
            return take(0);
        }
        uint64_t length = 0;
        for (size_t i = 0; i < width; ++i) length |= static_cast<uint64_t>(data_[offset_ + i]) << (8 * i);
        offset_ += width;
        return take(static_cast<size_t>(std::min<uint64_t>(length, remaining())));
    }

    // The next `count` bytes, or all that are left when fewer.
    Bytes take(size_t count) {
        const size_t taken = std::min(count, remaining());
        const Bytes bytes(data_ + std::min(offset_, size_), taken);
        offset_ += taken;
        return bytes;
    }

    // All bytes not yet read; the input is then done.
    Bytes rest() { return take(remaining()); }

    // Number of bytes not yet read.
    size_t remaining() const { return offset_ >= size_ ? 0 : size_ - offset_; }

    // Number of whole values of T not yet read.
    template <typename T>
    size_t remainingCount() const {
        return remaining() / sizeof(T);
    }

    // Whether every byte has been read.
    bool done() const { return offset_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// One item of a map-data store as the input gives it: its data-type code and its bytes (a view of the
// input), or a null byte array.
struct ItemView {
    int32_t code;
    bool isNull;
    Bytes bytes;
};

// Items of a map-data store, to the end of the input or `count` items, whichever comes first. Each item is a
// selector byte, whose low seven bits pick the code, `codes[(selector & 0x7f) % codes.size()]`; when its
// high bit is set the item is a null byte array, otherwise a record with `lengthBytes` length bytes follows
// (see FuzzInput::nextRecord).
inline std::vector<ItemView> readItemViews(FuzzInput& in, std::span<const int32_t> codes, int lengthBytes,
                                           size_t count = std::numeric_limits<size_t>::max()) {
    std::vector<ItemView> views;
    for (size_t read = 0; read < count && !in.done(); ++read) {
        const auto selector = in.next<uint8_t>();
        const int32_t code = codes[(selector & 0x7fu) % codes.size()];
        const bool isNull = (selector & 0x80u) != 0;
        views.push_back(ItemView{code, isNull, isNull ? Bytes() : in.nextRecord(lengthBytes)});
    }
    return views;
}

// The items as a store hands them over, one new byte array per code; a later item of a code replaces an
// earlier one.
inline HashMap<int32_t, ByteArray> toItems(const std::vector<ItemView>& views) {
    HashMap<int32_t, ByteArray> items;
    for (const ItemView& view : views) {
        items.set(view.code, view.isNull
                                 ? nullptr
                                 : std::make_shared<ByteArray>(
                                       reinterpret_cast<const char*>(view.bytes.data()), view.bytes.size()));
    }
    return items;
}

// readItemViews to the end of the input, as items.
inline HashMap<int32_t, ByteArray> readItems(FuzzInput& in, std::span<const int32_t> codes, int lengthBytes) {
    return toItems(readItemViews(in, codes, lengthBytes));
}

// Parses `bytes` into `message` and returns whether the library accepted them; spans the library cannot
// take (2^31 bytes or more) return false untouched. After a failure the message holds what was read.
template <typename Message>
bool parseMessage(Message& message, Bytes bytes) {
    return bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()) &&
           message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

namespace detail {
inline void store(volatile double* sink, double value) { *sink = value; }
}  // namespace detail

// Keeps the reads of `values` from being optimised away; each value separately, so that no sum can
// overflow.
template <typename... Values>
void consume(Values... values) {
    volatile double sink = 0.0;
    (detail::store(&sink, static_cast<double>(values)), ...);
    (void)sink;
}

}  // namespace VelnoraCpp::fuzz
