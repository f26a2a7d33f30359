/*
 * Maps a score or a hex occupancy type to the colour a heat map draws it with. `getColours` picks
 * the table of a scheme, and `getColourFromScore` finds the score's bin in that table and returns
 * either the table's shared entry or a copy with another opacity. Hex types take a separate path:
 * `getColourByHexType` looks them up in a map with one fixed opacity. The tables are the only
 * state, built on first use and read-only afterwards.
 */
#include "engine/dev-tools/visualization/HeatMapHelper.h"

#include <cstdint>

namespace VelnoraCpp {

namespace {

// Opacity of every mixed-hex-grid colour.
constexpr int16_t kHexGridAlpha = 217;

HeatMapHelper::HexTypeColours makeMixedHexGridColours() {
    struct Entry {
        HexOccupancyType type;
        int16_t r;
        int16_t g;
        int16_t b;
    };
    // A type missing from this list gets no map entry, and `getColourByHexType` then returns null
    // for it. Each type may stand here once: `emplace` keeps the first of two entries with the
    // same key and drops the second silently.
    constexpr Entry kEntries[] = {
        {HexOccupancyType::Invalid100, 0, 0, 0},        {HexOccupancyType::Invalid200, 128, 128, 128},
        {HexOccupancyType::Invalid300, 0, 128, 0},      {HexOccupancyType::Walkable400, 255, 247, 243},
        {HexOccupancyType::Walkable500, 0, 191, 255},   {HexOccupancyType::Walkable600, 178, 34, 34},
        {HexOccupancyType::Walkable700, 255, 192, 203}, {HexOccupancyType::Walkable800, 0, 0, 255},
        {HexOccupancyType::Walkable900, 188, 143, 143}, {HexOccupancyType::Outdoor1000, 192, 192, 192},
    };
    HeatMapHelper::HexTypeColours colours;
    for (const Entry& entry : kEntries) {
        colours.emplace(entry.type, std::make_shared<const Colour>(entry.r, entry.g, entry.b, kHexGridAlpha));
    }
    return colours;
}

struct Rgb {
    int16_t r;
    int16_t g;
    int16_t b;
};

// Turns a table of channel values into opaque shared colours, keeping the row order, because a
// row's position is its score bin. The callers state N themselves: more rows than N do not
// compile, but missing rows would be filled with zeros and show as opaque black at the high-score
// end.
template <size_t N>
const HeatMapHelper::Colours* makeScheme(const Rgb (&entries)[N]) {
    auto* colours = new HeatMapHelper::Colours();
    colours->reserve(N);
    for (const Rgb& entry : entries) {
        // 255 is also what `Colour` computes for opacity 1, so a table entry and a copy made at
        // opacity 1 have the same channels.
        colours->push_back(std::make_shared<const Colour>(entry.r, entry.g, entry.b, int16_t{255}));
    }
    return colours;
}

}  // namespace

// Each scheme is built once (a function-local static initialises thread-safely) and never freed, so the
// shared colours outlive every plot that holds them.
const HeatMapHelper::Colours& HeatMapHelper::getCalibrationColours() {
    // With 21 rows the middle one, index 10 {255, 255, 191}, covers scores from about 0.476 to
    // 0.524. Adding or removing a row changes the width of every bin, not just the colour at that
    // place.
    static const Colours* const colours = makeScheme<21>({
        {165, 0, 38},    {190, 24, 38},   {215, 48, 39},   {229, 78, 53},   {244, 109, 67},  {248, 141, 82},
        {253, 174, 97},  {253, 199, 118}, {254, 224, 139}, {254, 239, 165}, {255, 255, 191}, {236, 247, 165},
        {217, 239, 139}, {191, 228, 122}, {166, 217, 106}, {134, 203, 102}, {102, 189, 99},  {64, 170, 89},
        {26, 152, 80},   {13, 128, 67},   {0, 104, 55},
    });
    return *colours;
}

const HeatMapHelper::Colours& HeatMapHelper::getRssWifiRegionColours() {
    static const Colours* const colours = makeScheme<13>({
        {255, 247, 236},
        {255, 240, 218},
        {254, 232, 200},
        {254, 222, 179},
        {253, 212, 158},
        {253, 200, 145},
        {253, 187, 132},
        {253, 164, 111},
        {252, 141, 89},
        {246, 121, 81},
        {239, 101, 72},
        {227, 75, 52},
        {215, 48, 31},
    });
    return *colours;
}

const HeatMapHelper::Colours& HeatMapHelper::getRssBleRegionColours() {
    static const Colours* const colours = makeScheme<8>({
        {255, 247, 251},
        {236, 231, 242},
        {208, 209, 230},
        {166, 189, 219},
        {116, 169, 207},
        {54, 144, 192},
        {5, 112, 176},
        {4, 90, 141},
    });
    return *colours;
}

const HeatMapHelper::Colours& HeatMapHelper::getBeaconProximityRegionColours() {
    static const Colours* const colours = makeScheme<9>({
        {255, 247, 243},
        {253, 224, 221},
        {252, 197, 192},
        {250, 159, 181},
        {247, 104, 161},
        {221, 52, 151},
        {174, 1, 126},
        {122, 1, 119},
        {73, 0, 106},
    });
    return *colours;
}

const HeatMapHelper::Colours& HeatMapHelper::getMagFieldRegionColours() {
    static const Colours* const colours = makeScheme<9>({
        {247, 252, 253},
        {229, 245, 249},
        {204, 236, 230},
        {153, 216, 201},
        {102, 194, 164},
        {65, 174, 118},
        {35, 139, 69},
        {0, 109, 44},
        {0, 68, 27},
    });
    return *colours;
}

const HeatMapHelper::Colours& HeatMapHelper::getColours(ColourScheme scheme) {
    switch (scheme) {
        case Calibration:
            return getCalibrationColours();
        case RssWifiRegion:
            return getRssWifiRegionColours();
        case RssBleRegion:
            return getRssBleRegionColours();
        case BeaconProximityRegion:
            return getBeaconProximityRegionColours();
        case MagFieldRegion:
            return getMagFieldRegionColours();
    }
    // Reached for a value that matches no case, such as an integer cast to the enumeration. The
    // empty list makes `getColourFromScore` return null.
    static const Colours* const none = new Colours();
    return *none;
}

std::shared_ptr<const Colour> HeatMapHelper::getColourFromScore(ColourScheme scheme, float score,
                                                                float alpha) {
    const Colours& colours = getColours(scheme);
    // An empty scheme has to leave here: below, `n - 1` would wrap around to a huge index and the
    // width would divide by zero.
    if (colours.empty()) return nullptr;
    const size_t n = colours.size();
    const float width = 1.0F / static_cast<float>(n);
    size_t bin = n - 1;
    // Written as a negation so that NaN, which fails every comparison, lands in the first bin;
    // `score <= 0` would let it through to the last one.
    if (!(score > 0.0F)) {
        bin = 0;
    } else if (score < 1.0F) {
        // The first bin whose closed range holds the score; a score in the rounding gap between the top
        // of the last bin and 1 stays in the last bin rather than going without a colour.
        for (size_t i = 0; i < n; ++i) {
            // Neighbouring bins share their edge, and the ascending search gives it to the lower
            // one: with 8 colours the width is 0.125, so a score of 0.25 matches bin 1 before bin
            // 2 is tried. With 9 colours a score of 0.5 lies between 0.444 and 0.556 and takes bin
            // 4.
            if (static_cast<float>(i) * width <= score && score <= static_cast<float>(i + 1) * width) {
                bin = i;
                break;
            }
        }
    }
    // The shared entry is const and used by other plots, so a different opacity needs a new
    // object. The copy takes red, green and blue from the entry and its alpha from the argument
    // alone.
    if (alpha == 1.0F && score > 0.0F && score < 1.0F) return colours[bin];
    return std::make_shared<const Colour>(*colours[bin], alpha);
}

const HeatMapHelper::HexTypeColours& HeatMapHelper::getMixedHexGridColours() {
    // Built once; the initialisation of a function-local static is thread-safe.
    static const HexTypeColours* const colours = new HexTypeColours(makeMixedHexGridColours());
    return *colours;
}

std::shared_ptr<const Colour> HeatMapHelper::getColourByHexType(HexOccupancyType type) {
    const HexTypeColours& colours = getMixedHexGridColours();
    // `find` leaves the shared map untouched for an unknown type, so concurrent look-ups only
    // read.
    const auto it = colours.find(type);
    return it == colours.end() ? nullptr : it->second;
}

}  // namespace VelnoraCpp
