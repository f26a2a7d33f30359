#pragma once

// One copy of each distinct text of a loaded recording, for the rows a replay keeps: a recording repeats a
// few hundred names and identifiers over and over, so the rows hold an 8-byte handle to the kept copy
// instead of a string per field. The copies live in a few large blocks (no allocation per text, and the
// store is dropped by freeing its blocks), found again through an open-addressing index of their hashes.
// Not thread-safe while texts are added; once filled, any number of threads may read the kept texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velnora {

class VLReplayTextStore {
  public:
    // A kept text: its bytes (any, NUL included) followed by a NUL, valid as long as its store lives.
    class Text {
      public:
        std::string_view view() const;
        // The bytes with the NUL after them, for a log's "%s".
        const char* c_str() const { return bytes_; }
        std::string str() const { return std::string(view()); }
        bool operator==(Text other) const { return bytes_ == other.bytes_; }

      private:
        friend class VLReplayTextStore;
        explicit Text(const char* bytes) : bytes_(bytes) {}
        const char* bytes_;  // the length is stored in the size_t just before
    };

    VLReplayTextStore() = default;
    VLReplayTextStore(const VLReplayTextStore&) = delete;
    VLReplayTextStore& operator=(const VLReplayTextStore&) = delete;

    // A text with its hash, ready for `keep`; made by `hashed` (a default one is the empty text). It views
    // the caller's bytes, which must outlive it.
    class Hashed {
      public:
        Hashed() : Hashed(std::string_view()) {}

      private:
        friend class VLReplayTextStore;
        explicit Hashed(std::string_view text) : text_(text), hash_(hashOf(text)) {}
        std::string_view text_;
        uint64_t hash_;
    };
    // `text` hashed, with the part of the index where `keep` looks for it already on its way to the
    // cache: a caller that knows its texts a little before it keeps them (the next row's) overlaps that
    // memory's latency with its other work. It stays valid however the store grows in between.
    Hashed hashed(std::string_view text) const;

    // The kept copy of `text`, made on its first occurrence; two equal texts give the same Text.
    Text keep(std::string_view text) { return keep(Hashed(text)); }
    Text keep(const Hashed& text);
    // The number of distinct texts kept.
    size_t size() const { return texts_.size(); }

  private:
    // An entry of the index: 8 bytes, so that a recording of many distinct texts keeps a small index.
    struct Slot {
        uint32_t tag;    // the high half of the text's hash
        uint32_t entry;  // 1 + its place in `texts_`; 0: an empty slot
    };

    static uint64_t hashOf(std::string_view text);
    // The half of a hash that the index holds and is placed by: an index of more than 2^32 slots would
    // need more texts than any recording that fits in memory holds.
    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    // Copies `text` with its length before it and a NUL after it into the blocks.
    const char* copy(std::string_view text);
    // Doubles the index (the texts are not hashed again).
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;  // the unused end of the last block
    size_t freeBytes_ = 0;
    size_t nextBlockBytes_ = 4096;
    std::vector<const char*> texts_;  // the kept texts in the order they came
    std::vector<Slot> slots_;         // a power of two in size, at most half full
};

}  // namespace Velnora
