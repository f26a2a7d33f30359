#pragma once

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/models/interfaces/IWeight.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A position with a weight: the candidates that the position estimators produce.
class IPositionWeight : public IPosition, public IWeight {
  public:
    ~IPositionWeight() override = default;

    // Writes the members of the position, then "weight", into the object the writer is in.
    static bool appendSerialize(const IPositionWeight& value, JSONBase::Writer* writer);

  protected:
    IPositionWeight() = default;
    IPositionWeight(const IPositionWeight&) = default;
    IPositionWeight& operator=(const IPositionWeight&) = default;
};

}  // namespace VelnoraCpp
