// The input layout of the map_data_load fuzz target, shared with the program that writes its seed corpus
// (map_data_load_seeds.cpp).
//
// Repeated: one operation byte (modulo kOperationCount), one identifier byte (an index into kIds, modulo
// its size), then the answers of the downloads and store reads that the operation causes, in the order the
// engine asks for them (see FuzzMapHost.h). At most kMaxOperations operations. The committed seeds depend
// on the exact values below; changing one changes what those seeds exercise.
#pragma once

#include <cstdint>
#include <limits>

namespace VelnoraCpp::fuzz::map_data_load {

// The identifiers an operation may name: the standard venue's property 1, buildings 1 and 2 and their
// floors, unknown ones and the limits.
inline constexpr int32_t kIds[] = {1,
                                   2,
                                   10,
                                   11,
                                   12,
                                   20,
                                   21,
                                   0,
                                   -1,
                                   3,
                                   42,
                                   std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min()};

// What one operation does with its identifier.
enum Operation : uint8_t {
    kListDescriptions,    // the description list (the identifier is not used)
    kDescription,         // a property's description
    kLoadProperty,        // the property data
    kLoadDisplay,         // the four building part loaders
    kLoadPositioning,     //
    kLoadCalibration,     //
    kLoadDetection,       //
    kRefreshProperty,     // the cache updates
    kRefreshBuilding,     //
    kRefreshCalibration,  //
    kUnloadProperty,      // the unloads
    kUnloadBuilding,      //
    kUnloadPositioning,   //
    kLookUp,              // the description and identifier look-ups of the identifier
    kReadHeld,            // everything held, through the getters that never load
    kSetCurrentProperty,  // Current::property_id, which unloads keep
    kSetCurrentBuilding,  // Current::building_id, likewise
    kOperationCount
};

// One input runs at most this many operations, and at most kItemReads store reads hand over items, so that
// an input that loads whole buildings again and again stays quick.
inline constexpr int kMaxOperations = 24;
inline constexpr int kItemReads = 4;

}  // namespace VelnoraCpp::fuzz::map_data_load
