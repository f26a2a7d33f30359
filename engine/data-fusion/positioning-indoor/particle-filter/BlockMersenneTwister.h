#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VelnoraCpp {

// The 32-bit Mersenne Twister: the same outputs as std::mt19937 seeded with the same value (taken modulo
// 2^32, as the standard engine takes it), made a whole state at a time. The state is renewed and its 624
// outputs tempered four words per operation (vector extensions of GCC and Clang, SSE2 on x86 and NEON on
// arm64), so that a draw is a load; the standard library's engine renews its state one word at a time and
// tempers each output as it is drawn. The state is made from the seed at the first draw (a chain of 623
// dependent multiplications): seedTogether() makes the states of two engines side by side, so that the
// chains overlap. One owner draws at a time.
class BlockMersenneTwister {
  public:
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFU; }

    explicit BlockMersenneTwister(uint64_t seed) : seed_(static_cast<uint32_t>(seed)) {}
    BlockMersenneTwister(const BlockMersenneTwister&) = delete;
    BlockMersenneTwister& operator=(const BlockMersenneTwister&) = delete;

    result_type operator()() {
        if (next_ == kN) refill();
        return outputs_[next_++];
    }

    // The next outputs, at most `count` and at least one, in draw order: a pointer to them, their number
    // in `count`. The same outputs as as many calls of operator().
    const result_type* take(std::size_t& count) {
        if (next_ == kN) refill();
        count = std::min(count, kN - next_);
        const result_type* first = outputs_.data() + next_;
        next_ += count;
        return first;
    }

    // Makes the states of `a` and `b` from their seeds, where not made yet, with the two chains of
    // multiplications interleaved; the outputs are those of each engine alone.
    static void seedTogether(BlockMersenneTwister& a, BlockMersenneTwister& b) {
        if (a.seeded_ || b.seeded_ || &a == &b) return;
        uint32_t x = a.seed_;
        uint32_t y = b.seed_;
        a.state_[0] = x;
        b.state_[0] = y;
        for (uint32_t i = 1; i < kN; ++i) {
            x = kInitMultiplier * (x ^ (x >> 30)) + i;
            y = kInitMultiplier * (y ^ (y >> 30)) + i;
            a.state_[i] = x;
            b.state_[i] = y;
        }
        a.seeded_ = true;
        b.seeded_ = true;
    }

  private:
    static constexpr std::size_t kN = 624;
    static constexpr std::size_t kM = 397;
    static constexpr uint32_t kInitMultiplier = 1812433253U;
    static constexpr uint32_t kMatrix = 0x9908B0DFU;
    static constexpr uint32_t kUpper = 0x80000000U;
    static constexpr uint32_t kLower = 0x7FFFFFFFU;

    using Words = uint32_t __attribute__((vector_size(16)));
    static constexpr std::size_t kLanes = sizeof(Words) / sizeof(uint32_t);

    static Words load(const uint32_t* words) {
        Words v;
        std::memcpy(&v, words, sizeof v);
        return v;
    }
    static void store(uint32_t* words, Words v) { std::memcpy(words, &v, sizeof v); }

    // The renewed word from the word, its successor and the word kM further on (modulo kN).
    static Words renewed(Words word, Words successor, Words far) {
        const Words y = (word & kUpper) | (successor & kLower);
        return far ^ (y >> 1) ^ (-(y & 1U) & kMatrix);
    }
    static uint32_t renewed(uint32_t word, uint32_t successor, uint32_t far) {
        const uint32_t y = (word & kUpper) | (successor & kLower);
        return far ^ (y >> 1) ^ ((y & 1U) != 0 ? kMatrix : 0U);
    }

    // Renews the state in place, in the standard engine's order, then tempers all of it. Word i reads
    // word i + kM: below kN - kM that word is still old, above it (i + kM - kN) it is already new, and
    // either way it is at least kLanes words from i, so four words at a time read what one at a time does.
    void refill() {
        if (!seeded_) seed();
        uint32_t* x = state_.data();
        std::size_t i = 0;
        for (; i + kLanes <= kN - kM; i += kLanes)
            store(x + i, renewed(load(x + i), load(x + i + 1), load(x + i + kM)));
        for (; i < kN - kM; ++i) x[i] = renewed(x[i], x[i + 1], x[i + kM]);
        static_assert((kN - 1 - (kN - kM)) % kLanes == 0, "the second part is whole vectors");
        for (; i < kN - 1; i += kLanes)
            store(x + i, renewed(load(x + i), load(x + i + 1), load(x + (i + kM - kN))));
        x[kN - 1] = renewed(x[kN - 1], x[0], x[kM - 1]);
        static_assert(kN % kLanes == 0, "the tempering is whole vectors");
        for (std::size_t k = 0; k < kN; k += kLanes) {
            Words y = load(x + k);
            y ^= y >> 11;
            y ^= (y << 7) & 0x9D2C5680U;
            y ^= (y << 15) & 0xEFC60000U;
            y ^= y >> 18;
            store(outputs_.data() + k, y);
        }
        next_ = 0;
    }

    // The standard engine's state for the seed.
    void seed() {
        uint32_t previous = seed_;
        state_[0] = previous;
        for (uint32_t i = 1; i < kN; ++i) {
            previous = kInitMultiplier * (previous ^ (previous >> 30)) + i;
            state_[i] = previous;
        }
        seeded_ = true;
    }

    uint32_t seed_;
    bool seeded_ = false;
    std::array<uint32_t, kN> state_;
    std::array<uint32_t, kN> outputs_;
    std::size_t next_ = kN;
};

}  // namespace VelnoraCpp
