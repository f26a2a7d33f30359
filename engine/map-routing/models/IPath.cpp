#include "engine/map-routing/models/IPath.h"

#include <cmath>
#include <cstddef>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Index of the first point with a coordinate that JSON cannot hold, or the point count when all are finite.
std::size_t firstNonFinitePoint(const std::vector<Mercator>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].getX()) || !std::isfinite(points[i].getY())) {
            return i;
        }
    }
    return points.size();
}

}  // namespace

std::string IPath::convertPathTypeToString(Type type) {
    switch (type) {
        case ROUTE:
            return "ROUTE";
        case TRANSITION:
            return "TRANSITION";
        case PREDICTION:
            return "PREDICTION";
    }
    return "UNKNOWN";
}

bool IPath::appendSerialize(const IPath& path, JSONBase::Writer* writer) {
    if (writer == nullptr) {
        return false;
    }
    const std::vector<Mercator>& points = path.getPath();
    // Checked before anything is written, so a refused path never leaves a key without a value behind.
    const std::size_t bad = firstNonFinitePoint(points);
    if (bad != points.size()) {
        debugLog.e("%s appendSerialize: point %zu of %zu is not finite, path not written", kLogTag, bad,
                   points.size());
        return false;
    }
    bool ok = IZone::appendSerialize(path, writer);
    ok = ok && writer->Key("type");
    ok = ok && writer->String(convertPathTypeToString(path.getPathType()).c_str());
    ok = ok && writer->Key("points");
    ok = ok && writer->StartArray();
    for (const Mercator& point : points) {
        ok = ok && writer->StartObject();
        ok = ok && IPoint::appendSerialize(point, writer);
        ok = ok && writer->EndObject();
    }
    ok = ok && writer->EndArray();
    return ok;
}

}  // namespace VelnoraCpp
