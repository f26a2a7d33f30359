#pragma once

// The instruction of a route's key node as the bridge carries it to the SDK layer: the engine's
// instruction code, unchanged. A value may hold any code; the named ones are those the engine gives.

#include <cstdint>

namespace Velnora {

enum class VelnoraRouteInstructionType : int64_t {
    none = 0,
    start = 100,
    destination = 200,
    continueRoute = 300,
    goUp = 400,
    elevatorUp = 410,
    escalatorUp = 420,
    stairsUp = 430,
    goDown = 500,
    elevatorDown = 510,
    escalatorDown = 520,
    stairsDown = 530,
    goStraight = 600,
    turnLeft = 700,
    turnRight = 800,
    turnAround = 900,
    exitBuilding = 1000,
    enterBuilding = 1100,
};

}  // namespace Velnora
