/*
 * Builds the value by handing the radius and factor to the inherited conversion.
 */
#include "engine/core/models/Accuracy.h"

namespace VelnoraCpp {

Accuracy::Accuracy(float accuracy, float realToMapScaleFactor) {
    setAccuracy(accuracy, realToMapScaleFactor);
}

}  // namespace VelnoraCpp
