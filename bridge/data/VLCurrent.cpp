/*
 * Derives the indoor answer from the held position's zone.
 */
#include "bridge/data/VLCurrent.h"

namespace Velnora {

bool VLCurrent::isIndoor() const {
    // Loaded once, since a concurrent setEncrypted(nullptr) could make a second load null after
    // the check.
    const std::shared_ptr<VLPosition> position = encrypted();
    return position != nullptr && position->zone() != nullptr && position->zone()->buildingId() > 0;
}

}  // namespace Velnora
