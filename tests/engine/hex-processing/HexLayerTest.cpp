#include "engine/hex-processing/HexLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {
namespace {

const HexGridParams kGrid(Mercator(100, 200), 2.0F, 0.3F);

// A layer over a spiral of `radius` around the origin with value(h) = f(h).
template <typename F>
HexLayer spiralLayer(int radius, F f) {
    HexLayer layer(kGrid);
    for (const HexCube& cube : HexCube().getHexSpiral(radius)) layer.setValue(cube, f(cube));
    return layer;
}

void expectSameHexagonsAndGrid(const HexLayer& result, const HexLayer& source) {
    EXPECT_TRUE(result.getGridParams() == source.getGridParams());
    ASSERT_EQ(result.getValues().size(), source.getValues().size());
    for (const auto& [cube, value] : source.getValues())
        EXPECT_TRUE(result.contains(cube)) << cube.toString();
}

TEST(HexLayerTest, ValuesAndConstruction) {
    HexLayer layer(kGrid);
    EXPECT_FALSE(layer.contains(HexCube(1, -1)));
    EXPECT_EQ(layer.getValue(HexCube(1, -1)), 0.0F);
    layer.setValue(HexCube(1, -1), 2.5F);
    layer.setValue(HexCube(1, -1), 3.5F);
    layer.setValue(HexCube(0, 0), 0.0F);
    EXPECT_TRUE(layer.contains(HexCube(1, -1)));
    EXPECT_EQ(layer.getValue(HexCube(1, -1)), 3.5F);
    EXPECT_TRUE(layer.contains(HexCube(0, 0)));
    EXPECT_EQ(layer.getValues().size(), 2U);

    CalibrationProto::HexGridParams message;
    message.set_size(3.0);
    message.set_angle(0.25);
    const HexLayer fromMessage(message);
    EXPECT_TRUE(fromMessage.getGridParams() == HexGridParams(Mercator(0, 0), 3.0F, 0.25F));
    EXPECT_TRUE(fromMessage.getValues().empty());
}

TEST(HexLayerTest, MeanConvolution) {
    const HexLayer layer =
        spiralLayer(3, [](const HexCube& c) { return static_cast<float>(c.getXIdx() * 2 + 1); });
    const HexLayer copy = layer.meanConvolution(0);
    expectSameHexagonsAndGrid(copy, layer);
    for (const auto& [cube, value] : layer.getValues()) EXPECT_EQ(copy.getValue(cube), value);

    // At the centre all 7 hexagons of radius 1 are present; on the edge only the present ones count.
    const HexLayer smooth = layer.meanConvolution(1);
    expectSameHexagonsAndGrid(smooth, layer);
    EXPECT_FLOAT_EQ(smooth.getValue(HexCube()), 1.0F);
    const HexCube corner(3, -3, 0);  // present neighbours: (2,-2,0), (2,-3,1), (3,-2,-1)
    EXPECT_FLOAT_EQ(smooth.getValue(corner), (7.0F + 5.0F + 5.0F + 7.0F) / 4.0F);

    HexLayer lone(kGrid);
    lone.setValue(HexCube(4, -2), 6.0F);
    EXPECT_EQ(lone.meanConvolution(1).getValue(HexCube(4, -2)), 6.0F);
    EXPECT_EQ(lone.meanConvolution(-1).getValue(HexCube(4, -2)), 0.0F);
    EXPECT_EQ(lone.getValue(HexCube(4, -2)), 6.0F);  // the source is unchanged
}

TEST(HexLayerTest, KernelConvolutions) {
    const HexLayer layer =
        spiralLayer(2, [](const HexCube& c) { return 1.0F + static_cast<float>(c.length()); });
    HexLayer scale(HexGridParams(Mercator(5, 5), 9.0F, 1.0F));  // the kernel's grid plays no part
    scale.setValue(HexCube(), 0.5F);
    const HexLayer scaled = layer.kernelConvolution(scale);
    expectSameHexagonsAndGrid(scaled, layer);
    for (const auto& [cube, value] : layer.getValues()) EXPECT_EQ(scaled.getValue(cube), value * 0.5F);

    // A shift kernel reads the neighbour; absent neighbours contribute nothing.
    HexLayer shift(kGrid);
    shift.setValue(HexCube(1, -1, 0), 1.0F);
    const HexLayer shifted = layer.kernelConvolution(shift);
    EXPECT_EQ(shifted.getValue(HexCube()), layer.getValue(HexCube(1, -1, 0)));
    EXPECT_EQ(shifted.getValue(HexCube(2, -2, 0)), 0.0F);
    EXPECT_TRUE(layer.kernelConvolution(HexLayer(kGrid)).getValue(HexCube()) == 0.0F);
    EXPECT_EQ(layer.kernelConvolutionNormalized(HexLayer(kGrid)).getValue(HexCube()), 0.0F);

    // Normalised: a constant layer stays constant everywhere, edges included, whatever the kernel's total.
    const HexLayer constant = spiralLayer(3, [](const HexCube&) { return 4.0F; });
    HexLayer kernel(kGrid);
    for (const HexCube& offset : HexCube().getHexSpiral(1))
        kernel.setValue(offset, offset == HexCube() ? 0.4F : 0.05F);
    const HexLayer normalized = constant.kernelConvolutionNormalized(kernel);
    expectSameHexagonsAndGrid(normalized, constant);
    for (const auto& [cube, value] : normalized.getValues())
        EXPECT_NEAR(value, 4.0F, 1e-5F) << cube.toString();
    // At an edge hexagon the missing weight goes to the present neighbours: (3, -3, 0) has three.
    const HexLayer ramp = spiralLayer(3, [](const HexCube& c) { return static_cast<float>(c.getXIdx()); });
    const float adjust = (1.0F - (0.4F + 3 * 0.05F)) / 4.0F;
    EXPECT_NEAR(ramp.kernelConvolutionNormalized(kernel).getValue(HexCube(3, -3, 0)),
                3 * (0.4F + adjust) + (2 + 2 + 3) * (0.05F + adjust), 1e-5F);
}

TEST(HexLayerTest, GaussianConvolution) {
    const HexLayer layer =
        spiralLayer(4, [](const HexCube& c) { return std::sin(static_cast<float>(c.getXIdx())) + 2.0F; });
    // Radius 0: the single kernel weight is raised to 1, so the result is a copy.
    const HexLayer copy = layer.gaussianConvolution(0, 3.0F);
    expectSameHexagonsAndGrid(copy, layer);
    for (const auto& [cube, value] : layer.getValues())
        EXPECT_EQ(copy.getValue(cube), value) << cube.toString();

    // A wider kernel keeps constants, and smooths towards the neighbours' values with symmetric weights.
    const HexLayer constant = spiralLayer(4, [](const HexCube&) { return -1.5F; });
    const HexLayer smoothed = constant.gaussianConvolution(2, 4.0F);
    for (const auto& [cube, value] : smoothed.getValues()) {
        EXPECT_NEAR(value, -1.5F, 1e-5F) << cube.toString();
    }
    HexLayer spike(kGrid);
    for (const HexCube& cube : HexCube().getHexSpiral(2)) spike.setValue(cube, 0.0F);
    spike.setValue(HexCube(), 1.0F);
    const HexLayer spread = spike.gaussianConvolution(1, 4.0F);
    EXPECT_LT(spread.getValue(HexCube()), 1.0F);
    EXPECT_GT(spread.getValue(HexCube(1, 0, -1)), 0.0F);
    EXPECT_NEAR(spread.getValue(HexCube(1, 0, -1)), spread.getValue(HexCube(-1, 1, 0)), 1e-6F);
    EXPECT_EQ(spread.getValue(HexCube(2, -1, -1)), 0.0F);  // two steps away: outside the kernel
    EXPECT_EQ(spike.getValue(HexCube()), 1.0F);
}

}  // namespace
}  // namespace VelnoraCpp
