// The property list's decoding into its records and encoding back to JSON text (what the synchronisation
// does with every downloaded list and its backup) against a bare JSON parse and dump of the same
// document, for a list of 200 properties with two buildings each.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/VLPropertyList.h"

namespace {

// Builds one synthetic list as JSON text and times two benchmarks on those same bytes. The first
// decodes the text into Velnora::VLPropertyList and encodes the records again; the second makes
// the same round trip through an untyped nlohmann::json value, as the yardstick. Both fetch the
// text through listText() before their timed loop, so generating it is not measured, and both
// report their rate over the input size, so the two figures compare directly.
std::string makeList(int properties) {
    // Starting from object() rather than a null value makes the map dump as {} even when
    // properties is 0.
    nlohmann::json map = nlohmann::json::object();
    for (int id = 1; id <= properties; ++id) {
        nlohmann::json buildings = nlohmann::json::object();
        for (int b = 0; b < 2; ++b) {
            // Ids stay distinct across properties while b is below 10: property 1 gets buildings
            // 10 and 11, property 2 gets 20 and 21, and building 21 has default floor 210.
            const int buildingId = id * 10 + b;
            buildings[std::to_string(buildingId)] = {{"buildingId", buildingId},
                                                     {"name", "Building " + std::to_string(buildingId)},
                                                     {"defaultFloorId", buildingId * 10},
                                                     {"positioningMode", "MODE_POSITIONING"},
                                                     {"maxRootVersions", {{"MODE_POSITIONING", 7}}}};
        }
        map[std::to_string(id)] = {{"propertyId", id},
                                   {"name", "Property " + std::to_string(id)},
                                   {"positioningMode", "MODE_POSITIONING"},
                                   {"maxRootVersions", {{"MODE_POSITIONING", 12}, {"MODE_WAYFINDING", 3}}},
                                   {"inclination_Deg", 61.25},
                                   {"declination_Deg", -13.5},
                                   {"magIntensity_uT", 52.0},
                                   {"buildingInfoMap", buildings}};
    }
    return nlohmann::json{
        {"licenceId", "key"}, {"baseMapTiles", {{"filerId", "tiles"}}}, {"propertyMap", map}}
        .dump();
}

// The static is filled on the first call and then shared, so repeated runs and both benchmarks see
// identical text.
const std::string& listText() {
    static const std::string text = makeList(200);
    return text;
}

void PropertyListJson_Ours(benchmark::State& state) {
    const std::string& text = listText();
    for (auto _ : state) {
        auto decoded = Velnora::JsonDecoder::decode<Velnora::VLPropertyList>(text);
        if (!decoded) state.SkipWithError("the list did not decode");
        auto encoded = Velnora::JsonEncoder::encode(decoded.value());
        benchmark::DoNotOptimize(encoded);
    }
    // Counts the input once per iteration, although the loop both reads and writes a text of about
    // that size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(PropertyListJson_Ours);

void PropertyListJson_RefBareParseDump(benchmark::State& state) {
    const std::string& text = listText();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(text);
        std::string dumped = parsed.dump();
        benchmark::DoNotOptimize(dumped);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(PropertyListJson_RefBareParseDump);

}  // namespace
