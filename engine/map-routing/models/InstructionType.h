#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The turn-by-turn instruction of a route node, with the codes the host reads. A node whose code is not
// NONE is a key point of its route. Scoped, because other engine enumerations name NONE too.
enum class InstructionType : int32_t {
    NONE = 0,
    // First node of a route leg.
    START = 100,
    // Last node of a leg that ends at a destination.
    DESTINATION = 200,
    // Last node of an intermediate leg, a node reached from another floor, a leg end in another building.
    CONTINUE = 300,
    // Floor changes to a higher floor: other transition, elevator, escalator, stairs.
    GO_UP = 400,
    ELEVATOR_UP = 410,
    ESCALATOR_UP = 420,
    STAIRS_UP = 430,
    // Floor changes to a lower floor: other transition, elevator, escalator, stairs.
    GO_DOWN = 500,
    ELEVATOR_DOWN = 510,
    ESCALATOR_DOWN = 520,
    STAIRS_DOWN = 530,
    // Heading change below 20 degrees.
    GO_STRAIGHT = 600,
    // Heading change of 20 to 160 degrees to the left or the right.
    TURN_LEFT = 700,
    TURN_RIGHT = 800,
    // Heading change above 160 degrees.
    TURN_AROUND = 900,
    // The route leaves, or enters, a building at this node.
    EXIT_BUILDING = 1000,
    ENTER_BUILDING = 1100,
};

}  // namespace VelnoraCpp
