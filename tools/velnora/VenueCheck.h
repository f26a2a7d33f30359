#pragma once

// The check of a venue directory's map-data files before the engine sees them. Every `<code>.pb` file is
// read as the message that its data-type code names, as the engine's map data reads it; a file that does
// not read is a problem of the directory, named with what is wrong with it. A venue directory is local,
// so a bad file cannot get better by trying again: the command fails at once instead of letting the
// engine retry the building's download.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velnora/VenueDirectory.h"

namespace Velnora::Tools {

// One map-data file and what the check found.
struct VenueFileCheck {
    std::string file;     // relative to the directory: "building-1/1301.pb"
    std::string content;  // what the code names: "hex grid (BuildingMixedHexGrid)"; empty for no code
    size_t bytes = 0;
    std::string problem;  // empty when the file reads as its message and the engine reads that code
};

// Every map-data file of `contents`, properties first, each in code order.
std::vector<VenueFileCheck> checkVenueFiles(const VenueContents& contents);

// Reads `directory` (loadVenueDirectory) and checks every map-data file in it. Returns nothing when
// anything is wrong, with one message per problem in `problems` ("DIR/building-1/1301.pb: does not parse
// as ..."); `checks`, when given, receives every file's check.
std::optional<VenueContents> loadCheckedVenue(const std::string& directory,
                                              std::vector<std::string>& problems,
                                              std::vector<VenueFileCheck>* checks = nullptr);

// What is wrong with `bytes` as a protocol-buffer message at the top level: the first field that is not
// one (wire type, field number) or that runs past the end, with its byte offset; empty when every field
// of the top level is whole.
std::string wireFormatProblem(std::string_view bytes);

}  // namespace Velnora::Tools
