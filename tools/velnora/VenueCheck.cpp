/*
 * Checks a venue's stored map-data files by parsing each one as the protocol-buffer message its
 * numeric code stands for, and words what fails for a person to read. loadCheckedVenue loads the
 * directory and hands the contents to checkVenueFiles, which looks each code up in the property or
 * building table and lets itemProblem try the parse. The raw bytes are scanned by
 * wireFormatProblem only after a parse has failed, to find where the damage starts. The two tables
 * are built on first use and never change, so pointers to their rows stay valid.
 */
#include "tools/velnora/VenueCheck.h"

#include <google/protobuf/message_lite.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingRssClusterMap.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"

namespace Velnora::Tools {
namespace {

namespace Code = VelnoraCpp::BuildingDataCode;
using VelnoraCpp::PropertyData;

// What a data-type code names: a plain description, the message's name and a maker of an empty one.
struct ItemKind {
    int32_t code;
    const char* what;
    const char* message;
    // Hides the message class behind MessageLite, so that one table can hold rows for many
    // classes.
    std::function<std::unique_ptr<google::protobuf::MessageLite>()> make;
};

// The message class is fixed by the template argument, so the lambda needs no capture. Only the
// pointers to `what` and `message` are kept: pass string literals, or other text that outlives the
// table.
template <typename Message>
ItemKind kind(int32_t code, const char* what, const char* message) {
    return {code, what, message, [] { return std::make_unique<Message>(); }};
}

// The items the engine's property data reads (PropertyData::buildCollection).
const std::vector<ItemKind>& propertyKinds() {
    namespace P = ::PositioningProto;
    static const std::vector<ItemKind> kinds = {
        kind<P::PropertyCartoCssZipFile>(PropertyData::kCartoCssZipFileCode, "map style archive",
                                         "PropertyCartoCssZipFile"),
        kind<P::PropertyEntities>(PropertyData::kEntitiesCode, "entities", "PropertyEntities"),
        kind<P::PropertyNodes>(PropertyData::kNodesCode, "routing nodes", "PropertyNodes"),
        kind<P::PropertyPoints>(PropertyData::kPointsCode, "points", "PropertyPoints"),
        kind<P::PropertyPolygons>(PropertyData::kPolygonsCode, "polygons", "PropertyPolygons"),
        kind<P::PropertyPolylines>(PropertyData::kPolylinesCode, "polylines", "PropertyPolylines"),
        kind<P::PropertyTransitions>(PropertyData::kTransitionsCode, "transitions", "PropertyTransitions"),
    };
    return kinds;
}

// The items the engine's building data and its parts read (BuildingData, BuildingDataUI, ...Pos, ...Cal).
const std::vector<ItemKind>& buildingKinds() {
    namespace P = ::PositioningProto;
    static const std::vector<ItemKind> kinds = {
        kind<P::BuildingAccessPointInfos>(Code::kAccessPointInfos, "access-point infos",
                                          "BuildingAccessPointInfos"),
        kind<P::BuildingBarometerLandmarks>(Code::kBarometerLandmarks, "barometer landmarks",
                                            "BuildingBarometerLandmarks"),
        kind<P::BuildingBeaconInfos>(Code::kBeaconInfos, "beacon infos", "BuildingBeaconInfos"),
        kind<::CalibrationProto::BuildingCalibrationHexes>(Code::kCalibrationHexes, "calibration hexes",
                                                           "BuildingCalibrationHexes"),
        kind<P::BuildingCartoCssZipFile>(Code::kCartoCssZipFile, "map style archive",
                                         "BuildingCartoCssZipFile"),
        kind<P::BuildingClusters>(Code::kClusters, "fingerprint clusters", "BuildingClusters"),
        kind<P::BuildingEntities>(Code::kEntities, "entities", "BuildingEntities"),
        kind<P::BuildingEntrances>(Code::kEntrances, "entrances", "BuildingEntrances"),
        kind<P::BuildingMagneticMap>(Code::kMagneticMap, "magnetic map", "BuildingMagneticMap"),
        kind<P::BuildingMixedHexGrid>(Code::kMixedHexGrid, "hex grid", "BuildingMixedHexGrid"),
        kind<P::BuildingNodes>(Code::kNodes, "routing nodes", "BuildingNodes"),
        kind<P::BuildingParams>(Code::kParams, "parameters", "BuildingParams"),
        kind<P::BuildingPoints>(Code::kPoints, "points", "BuildingPoints"),
        kind<P::BuildingPolygons>(Code::kPolygons, "polygons", "BuildingPolygons"),
        kind<P::BuildingPolylines>(Code::kPolylines, "polylines", "BuildingPolylines"),
        kind<P::BuildingRssClusterMap>(Code::kRssClusterMap, "RSS cluster map", "BuildingRssClusterMap"),
        kind<P::BuildingTransitions>(Code::kTransitions, "transitions", "BuildingTransitions"),
    };
    return kinds;
}

// Returns a pointer into `kinds`, or null when no row has the code. Null is an ordinary result
// here: both checkVenueFiles and itemProblem branch on it.
const ItemKind* findKind(const std::vector<ItemKind>& kinds, int32_t code) {
    for (const ItemKind& k : kinds) {
        if (k.code == code) return &k;
    }
    return nullptr;
}

// A varint at `at`, which moves past it; nothing when the bytes end inside it or it runs past the
// ten bytes that 64 bits take (`tooLong` then tells which).
std::optional<uint64_t> readVarint(std::string_view bytes, size_t& at, bool& tooLong) {
    uint64_t value = 0;
    tooLong = false;
    // The shift runs 0, 7, ... 63 for the ten bytes allowed. An eleventh byte would need a shift
    // of 70, which is undefined for a 64-bit value, so the test comes before the byte is read.
    for (int shift = 0; at < bytes.size(); shift += 7) {
        if (shift >= 64) {
            tooLong = true;
            return std::nullopt;
        }
        const auto byte = static_cast<uint8_t>(bytes[at++]);
        // Groups of seven bits come lowest first: AC 02 gives 0x2C = 44, then 2 << 7 = 256,
        // together 300. Widening before the shift keeps the bits that an int would lose.
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        // A clear top bit marks the last byte of the number.
        if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
}

// The problem of one item; empty when it reads as its message.
std::string itemProblem(const ItemKind* kind, bool enumerated, const std::string& bytes) {
    // Without a row there is no message to parse as. A code that the enum knows passes unread,
    // whatever its bytes are; any other code is reported.
    if (kind == nullptr) {
        return enumerated ? std::string()
                          : std::string("not a data-type code of the map data (the file name is the code)");
    }
    // Has to come before the parse: zero bytes can be read as a message with no field set, so an
    // empty file could pass unnoticed.
    if (bytes.empty()) {
        return std::string("empty file: it holds no ") + kind->what +
               "; leave the file out when there is none";
    }
    // ParseFromArray takes its length as an int, so a larger size would be changed by the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return "too large for a protocol-buffer message";
    // The RSS cluster maps are by far the largest item (tens of megabytes of parsed messages for a mall):
    // they are checked one floor at a time, with the same verdict.
    if (kind->code == Code::kRssClusterMap) {
        if (VelnoraCpp::BuildingRssClusterMap::parses(bytes)) return std::string();
    } else {
        const std::unique_ptr<google::protobuf::MessageLite> message = kind->make();
        if (message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return std::string();
    }
    // Reached only when the parse failed. The scan covers the top level alone, so when it finds
    // nothing the failure is put down to a nested message.
    const std::string wire = wireFormatProblem(bytes);
    return std::string("does not parse as a ") + kind->message + ": " +
           (wire.empty() ? "a message nested in it is malformed" : wire);
}

}  // namespace

// Walks the top-level fields one after another: reads a tag, works out how long the value is, and
// jumps over it without looking inside. For the bytes 0A 05 61 62 the tag is field 1 with wire
// type 2 and the length is 5, but only 2 bytes follow byte 2, so the answer starts "byte 0: field
// 1 needs 5 bytes from byte 2".
std::string wireFormatProblem(std::string_view bytes) {
    const std::string cut = " (cut short at " + std::to_string(bytes.size()) + " bytes?)";
    constexpr const char* kGarbled = " (garbled bytes?)";
    bool tooLong = false;
    // Never passes bytes.size(), which keeps the subtractions `bytes.size() - at` below from
    // wrapping around.
    size_t at = 0;
    while (at < bytes.size()) {
        // Kept because readVarint moves `at`; messages name the byte where the field's tag begins.
        const size_t start = at;
        const std::string byte = "byte " + std::to_string(start);
        const std::optional<uint64_t> tag = readVarint(bytes, at, tooLong);
        if (!tag) {
            return byte + (tooLong ? ": a field's tag runs past ten bytes" + std::string(kGarbled)
                                   : ": the file ends inside a field's tag" + cut);
        }
        // The low three bits of a tag are the wire type and the rest is the field number: 0x12 =
        // 18 is field 2, wire type 2.
        const uint64_t field = *tag >> 3;
        const auto wireType = static_cast<unsigned>(*tag & 7);
        // 536870911 is 2^29 - 1, the highest field number that protocol buffers allow. Field 0 is
        // invalid too, so a stretch of zero bytes is caught at its first tag.
        if (field == 0 || field > 536870911)
            return byte + ": field number " + std::to_string(field) + " is not a valid one" + kGarbled;
        const std::string where = byte + ": field " + std::to_string(field);
        size_t length = 0;
        switch (wireType) {
            case 0:
                if (!readVarint(bytes, at, tooLong))
                    return where + (tooLong ? ": its number runs past ten bytes" + std::string(kGarbled)
                                            : ": the file ends inside its number" + cut);
                // Goes on with the enclosing while loop: readVarint has already moved past the
                // value, so there is no length left to skip.
                continue;
            case 1:
                length = 8;
                break;
            case 5:
                length = 4;
                break;
            case 2: {
                const std::optional<uint64_t> size = readVarint(bytes, at, tooLong);
                if (!size)
                    return where + (tooLong ? ": its length runs past ten bytes" + std::string(kGarbled)
                                            : ": the file ends inside its length" + cut);
                // Compares with what is left instead of adding `*size` to `at`, because a garbled
                // 64-bit length could make the sum wrap and look small enough.
                if (*size > bytes.size() - at)
                    return where + " needs " + std::to_string(*size) + " bytes from byte " +
                           std::to_string(at) + ", the file ends " + std::to_string(bytes.size() - at) +
                           " bytes after it" + cut;
                length = static_cast<size_t>(*size);
                break;
            }
            default:
                return where + ": wire type " + std::to_string(wireType) +
                       " is not one that the messages use" + kGarbled;
        }
        // Needed for the fixed 4- and 8-byte values; a length-delimited one has already been
        // compared with the remaining bytes.
        if (length > bytes.size() - at) return where + ": the file ends inside its value" + cut;
        at += length;
    }
    return std::string();
}

std::vector<VenueFileCheck> checkVenueFiles(const VenueContents& contents) {
    std::vector<VenueFileCheck> checks;
    // One pass serves both kinds of data; only the folder prefix, the table and the enum's
    // validity test differ. Going through the std::map in key order makes the report's order the
    // same on each run.
    const auto checkAll = [&checks](const char* prefix, const std::map<int32_t, StoredMapData>& all,
                                    const std::vector<ItemKind>& kinds,
                                    const std::function<bool(int32_t)>& valid) {
        for (const auto& [id, data] : all) {
            for (const auto& [code, bytes] : data.items) {
                const ItemKind* kind = findKind(kinds, code);
                VenueFileCheck check;
                check.file = prefix + std::to_string(id) + "/" + std::to_string(code) + ".pb";
                // When neither branch applies, `content` stays empty, and itemProblem reports the
                // code as unknown.
                if (kind != nullptr) {
                    check.content = std::string(kind->what) + " (" + kind->message + ")";
                } else if (valid(code)) {
                    check.content = "not read by the engine";
                }
                check.bytes = bytes.size();
                check.problem = itemProblem(kind, valid(code), bytes);
                checks.push_back(std::move(check));
            }
        }
    };
    checkAll("property-", contents.properties, propertyKinds(),
             [](int32_t code) { return ::EnumsProto::PropertyDataType_IsValid(code); });
    checkAll("building-", contents.buildings, buildingKinds(),
             [](int32_t code) { return ::EnumsProto::BuildingDataType_IsValid(code); });
    return checks;
}

std::optional<VenueContents> loadCheckedVenue(const std::string& directory,
                                              std::vector<std::string>& problems,
                                              std::vector<VenueFileCheck>* checks) {
    std::optional<VenueContents> contents = loadVenueDirectory(directory, problems);
    // Leaves `*checks` untouched: when loading fails there are no files to report on.
    if (!contents) return std::nullopt;
    std::vector<VenueFileCheck> files = checkVenueFiles(*contents);
    // The list may already hold messages, so success is judged by whether the loop below adds to
    // it, not by whether it is empty.
    const size_t before = problems.size();
    for (const VenueFileCheck& file : files) {
        if (!file.problem.empty())
            problems.push_back((std::filesystem::path(directory) / file.file).string() + ": " + file.problem);
    }
    // Done after the loop, which still reads `files`, and before the verdict, so the caller gets
    // the checks of a venue that is refused as well.
    if (checks != nullptr) *checks = std::move(files);
    if (problems.size() != before) return std::nullopt;
    return contents;
}

}  // namespace Velnora::Tools
