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
    const char* bytes = text.data();
    const size_t size = text.size();
    const auto load = [bytes](size_t at, size_t length) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, length);
        return word;
    };
    uint64_t hash = 0xD6E8FEB86659FD93ULL + size;
    if (size >= 8) {
        size_t at = 0;
        for (; at + 8 <= size; at += 8) hash = folded(hash, load(at, 8));
        // The rest in the last eight bytes, which overlap the word before: whole-word loads only, so that
        // no word is pieced together byte by byte.
        if (at < size) hash = folded(hash, load(size - 8, 8));
    } else if (size >= 4) {
        hash = folded(hash, load(0, 4) | load(size - 4, 4) << 32);
    } else if (size > 0) {
        const auto byte = [bytes](size_t at) { return uint64_t{static_cast<unsigned char>(bytes[at])}; };
        hash = folded(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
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

VLReplayTextStore::Hashed VLReplayTextStore::hashed(std::string_view text) const {
    const Hashed hashed(text);
    // A prefetch never faults, but the index may not exist yet.
    if (!slots_.empty()) __builtin_prefetch(&slots_[tagOf(hashed.hash_) & (slots_.size() - 1)]);
    return hashed;
}

VLReplayTextStore::Text VLReplayTextStore::keep(const Hashed& text) {
    if ((texts_.size() + 1) * 2 > slots_.size()) grow();
    const uint32_t tag = tagOf(text.hash_);
    const size_t mask = slots_.size() - 1;
    size_t i = tag & mask;
    for (; slots_[i].entry != 0; i = (i + 1) & mask) {
        if (slots_[i].tag != tag) continue;
        const Text kept(texts_[slots_[i].entry - 1]);
        if (kept.view() == text.text_) return kept;
    }
    texts_.push_back(copy(text.text_));
    slots_[i] = Slot{tag, static_cast<uint32_t>(texts_.size())};
    return Text(texts_.back());
}

}  // namespace Velnora
