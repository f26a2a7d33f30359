#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "engine/data-fusion/positioning-indoor/particle-filter/BlockMersenneTwister.h"
#include "engine/utils/math/RandVarSampler.h"
#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {

// The resampler's draws, one or more per copy: the same values, from the same engine seeded the same
// way, as UniformSampler<float>(0, largest float below 1) and GaussianSampler<float>(mean, std), with the
// standard library's steps written out inline and the engine's outputs made a whole state at a time
// (BlockMersenneTwister, the standard engine's sequence). Its float canonical draw works out the engine's
// range in long double at every call, out of line; for a 32-bit engine and a float it comes down to one
// engine output scaled by 2^-32 (exact) and kept below 1. The steps written out are those of the GNU
// standard library, which the engine is built with; with another library the draws come from its own
// distributions, so they still equal the engine samplers'. One owner draws at a time.
class ResampleSamplers {
  public:
    ResampleSamplers() = delete;

    // The standard canonical float of one output of `engine` (a full 32-bit range): float(x) / 2^32 (a
    // power of two, exact), the largest float below 1 when that rounds up to 1.
    template <typename Engine>
    static float canonical(Engine& engine) {
#if !defined(__GLIBCXX__)
        return std::generate_canonical<float, std::numeric_limits<float>::digits>(engine);
#else
        static_assert(Engine::min() == 0 && Engine::max() == 0xFFFFFFFFU);
        // The output fits 32 bits: converted from them, it takes one instruction, rounded the same.
        const auto sum = static_cast<float>(static_cast<uint32_t>(engine()));
        const float ret = sum / 4294967296.0F;
        if (ret >= 1.0F) return std::nextafter(1.0F, 0.0F);
        return ret;
#endif
    }

    class Unit;
    class Normal;
    // Makes the engine states of both samplers side by side (BlockMersenneTwister::seedTogether), before
    // the first draw of either; the draws are the same.
    static void seedTogether(Unit& uniform, Normal& normal);

    // Uniform on [0, 1): the canonical draw, which UniformSampler over [0, largest float below 1] scales
    // by 1 and shifts by 0 (both exact) and clamps to that bound (never above it). Draws the sequence of
    // the sampler's engine from its first value, without seeding that engine (get_prng() is not called).
    class Unit final : public RandVarSampler<float> {
      public:
        Unit() : engine_(seed()) {}

        float sample() override { return draw(); }
        float draw() {
            const float value = canonical(engine_);
            return value < kUpper ? value : kUpper;
        }
        // The next `count` draws into `out`, the same as `count` calls of draw().
        void drawInto(float* out, std::size_t count) {
#if !defined(__GLIBCXX__)
            for (std::size_t i = 0; i < count; ++i) out[i] = draw();
#else
            while (count > 0) {
                std::size_t taken = count;
                const uint32_t* words = engine_.take(taken);
                drawsOf(words, taken, out);
                out += taken;
                count -= taken;
            }
#endif
        }
        // The draws that the engine outputs `words` give, into `out`, four at a time: each as canonical()
        // and draw() take one output, converted (rounded once), scaled by 2^-32 (exact), and a value
        // rounded up to 1 brought to the largest float below 1.
        static void drawsOf(const uint32_t* words, std::size_t count, float* out) {
            using Words = uint32_t __attribute__((vector_size(16)));
            using Floats = float __attribute__((vector_size(16)));
            constexpr std::size_t kLanes = sizeof(Words) / sizeof(uint32_t);
            constexpr Floats kUppers = {kUpper, kUpper, kUpper, kUpper};
            std::size_t i = 0;
            for (; i + kLanes <= count; i += kLanes) {
                Words w;
                std::memcpy(&w, words + i, sizeof w);
                const Floats value = __builtin_convertvector(w, Floats) / 4294967296.0F;
                const Floats drawn = value < kUppers ? value : kUppers;
                std::memcpy(out + i, &drawn, sizeof drawn);
            }
            for (; i < count; ++i) {
                const float value = static_cast<float>(words[i]) / 4294967296.0F;
                out[i] = value < kUpper ? value : kUpper;
            }
        }

      private:
        friend class ResampleSamplers;
        static constexpr float kUpper = 0x1.fffffep-1F;

        BlockMersenneTwister engine_;
    };

    // Normal of mean `mean` and deviation `std` (positive and finite): the standard library's polar
    // method, the second value of each pair kept for the next draw. Takes the next seed from RandomSeed,
    // as an engine sampler made at the same point does.
    class Normal {
      public:
        Normal(float mean, float std) : mean_(mean), std_(std), engine_(RandomSeed::next()) {}

        float draw() {
            if (!(std_ > 0.0F) || !std::isfinite(std_)) return mean_;
            return std::fma(std_, standard(), mean_);
        }

      private:
        friend class ResampleSamplers;
        // One standard normal value, computed as the library does it (float steps, double comparisons).
        float standard() {
#if !defined(__GLIBCXX__)
            return library_(engine_);
#else
            float ret;
            if (savedAvailable_) {
                savedAvailable_ = false;
                ret = saved_;
            } else {
                float x;
                float y;
                float r2;
                do {
                    x = static_cast<float>(2.0F * canonical(engine_) - 1.0);
                    y = static_cast<float>(2.0F * canonical(engine_) - 1.0);
                    r2 = x * x + y * y;
                } while (r2 > 1.0 || r2 == 0.0);
                const float mult = std::sqrt(-2 * std::log(r2) / r2);
                saved_ = x * mult;
                savedAvailable_ = true;
                ret = y * mult;
            }
            return ret * 1.0F + 0.0F;
#endif
        }

        float mean_;
        float std_;
        BlockMersenneTwister engine_;
#if !defined(__GLIBCXX__)
        std::normal_distribution<float> library_{0.0F, 1.0F};
#else
        float saved_ = 0.0F;
        bool savedAvailable_ = false;
#endif
    };
};

inline void ResampleSamplers::seedTogether(Unit& uniform, Normal& normal) {
    BlockMersenneTwister::seedTogether(uniform.engine_, normal.engine_);
}

}  // namespace VelnoraCpp
