/*
 * Stores calibration hexagons per floor and presents them as a graph whose nodes are text
 * identifiers. An identifier is parsed into a Point, which holds just the building's address, a
 * floor id and a cube; its links, distance and score are looked up in the building's floor map at
 * each call, so later updates show through. Each floor has its own grid, so hexagon indices name a
 * place only together with a floor id. Updates likewise go through the floor id to that floor's
 * hexagons.
 */
#include "engine/calibration/models/BuildingCalibrationHexs.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/calibration/models/CalibrationHex.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/helpers/StringHelper.h"

namespace VelnoraCpp {

namespace {

// The integer at the start of `text` (like std::stoi: leading white space and a sign are accepted,
// trailing characters are not read); false when it does not begin with one or leaves the int range.
bool readLeadingInt(const std::string& text, int32_t* out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE) return false;
    // Where long has 64 bits, 3000000000 passes strtol without ERANGE and is refused only by this
    // test.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

BuildingCalibrationHexs::BuildingCalibrationHexs(int32_t propertyId,
                                                 const CalibrationProto::BuildingCalibrationHexes& message)
    : propertyId_(propertyId), buildingId_(message.buildingid()) {
    for (const CalibrationProto::KeyValuePair_Int32_FloorCalibrationHexes& entry : message.floorhexes()) {
        floors_.set(entry.key(), std::make_shared<FloorCalibrationHexs>(entry.key(), entry.value()));
    }
}

void BuildingCalibrationHexs::updateCalHex(int32_t floorId, int32_t x, int32_t y, int32_t z, float wifi,
                                           float ble) {
    const std::shared_ptr<FloorCalibrationHexs> floor = floors_.get(floorId);
    if (floor != nullptr) floor->addOrUpdateCalibrationHex(x, y, z, wifi, ble);
}

void BuildingCalibrationHexs::updateCalHex(const CalibrationHex& hex) {
    const std::shared_ptr<FloorCalibrationHexs> floor = floors_.get(hex.getFloorId());
    if (floor != nullptr) floor->addOrUpdateCalibrationHex(hex);
}

std::shared_ptr<HexCube> BuildingCalibrationHexs::getHexCube(int32_t floorId, const IPoint& point) const {
    const std::shared_ptr<FloorCalibrationHexs> floor = floors_.get(floorId);
    if (floor == nullptr) return nullptr;
    const std::shared_ptr<HexGridParams> grid = floor->getHexGridParams();
    // A floor can be present without a grid, and the conversion below dereferences it.
    if (grid == nullptr) return nullptr;
    return point.toHexCubePtr(*grid);
}

std::string BuildingCalibrationHexs::convertHexToStringId(int32_t floorId, int32_t x, int32_t y) {
    return std::to_string(floorId) + "_" + std::to_string(x) + "_" + std::to_string(y);
}

std::shared_ptr<BuildingCalibrationHexs::Point> BuildingCalibrationHexs::convertStringIdToHex(
    const std::string& id) const {
    const std::vector<std::string> parts = StringHelper::split(id, "_", true);
    // For example "12_-3_5" gives floor 12, x -3 and y 5, and the z index checked below is 3 - 5 =
    // -2.
    if (parts.size() != 3) return nullptr;
    int32_t floorId = 0;
    int32_t x = 0;
    int32_t y = 0;
    if (!readLeadingInt(parts[0], &floorId) || !readLeadingInt(parts[1], &x) ||
        !readLeadingInt(parts[2], &y)) {
        return nullptr;
    }
    // The cube's z index is -x - y, which must stay in the int range.
    const int64_t z = -static_cast<int64_t>(x) - static_cast<int64_t>(y);
    // The sum is formed in 64 bits because it can overflow 32: x = y = -1500000000 would need z =
    // 3000000000, so that identifier gives null.
    if (z < std::numeric_limits<int32_t>::min() || z > std::numeric_limits<int32_t>::max()) return nullptr;
    // The point keeps a plain address of this building, so holding the shared pointer does not
    // keep the building alive. The floor is not looked up here: an identifier of a floor that the
    // building lacks still gives a point, with no links and a combined score of 1000.
    return std::make_shared<Point>(this, floorId, x, y);
}

std::shared_ptr<MercatorZone> BuildingCalibrationHexs::convertStringIdToLocation(
    const std::string& id) const {
    const std::shared_ptr<Point> point = convertStringIdToHex(id);
    if (point == nullptr) return nullptr;
    const std::shared_ptr<FloorCalibrationHexs> floor = floors_.get(point->getFloorId());
    if (floor == nullptr) return nullptr;
    const std::shared_ptr<HexGridParams> grid = floor->getHexGridParams();
    if (grid == nullptr) return nullptr;
    // The centre depends on the grid of the point's own floor; the same indices on a floor with
    // another grid can lie elsewhere on the map.
    const Mercator centre = point->getHexCube().toMercator(*grid);
    return std::make_shared<MercatorZone>(propertyId_, buildingId_, point->getFloorId(), centre.getX(),
                                          centre.getY());
}

std::shared_ptr<LinkedPoint<std::string>> BuildingCalibrationHexs::getLinkedPoint(std::string id) const {
    return convertStringIdToHex(id);
}

float BuildingCalibrationHexs::getPenalty(std::string idA, std::string idB) const {
    float penalty = 0.0f;
    const std::shared_ptr<Point> a = convertStringIdToHex(idA);
    const std::shared_ptr<Point> b = convertStringIdToHex(idB);
    // Both ends are scored alike, so two equal identifiers count the same hexagon twice. Scores of
    // 2 and 3 give 5 on one floor and 1005 across two floors.
    for (const std::shared_ptr<Point>& point : {a, b}) {
        if (point == nullptr) continue;
        const std::shared_ptr<FloorCalibrationHexs> floor = floors_.get(point->getFloorId());
        if (floor != nullptr) penalty += floor->getCombinedScore(point->getHexCube());
    }
    if (a != nullptr && b != nullptr && a->getFloorId() != b->getFloorId()) penalty += kUnknownCost;
    return penalty;
}

BuildingCalibrationHexs::Point::Point(const BuildingCalibrationHexs* building, int32_t floorId, int32_t x,
                                      int32_t y)
    : building_(building), floorId_(floorId), hex_(x, y) {}

// Needs a non-null building_, which distanceTo checks before it calls.
float BuildingCalibrationHexs::Point::halfCellOf(int32_t floorId) const {
    const std::shared_ptr<FloorCalibrationHexs> floor = building_->getFloorCalibrationHexs(floorId);
    if (floor == nullptr) return kUnknownCost;
    const std::shared_ptr<HexGridParams> grid = floor->getHexGridParams();
    if (grid == nullptr) return kUnknownCost;
    return grid->getSize() / 2.0f;
}

// Adds one half cell for each end, so cell sizes 4 and 6 give 2 + 3 = 5; the hexagons' indices
// play no part. The other point's floor is looked up in this point's building. Each floor without
// a grid contributes 1000 in place of its half cell, so two of them give 2000.
float BuildingCalibrationHexs::Point::distanceTo(const LinkedPoint<std::string>& other) const {
    if (building_ == nullptr) return kUnknownCost;
    float distance = halfCellOf(floorId_);
    if (const auto* otherPoint = dynamic_cast<const Point*>(&other))
        distance += halfCellOf(otherPoint->floorId_);
    return distance;
}

std::string BuildingCalibrationHexs::Point::getId() const {
    return convertHexToStringId(floorId_, hex_.getXIdx(), hex_.getYIdx());
}

std::shared_ptr<std::unordered_set<std::string>> BuildingCalibrationHexs::Point::getLinkedIds() const {
    auto ids = std::make_shared<std::unordered_set<std::string>>();
    if (building_ == nullptr) return ids;
    const std::shared_ptr<FloorCalibrationHexs> floor = building_->getFloorCalibrationHexs(floorId_);
    if (floor == nullptr) return ids;
    for (const HexCube& neighbour : hex_.neighbors()) {
        // Links stay on the point's own floor. The point's own hexagon is not checked, so one that
        // the floor lacks can still have links to neighbours.
        if (floor->containsHex(neighbour))
            ids->insert(convertHexToStringId(floorId_, neighbour.getXIdx(), neighbour.getYIdx()));
    }
    return ids;
}

float BuildingCalibrationHexs::Point::getCombinedScore() const {
    if (building_ == nullptr) return kUnknownCost;
    const std::shared_ptr<FloorCalibrationHexs> floor = building_->getFloorCalibrationHexs(floorId_);
    // An unknown floor costs 1000 here, whereas getPenalty adds nothing for it.
    if (floor == nullptr || floor->getHexGridParams() == nullptr) return kUnknownCost;
    return floor->getCombinedScore(hex_);
}

}  // namespace VelnoraCpp
