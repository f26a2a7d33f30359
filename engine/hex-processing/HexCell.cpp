#include "engine/hex-processing/HexCell.h"

#include <cmath>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {

namespace {

constexpr float kPi = 3.1415927F;

}  // namespace

HexCell::HexCell(const Mercator& centroid, float size, float angle)
    : centroid_(centroid), size_(size), angle_(angle) {}

void HexCell::shiftHexCell(const Mercator& point) { centroid_ = point; }

void HexCell::rotateHexCell(const float& delta) { angle_ += delta; }

void HexCell::scaleHexCell(const float& factor) { size_ *= factor; }

float HexCell::getHexArea() const { return 3.0F * std::sqrt(3.0F) / 2.0F * std::pow(size_, 2.0F); }

std::vector<Mercator> HexCell::getVertices() const {
    std::vector<Mercator> corners;
    corners.reserve(6);
    for (int i = 0; i < 6; ++i) {
        const float theta = static_cast<float>(2 * i + 1) * kPi / 6.0F + angle_;
        const float dx = size_ * std::cos(theta);
        const float dy = size_ * std::sin(theta);
        corners.emplace_back(centroid_.getX() + static_cast<double>(dx),
                             centroid_.getY() + static_cast<double>(dy));
    }
    return corners;
}

std::vector<LineSegment> HexCell::getLines() const {
    const std::vector<Mercator> corners = getVertices();
    std::vector<LineSegment> lines;
    lines.reserve(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        lines.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
    }
    return lines;
}

std::vector<HexCell> HexCell::getNeighbors() const {
    const HexGridParams local(centroid_, size_, angle_);
    return centroid_.toHexCube(local).neighborHexCells(local);
}

}  // namespace VelnoraCpp
