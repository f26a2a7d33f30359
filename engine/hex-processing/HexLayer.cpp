/*
 * Stores one value per hexagon and smooths the field by weighted sums over neighbours. Each
 * smoothing walks this layer's entries, looks up cube + offset through find, which tells an absent
 * hexagon from one holding 0, and writes into a separate result, so later hexagons still read
 * unsmoothed values. The Gaussian form only builds a kernel layer, whose hexagons serve as
 * offsets, and hands it to the normalised convolution.
 */
#include "engine/hex-processing/HexLayer.h"

#include <cmath>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/math/NormalDensity.h"

namespace VelnoraCpp {

HexLayer::HexLayer(const HexGridParams& gridParams) : gridParams_(gridParams) {}

HexLayer::HexLayer(const CalibrationProto::HexGridParams& gridParams) : gridParams_(gridParams) {}

const float* HexLayer::find(const HexCube& cube) const {
    const auto it = values_.find(cube);
    // The pointer refers to the value inside the map, so it must not be used after that entry is
    // erased or the map is destroyed.
    return it == values_.end() ? nullptr : &it->second;
}

bool HexLayer::contains(const HexCube& cube) const { return find(cube) != nullptr; }

float HexLayer::getValue(const HexCube& cube) const {
    const float* value = find(cube);
    return value == nullptr ? 0.0F : *value;
}

void HexLayer::setValue(const HexCube& cube, float value) { values_[cube] = value; }

HexLayer HexLayer::meanConvolution(int32_t radius) const {
    HexLayer result(gridParams_);
    // The spiral of offsets is built once; h + offset runs over h's own spiral in the same order.
    const std::vector<HexCube> offsets = HexCube().getHexSpiral(radius);
    for (const auto& [cube, ownValue] : values_) {
        float sum = 0.0F;
        float count = 0.0F;
        for (const HexCube& offset : offsets) {
            if (const float* value = find(cube + offset)) {
                sum += *value;
                count += 1.0F;
            }
        }
        // With present values 1, 2 and 6 the mean is 9 / 3 = 3. The count is 0 only when there are
        // no offsets, and then the sum, still 0, is stored without a division.
        result.values_[cube] = count > 0.0F ? sum / count : sum;
    }
    return result;
}

HexLayer HexLayer::kernelConvolution(const HexLayer& kernel) const {
    HexLayer result(gridParams_);
    for (const auto& [cube, ownValue] : values_) {
        float sum = 0.0F;
        for (const auto& [offset, weight] : kernel.values_) {
            if (const float* value = find(cube + offset)) {
                sum = std::fma(*value, weight, sum);
            }
        }
        result.values_[cube] = sum;
    }
    return result;
}

HexLayer HexLayer::kernelConvolutionNormalized(const HexLayer& kernel) const {
    HexLayer result(gridParams_);
    // The neighbours found in pass 1 are kept, so pass 2 needs no second look-up. The vector is
    // reused for each hexagon to avoid repeated allocation.
    std::vector<std::pair<const float*, float>> present;
    present.reserve(kernel.values_.size());
    for (const auto& [cube, ownValue] : values_) {
        // Pass 1: the kernel weight of the present neighbours, and how many they are.
        present.clear();
        float weightSum = 0.0F;
        for (const auto& [offset, weight] : kernel.values_) {
            if (const float* value = find(cube + offset)) {
                present.emplace_back(value, weight);
                weightSum += weight;
            }
        }
        // With kernel weights 0.5, 0.25 and 0.25 and one 0.25 neighbour absent, the sum is 0.75
        // and each of the two present gets (1 - 0.75) / 2 = 0.125 more, giving 0.625 and 0.375.
        const float adjust =
            present.empty() ? 0.0F
                            : (1.0F - weightSum) / static_cast<float>(static_cast<int64_t>(present.size()));
        // Pass 2: the weighted sum with the missing weight shared out.
        float sum = 0.0F;
        for (const auto& [value, weight] : present) {
            sum = std::fma(*value, weight + adjust, sum);
        }
        result.values_[cube] = sum;
    }
    return result;
}

HexLayer HexLayer::gaussianConvolution(int32_t radius, float variance) const {
    HexGridParams kernelGrid = gridParams_;
    // With the origin at (0, 0), the distance of an offset's centre from it is the offset's own
    // length, wherever the real grid lies.
    kernelGrid.setOrigin(Mercator(0.0, 0.0));
    HexLayer kernel(kernelGrid);
    const Mercator origin = kernelGrid.getOrigin();
    float sum = 0.0F;
    int64_t count = 0;
    for (const HexCube& offset : HexCube().getHexSpiral(radius)) {
        const float distance = origin.distance(offset.toMercator(kernelGrid));
        const float weight = normalDensity(distance, 0.0F, variance);
        kernel.values_[offset] = weight;
        sum += weight;
        ++count;
    }
    // Sampled densities need not sum to 1, so the difference is spread equally; it is negative
    // when the sum exceeds 1. A negative radius that yields no offsets leaves the kernel empty.
    const float adjust = count >= 1 ? (1.0F - sum) / static_cast<float>(count) : 0.0F;
    for (auto& [offset, weight] : kernel.values_) {
        weight += adjust;
    }
    return kernelConvolutionNormalized(kernel);
}

}  // namespace VelnoraCpp
