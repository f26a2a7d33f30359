/*
 * Turns a venue directory on disk into one in-memory value and back. Loading parses the
 * description list first, then walks the sorted top-level entries and fills one record per
 * property or building folder. Problems are collected rather than stopping the walk, and a single
 * new one makes the whole result empty. Writing goes the other way through the same path helpers,
 * but stops at its first failure. Both directions work on whole files held in memory.
 */
#include "sdk/store/VenueDirectory.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// A whole decimal number in `text` that fits an int32 (no sign, no other character).
std::optional<int32_t> strictId(std::string_view text) {
    // INT32_MAX has ten digits, so longer text is refused up front, and ten digits can never
    // overflow the int64 parsed below. The range test is still needed: "2147483648" passes the
    // length test and is refused there.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, because from_chars stops quietly at the
    // first foreign character: "12a" would otherwise read as 12.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// strictId of a name's number, written as the engine writes it (no leading zero), so that two files
// never name one item.
std::optional<int32_t> canonicalId(std::string_view text) {
    const std::optional<int32_t> id = strictId(text);
    // Converting back and comparing catches other spellings of a number: "007" parses to 7, whose
    // text "7" differs, so it is refused, while "0" passes.
    if (!id || std::to_string(*id) != text) return std::nullopt;
    return id;
}

// Reads the file into `out` at its size, so that a map-data item of tens of megabytes is held once while
// it is read (a string stream grows by doubling and copies its buffer once more at the end). A file that
// grows while it is read is read to its end all the same.
bool readFile(const fs::path& path, std::string& out) {
    // Opening at the end makes tellg give the size, and the seek then returns to the start for the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), size);
    // A short read sets only the end and fail bits, so a file that shrank meanwhile is no error
    // here; gcount then trims the string to what was really read.
    if (in.bad()) return false;
    out.resize(static_cast<size_t>(in.gcount()));
    // For an empty file the size and gcount are both 0, and peek finds the end at once, so the
    // result is an empty string and success.
    if (in.gcount() == size && in.peek() != std::ifstream::traits_type::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        out += rest.str();
    }
    return !in.bad();
}

bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    // The temporary lies in the target's own folder, so the rename stays within one directory, and
    // it replaces a target that already exists.
    fs::rename(temporary, path, ec);
    if (ec) {
        error = path.string() + ": cannot be written (" + ec.message() + ")";
        return false;
    }
    return true;
}

// One property-<id> or building-<id> directory; every problem found is added to `problems`.
void loadMapData(const fs::path& directory, StoredMapData& data, std::vector<std::string>& problems) {
    std::string versionText;
    const fs::path versionPath = directory / "version";
    if (!readFile(versionPath, versionText)) {
        problems.push_back(versionPath.string() + ": missing or unreadable");
    } else {
        // Trailing white space is dropped because writeVenueDirectory ends the number with a
        // newline: "12\n" gives 12. Leading white space stays and makes the text invalid.
        while (!versionText.empty() && std::isspace(static_cast<unsigned char>(versionText.back())))
            versionText.pop_back();
        const std::optional<int32_t> version = strictId(versionText);
        if (version) {
            data.version = *version;
        } else {
            problems.push_back(versionPath.string() + ":1: not a decimal version number");
        }
    }
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
        entries.push_back(entry.path());
    if (ec) {
        problems.push_back(directory.string() + ": cannot be listed (" + ec.message() + ")");
        return;
    }
    // Directory iteration has no specified order; sorting makes the problems come out in the same
    // order on each run.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (name == "version") continue;
        // "120.pb" gives code 120. A bare ".pb" has no number and "0120.pb" is not canonical, so
        // both are reported, as is a directory named like an item.
        const std::optional<int32_t> code =
            name.size() > 3 && name.ends_with(".pb")
                ? canonicalId(std::string_view(name).substr(0, name.size() - 3))
                : std::nullopt;
        if (!code || !fs::is_regular_file(path, ec)) {
            problems.push_back(path.string() + ": not a <data-type code>.pb file");
            continue;
        }
        std::string bytes;
        if (!readFile(path, bytes)) {
            problems.push_back(path.string() + ": unreadable");
            continue;
        }
        // Canonical names give each code one file, so this never overwrites an item read earlier
        // from the same folder.
        data.items[*code] = std::move(bytes);
    }
}

// Stops at the first fault, unlike the folder walk. Elements appended before it stay in `out`,
// which does no harm as the caller drops everything once an error is reported.
bool loadDescriptions(const fs::path& path, std::vector<std::string>& out, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = path.string() + ": missing or unreadable";
        return false;
    }
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        // The line of the error, counted in the text up to its offset.
        const size_t offset = std::min(document.GetErrorOffset(), text.size());
        const auto line =
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        error = path.string() + ":" + std::to_string(line) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    if (!document.IsArray()) {
        error = path.string() + ":1: expected a JSON array of property descriptions";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        if (!document[i].IsObject()) {
            error = path.string() + ": element " + std::to_string(i) + " is not an object";
            return false;
        }
        // Each element is serialized again, so the stored text is compact JSON and not the file's
        // own spacing.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document[i].Accept(writer);
        out.emplace_back(buffer.GetString(), buffer.GetSize());
    }
    return true;
}

}  // namespace

std::string venuePropertyFolder(const std::string& directory, int32_t propertyId) {
    return (fs::path(directory) / ("property-" + std::to_string(propertyId))).string();
}

std::string venueBuildingFolder(const std::string& directory, int32_t buildingId) {
    return (fs::path(directory) / ("building-" + std::to_string(buildingId))).string();
}

std::string venueItemFile(const std::string& folder, int32_t code) {
    return (fs::path(folder) / (std::to_string(code) + ".pb")).string();
}

std::optional<int32_t> descriptionPropertyId(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    // The member must be known to exist before it is indexed, since RapidJSON asserts on a missing
    // one. IsInt demands a 32-bit integer: "12" in quotes, 12.5 and 3000000000 all give nothing.
    if (!document.HasMember("propertyId") || !document["propertyId"].IsInt()) return std::nullopt;
    return document["propertyId"].GetInt();
}

std::optional<VenueContents> loadVenueDirectory(const std::string& directory,
                                                std::vector<std::string>& problems) {
    const fs::path root(directory);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems.push_back(directory + ": not a directory");
        return std::nullopt;
    }
    // The caller's list may already hold messages, so success is judged by growth from this size
    // and not by emptiness.
    const size_t before = problems.size();
    VenueContents contents;
    std::string error;
    // A bad description list does not end the load; the folders are still examined so that one
    // call reports their problems too.
    if (!loadDescriptions(root / "properties.json", contents.descriptions, error)) problems.push_back(error);
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) entries.push_back(entry.path());
    if (ec) {
        problems.push_back(directory + ": cannot be listed (" + ec.message() + ")");
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        if (name == "properties.json") continue;
        std::map<int32_t, StoredMapData>* target = nullptr;
        std::optional<int32_t> id;
        if (name.starts_with("property-")) {
            target = &contents.properties;
            // Both prefixes are nine characters long, so the same offset serves both:
            // "property-12" leaves "12".
            id = canonicalId(std::string_view(name).substr(9));
        } else if (name.starts_with("building-")) {
            target = &contents.buildings;
            id = canonicalId(std::string_view(name).substr(9));
        }
        // An entry with neither prefix leaves `target` null, and this test must come before the
        // dereferences below.
        if (target == nullptr || !id || !fs::is_directory(path, ec)) {
            problems.push_back(path.string() + ": not properties.json, property-<id>/ or building-<id>/");
            continue;
        }
        // Indexing creates the record, which is filled in place. It remains even when its folder
        // has problems, but then the final size check discards the contents.
        loadMapData(path, (*target)[*id], problems);
    }
    if (problems.size() != before) return std::nullopt;
    return contents;
}

bool writeVenueDirectory(const std::string& directory, const VenueContents& contents, std::string& error) {
    const fs::path root(directory);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        error = directory + ": cannot be created (" + ec.message() + ")";
        return false;
    }
    std::string list = "[";
    // The texts are joined without being parsed, so each must already be a JSON object for the
    // result to load again. No descriptions at all gives "[", a newline and "]", a valid empty
    // array.
    for (size_t i = 0; i < contents.descriptions.size(); ++i)
        list += (i == 0 ? "\n" : ",\n") + contents.descriptions[i];
    list += "\n]\n";
    if (!writeFile(root / "properties.json", list, error)) return false;
    // One routine serves both maps, with the folder function telling them apart. It reports
    // through the captured `error`, and files written before a failure stay on disk.
    const auto writeAll = [&](std::string (*folderOf)(const std::string&, int32_t),
                              const std::map<int32_t, StoredMapData>& all) {
        for (const auto& [id, data] : all) {
            const fs::path folder = folderOf(directory, id);
            fs::create_directories(folder, ec);
            if (ec) {
                error = folder.string() + ": cannot be created (" + ec.message() + ")";
                return false;
            }
            if (!writeFile(folder / "version", std::to_string(data.version) + "\n", error)) return false;
            for (const auto& [code, bytes] : data.items) {
                if (!writeFile(venueItemFile(folder.string(), code), bytes, error)) return false;
            }
        }
        return true;
    };
    // Buildings are written only once all properties have succeeded.
    return writeAll(venuePropertyFolder, contents.properties) &&
           writeAll(venueBuildingFolder, contents.buildings);
}

}  // namespace Velnora
