#pragma once

// The fixed affine map between the user's real map point and the copy of it that the positioning
// adapter keeps (the bridge's "encrypted" position): x' = kScaleX * x + kOffsetX, y' = kScaleY * y +
// kOffsetY; z is not changed. The SDK undoes it with `originalX` and `originalY` when it reads the kept
// copy back as the current position.
//
// This is not encryption and protects nothing: the constants are public, the same for every position
// and every run, and anyone holding this header recovers the real point. Treat the kept copy exactly as
// the real position (never log or store it where the real position could not go).
//
// The scale factors are powers of two, so scaling is exact and a round trip differs from the original
// only by the rounding of the offset addition (well below a millimetre for map coordinates).

namespace Velnora {

class VLPositionCopyTransform {
  public:
    VLPositionCopyTransform() = delete;

    static constexpr double kScaleX = 0.5;
    static constexpr double kOffsetX = 2718281.0;
    static constexpr double kScaleY = 2.0;
    static constexpr double kOffsetY = -1414213.0;

    // The kept copy's x and y of a real map point.
    static constexpr double transformedX(double x) { return kScaleX * x + kOffsetX; }
    static constexpr double transformedY(double y) { return kScaleY * y + kOffsetY; }
    // The real map point's x and y of a kept copy.
    static constexpr double originalX(double transformedX) { return (transformedX - kOffsetX) / kScaleX; }
    static constexpr double originalY(double transformedY) { return (transformedY - kOffsetY) / kScaleY; }
};

}  // namespace Velnora
