/*
 * Pairs a copied map point with a colour and writes both as one flat JSON object, for output only.
 */
#include "engine/core/models/MercatorColour.h"

namespace VelnoraCpp {

MercatorColour::MercatorColour(const IMercator& point, const Colour& colour)
    : point_(Mercator::clone(point)), colour_(colour) {}

bool MercatorColour::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool MercatorColour::serializeToWriter(Writer* writer) const {
    // The point's members go straight into the open object, beside the colour's nested one.
    return writer->StartObject() && IPoint::appendSerialize(point_, writer) && writer->Key("color") &&
           colour_.serializeToWriter(writer) && writer->EndObject();
}

}  // namespace VelnoraCpp
