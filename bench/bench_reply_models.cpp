// Typed decoding of the two largest replies the SDK receives, against a RapidJSON DOM parse of the same
// bytes: a property list of 200 properties with 10 buildings of 10 floors each, and a building's content
// reply with 5,000 map entities. Then the copy path (encode the decoded reply and decode the text again)
// against one DOM parse and one Writer pass over the same bytes.
#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/models/VLPropertyList.h"

namespace {

// Generates two large replies as JSON text and measures them with four helpers, each used for both
// replies: decodeTyped and copyTyped go through the SDK's models, parseDom and parseDomAndWrite
// through a RapidJSON document. The small benchmark functions at the end just pair a helper with a
// text and, for the typed helpers, with the reply type that text belongs to. The text is built
// while the helper's arguments are evaluated, before its timed loop starts. All helpers report
// bytes of the input text, so a typed result and its reference can be compared directly.
nlohmann::json point(double x, double y) { return {{"x", x}, {"y", y}}; }

std::string makePropertyList() {
    nlohmann::json properties = nlohmann::json::object();
    for (int id = 1; id <= 200; ++id) {
        nlohmann::json buildings = nlohmann::json::object();
        for (int b = 0; b < 10; ++b) {
            // Each level appends two digits to the id above it: property 3, building 4, floor 5
            // gives building 304 and floor 30405. More than 100 buildings or floors at a level
            // would make ids of neighbouring parents collide.
            const int buildingId = id * 100 + b;
            nlohmann::json floors = nlohmann::json::object();
            for (int f = 0; f < 10; ++f) {
                const int floorId = buildingId * 100 + f;
                // Floor numbers run from -2 to 7, so the text holds negative values too. The
                // building's default floor, ending in 02, is the one with number 0.
                floors[std::to_string(floorId)] = {{"floorId", floorId},
                                                   {"floorNumber", f - 2},
                                                   {"imdfOrdinal", f - 2},
                                                   {"floorNameShort", "L" + std::to_string(f)}};
            }
            buildings[std::to_string(buildingId)] = {
                {"buildingId", buildingId},
                {"name", "Building " + std::to_string(buildingId)},
                {"defaultFloorId", buildingId * 100 + 2},
                {"positioningMode", "MODE_POSITIONING"},
                {"maxRootVersions", {{"MODE_POSITIONING", 7}, {"MODE_WAYFINDING", 2}}},
                {"centroid", point(-8236015.123 + b, 4975302.456 - b)},
                {"floorInfoMap", floors}};
        }
        // Adding the id to the coordinates and angles gives the properties different numbers to
        // parse. The two corner points lie 500 below and 500 above the centroid on both axes, so
        // the box stays centred on it.
        properties[std::to_string(id)] = {
            {"propertyId", id},
            {"name", "Property " + std::to_string(id)},
            {"mapTiles", {{"filerId", "tiles-" + std::to_string(id)}, {"fileName", "tiles.zip"}}},
            {"positioningMode", "MODE_POSITIONING"},
            {"maxRootVersions", {{"MODE_POSITIONING", 12}, {"MODE_WAYFINDING", 3}}},
            {"inclination_Deg", 61.25 + id * 0.001},
            {"declination_Deg", -13.5 - id * 0.001},
            {"magIntensity_uT", 52.1},
            {"centroid", point(-8236015.5 + id, 4975302.25)},
            {"southWestMostPoint", point(-8236515.5 + id, 4974802.25)},
            {"northEastMostPoint", point(-8235515.5 + id, 4975802.25)},
            {"buildingInfoMap", buildings}};
    }
    return nlohmann::json{{"licenceId", "client-key"},
                          {"baseMapStyle", {{"filerId", "style"}, {"fileName", "style.json"}}},
                          {"baseMapTiles", {{"filerId", "tiles"}}},
                          {"propertyMap", properties}}
        .dump();
}

// A brace list in which each element is a pair starting with a string becomes a JSON object, so
// "Food" gives {"en": "Food", "fr": "Food (fr)"}.
nlohmann::json languages(const std::string& text) { return {{"en", text}, {"fr", text + " (fr)"}}; }

std::string makeContentReply() {
    nlohmann::json entities = nlohmann::json::array();
    for (int id = 1; id <= 5000; ++id) {
        const std::string name = "Store " + std::to_string(id);
        // Built once per entity and placed twice in its weekly hours below, so both periods of an
        // entity are equal, "_id" included.
        const nlohmann::json period = {{"open", {{"day", id % 7}, {"time", 540}}},
                                       {"close", {{"day", id % 7}, {"time", 1260}}},
                                       {"_id", "p" + std::to_string(id)}};
        // The braces decide the JSON shape: {"img-a", "img-b"} stands as the value of "en" and
        // stays an array of two strings, as do the number pairs under "location". The empty
        // holiday list needs array(), since empty braces would not give one. The French icon is
        // null, so the decoder has to cope with a null among the languages. Floors and categories
        // repeat across entities: entity 41 is on floor 1201 in category c1.
        entities.push_back(
            {{"entityId", id},
             {"buildingId", 12},
             {"floorId", 1200 + id % 10},
             {"category",
              {{"_id", "c" + std::to_string(id % 40)}, {"name", languages("Food")}, {"updatedAt", "2024"}}},
             {"subCategories", nlohmann::json::array({{{"_id", "s1"}, {"name", languages("Cafe")}}})},
             {"holidayOpeningHours", nlohmann::json::array()},
             {"propertyId", 1},
             {"longName", languages(name)},
             {"shortName", languages("S" + std::to_string(id))},
             {"coverImages", {{"en", {"img-a", "img-b"}}}},
             {"iconImage", {{"en", "icon-" + std::to_string(id)}, {"fr", nullptr}}},
             {"phoneNumber", "+1 555 0100"},
             {"description", languages("A store on the floor")},
             {"website", languages("https://example.invalid/" + std::to_string(id))},
             {"openingHours", {{"weekly", {period, period}}}},
             {"textStyle", {{"en", {{"location", {-73.98 + id * 1e-6, 40.75}}, {"rotation", 90.5}}}}},
             {"iconStyle", {{"en", {{"location", {-73.98, 40.75}}, {"iconId", "i"}, {"size", 5}}}}},
             {"style", {{"en", {{"useIcon", true}, {"useText", false}}}}},
             {"mobileSettings", {{"en", {{"freeRotation", false}}}}},
             {"keywords", {{"en", "coffee,tea"}, {"fr", "cafe,the"}}}});
    }
    return nlohmann::json{{"syncId", "sync-1"},
                          {"imageBaseUrl", "https://img.invalid/"},
                          {"entities", entities},
                          {"appStyle", {{"mapIcons", {{{"iconId", "m"}, {"entityType", 3}, {"size", 1.5}}}}}},
                          {"timezone", {{"name", "America/New_York"}, {"offset", -300}}}}
        .dump();
}

// Filled on first use, so a run filtered to the content reply does not pay for building this list.
// The reference stays valid for the rest of the benchmarks.
const std::string& propertyListText() {
    static const std::string text = makePropertyList();
    return text;
}

// Kept apart from the property list's text for the same reason: each is generated when a benchmark
// first asks for it.
const std::string& contentReplyText() {
    static const std::string text = makeContentReply();
    return text;
}

// Reply cannot be deduced from the arguments, so callers have to name it.
template <class Reply>
void decodeTyped(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // The result lives for one iteration, so freeing the decoded records is part of the
        // measured time, as freeing the document is in parseDom.
        auto decoded = Velnora::JsonDecoder::decode<Reply>(text);
        if (!decoded) state.SkipWithError("the reply did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void parseDom(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A new document per iteration starts with fresh memory, so no iteration profits from what
        // an earlier one allocated.
        rapidjson::Document document;
        // This form of Parse leaves its input unchanged, which lets all iterations read the same
        // text; parsing in place would overwrite it.
        document.Parse(text.data(), text.size());
        // Reports the run as failed instead of publishing the time of a parse that stopped early.
        if (document.HasParseError()) state.SkipWithError("the reply did not parse");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// What a file copy costs: the decoded reply encoded, and the text decoded again.
template <class Reply>
void copyTyped(benchmark::State& state, const std::string& text) {
    // Decoded once outside the loop, so an iteration consists of one encode and one decode,
    // without the cost of the first decode.
    const Reply reply = Velnora::JsonDecoder::decode<Reply>(text).value();
    for (auto _ : state) {
        const std::optional<std::string> encoded = Velnora::JsonEncoder::encode(reply);
        if (!encoded) state.SkipWithError("the reply did not encode");
        // Reads the text that was just encoded, not the original input, so this step depends on
        // what the encoder wrote.
        auto again = Velnora::JsonDecoder::decode<Reply>(*encoded);
        benchmark::DoNotOptimize(again);
    }
    // Uses the size of the original text, not of the encoded one, so the rate has the same basis
    // as in parseDomAndWrite.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Parses first and writes second, the reverse of copyTyped, but with one pass of each kind per
// iteration as well.
void parseDomAndWrite(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        rapidjson::StringBuffer buffer;
        // The writer keeps a reference to the buffer, so the buffer must be declared first and
        // outlive it.
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // Walks the document and passes each value to the writer, which appends compact JSON to
        // the buffer.
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void PropertyListDecode_Ours(benchmark::State& state) {
    decodeTyped<Velnora::VLPropertyList>(state, propertyListText());
}
// The unit changes how the time is printed, not how it is measured.
BENCHMARK(PropertyListDecode_Ours)->Unit(benchmark::kMillisecond);

void PropertyListDecode_RefDomParse(benchmark::State& state) { parseDom(state, propertyListText()); }
BENCHMARK(PropertyListDecode_RefDomParse)->Unit(benchmark::kMillisecond);

void EntitiesResponseDecode_Ours(benchmark::State& state) {
    decodeTyped<Velnora::EntitiesResponse>(state, contentReplyText());
}
BENCHMARK(EntitiesResponseDecode_Ours)->Unit(benchmark::kMillisecond);

void EntitiesResponseDecode_RefDomParse(benchmark::State& state) { parseDom(state, contentReplyText()); }
BENCHMARK(EntitiesResponseDecode_RefDomParse)->Unit(benchmark::kMillisecond);

void PropertyListCopy_Ours(benchmark::State& state) {
    copyTyped<Velnora::VLPropertyList>(state, propertyListText());
}
BENCHMARK(PropertyListCopy_Ours)->Unit(benchmark::kMillisecond);

// Counterpart of PropertyListCopy_Ours on the same text; the difference between the two is the
// cost of going through the typed records.
void PropertyListCopy_RefDomParseWrite(benchmark::State& state) {
    parseDomAndWrite(state, propertyListText());
}
BENCHMARK(PropertyListCopy_RefDomParseWrite)->Unit(benchmark::kMillisecond);

void EntitiesResponseCopy_Ours(benchmark::State& state) {
    copyTyped<Velnora::EntitiesResponse>(state, contentReplyText());
}
BENCHMARK(EntitiesResponseCopy_Ours)->Unit(benchmark::kMillisecond);

void EntitiesResponseCopy_RefDomParseWrite(benchmark::State& state) {
    parseDomAndWrite(state, contentReplyText());
}
BENCHMARK(EntitiesResponseCopy_RefDomParseWrite)->Unit(benchmark::kMillisecond);

}  // namespace
