#include "bridge/testing/VLReplayTextStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Velnora {

namespace {

// Blocks grow from 4 KB (a usual recording's few hundred texts) to this size.
constexpr size_t kMaxBlockBytes = size_t{1} << 20;

// `hash` with `word` folded in: multiplied by an odd constant, its high bits folded onto its low ones
// (the index uses the low bits).
uint64_t folded(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 32);
}

}  // namespace

std::string_view VLReplayTextStore::Text::view() const {
    size_t length = 0;
    std::memcpy(&length, bytes_ - sizeof length, sizeof length);
    return {bytes_, length};
}

uint64_t VLReplayTextStore::hashOf(std::string_view text) {
    uint64_t hash = folded(0xD6E8FEB86659FD93ULL, text.size());
    const char* bytes = text.data();
    size_t left = text.size();
    for (; left >= 8; bytes += 8, left -= 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        hash = folded(hash, word);
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, left);
        hash = folded(hash, word);
    }
    // The last word's bits reach every bit of the hash (the finish of MurmurHash3).
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

const char* VLReplayTextStore::copy(std::string_view text) {
    const size_t length = text.size();
    const size_t need = sizeof length + length + 1;
    char* at = nullptr;
    if (need > nextBlockBytes_ / 2) {
        // A long text gets a block of its own; the current block stays in use for the short ones.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(need));
        at = blocks_.back().get();
    } else {
        if (need > freeBytes_) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(nextBlockBytes_));
            free_ = blocks_.back().get();
            freeBytes_ = nextBlockBytes_;
            nextBlockBytes_ = std::min(nextBlockBytes_ * 2, kMaxBlockBytes);
        }
        at = free_;
        free_ += need;
        freeBytes_ -= need;
    }
    std::memcpy(at, &length, sizeof length);
    char* bytes = at + sizeof length;
    if (length > 0) std::memcpy(bytes, text.data(), length);
    bytes[length] = '\0';
    return bytes;
}

void VLReplayTextStore::grow() {
    std::vector<Slot> slots(slots_.empty() ? 64 : slots_.size() * 2, Slot{0, 0});
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.entry == 0) continue;
        size_t i = slot.tag & mask;
        while (slots[i].entry != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
    slots_ = std::move(slots);
}

VLReplayTextStore::Text VLReplayTextStore::keep(std::string_view text) {
    if ((texts_.size() + 1) * 2 > slots_.size()) grow();
    // The index is placed by the high half of the hash too: an index of more than 2^32 slots would need
    // more texts than any recording that fits in memory holds.
    const auto tag = static_cast<uint32_t>(hashOf(text) >> 32);
    const size_t mask = slots_.size() - 1;
    size_t i = tag & mask;
    for (; slots_[i].entry != 0; i = (i + 1) & mask) {
        if (slots_[i].tag != tag) continue;
        const Text kept(texts_[slots_[i].entry - 1]);
        if (kept.view() == text) return kept;
    }
    texts_.push_back(copy(text));
    slots_[i] = Slot{tag, static_cast<uint32_t>(texts_.size())};
    return Text(texts_.back());
}

}  // namespace Velnora
