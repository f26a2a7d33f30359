/*
 * Looks up texts, images and resource paths in one directory, reading the files anew on each call.
 * Both the main and the framework bundle are made through `bundleWithPath`, which yields null
 * unless the path is a directory at that moment. Texts come from JSON files through one shared
 * helper, whose result tells the callers whether to log or just fall back. The framework path is
 * the only state shared between threads here, and it has its own mutex.
 */
#include "platform/PlatformBundle.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/FileBytes.h"
#include "platform/PlatformResources.h"

namespace Velnora {

namespace {

namespace fs = std::filesystem;

struct FrameworkState {
    VelnoraCpp::Mutex mutex;
    // Unset until `setFrameworkBundlePath` runs.
    std::optional<std::string> path VL_GUARDED_BY(mutex);
};

// Never deleted, so the mutex stays usable for code that runs while the process's static objects
// are destroyed.
FrameworkState& framework() {
    static FrameworkState* const state = new FrameworkState();
    return *state;
}

// Keeps a name from leading out of the directory it is appended to: "../logo" fails on its slash
// and ".." by itself, while "a..b" passes.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

enum class JsonText { found, missing, notText, unreadable };

// The text under `key` of the JSON object in `file`: missing when there is no such file or key; notText
// when the key holds another kind of value; unreadable when the file is not a JSON object.
JsonText textOfJsonFile(const fs::path& file, const std::string& key, std::string& text) {
    const std::optional<std::string> read = readFileBytes(file.string());
    if (!read) return JsonText::missing;
    const std::string& bytes = *read;
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
    if (document.HasParseError() || !document.IsObject()) return JsonText::unreadable;
    // Looked up by name: comparing RapidJSON's iterators is ambiguous in C++20.
    const rapidjson::Value member(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    // Must come before `document[member]`, which RapidJSON only allows for a member that exists.
    if (!document.HasMember(member)) return JsonText::missing;
    if (!document[member].IsString()) return JsonText::notText;
    // The explicit length keeps a text whole when it contains a NUL character.
    text.assign(document[member].GetString(), document[member].GetStringLength());
    return JsonText::found;
}

}  // namespace

std::shared_ptr<const PlatformBundle> PlatformBundle::mainBundle() {
    return bundleWithPath(PlatformResources::resourceDirectory());
}

std::optional<std::string> PlatformBundle::infoString(const std::string& key) const {
    std::string text;
    const JsonText result = textOfJsonFile(fs::path(path_) / "Info.json", key, text);
    // A missing key or a value that is not a string gives nothing without a log line.
    if (result == JsonText::unreadable) {
        VelnoraCpp::debugLog.e("PlatformBundle: the information dictionary of %s is not a JSON object",
                               path_.c_str());
    }
    if (result == JsonText::found) return text;
    return std::nullopt;
}

std::shared_ptr<const PlatformImage> PlatformBundle::imageNamed(const std::string& name) const {
    if (!isPlainName(name)) return nullptr;
    // The first file that can be read decides: with both "logo.png" and "logo.jpg" there, the
    // result is that of decoding the PNG, even when it fails.
    for (const char* type : {".png", ".jpg"}) {
        const std::optional<std::vector<uint8_t>> bytes =
            readFileData((fs::path(path_) / (name + type)).string());
        if (!bytes) continue;
        return PlatformImage::decode(*bytes);
    }
    return nullptr;
}

std::shared_ptr<const PlatformBundle> PlatformBundle::bundleWithPath(const std::string& path) {
    std::error_code error;
    // With `error` passed, a failing check returns false instead of throwing, and so ends in null
    // too.
    if (path.empty() || !fs::is_directory(path, error)) return nullptr;
    return std::shared_ptr<const PlatformBundle>(new PlatformBundle(path));
}

std::shared_ptr<const PlatformBundle> PlatformBundle::frameworkBundle() {
    std::optional<std::string> path;
    {
        FrameworkState& state = framework();
        VelnoraCpp::MutexLock lock(state.mutex);
        path = state.path;
    }
    // The directory is checked after the lock is released, on the copy. The resource directory
    // stands in only for an unset path; one set to empty or to no directory gives null.
    return bundleWithPath(path.value_or(PlatformResources::resourceDirectory()));
}

void PlatformBundle::setFrameworkBundlePath(std::string path) {
    FrameworkState& state = framework();
    VelnoraCpp::MutexLock lock(state.mutex);
    state.path = std::move(path);
}

std::optional<std::string> PlatformBundle::pathForResource(const std::optional<std::string>& name,
                                                           const std::string& type) const {
    std::error_code error;
    if (name) {
        if (!isPlainName(*name)) return std::nullopt;
        const fs::path path = fs::path(path_) / (*name + "." + type);
        if (!fs::exists(path, error)) return std::nullopt;
        return path.string();
    }
    std::vector<std::string> names;
    // An error ends the loop without throwing, and the names gathered until then still count.
    for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        // `extension` starts at the last dot, so "a.tar.gz" matches the type "gz" but not
        // "tar.gz".
        if (it->path().extension() == "." + type) names.push_back(it->path().filename().string());
    }
    if (names.empty()) return std::nullopt;
    // Directory order is unspecified, so the smallest name is taken to make the choice repeatable.
    // Names compare as plain strings: "10.png" wins over "9.png".
    return (fs::path(path_) / *std::min_element(names.begin(), names.end())).string();
}

std::string PlatformBundle::localizedString(const std::string& key, const std::string& value,
                                            const std::string& table) const {
    const std::string fallback = value.empty() ? key : value;
    const std::string name = table.empty() ? "Localizable" : table;
    if (!isPlainName(name)) return fallback;
    std::string text;
    const JsonText result = textOfJsonFile(fs::path(path_) / (name + ".json"), key, text);
    if (result == JsonText::unreadable) {
        VelnoraCpp::debugLog.e("PlatformBundle: the table %s of %s is not a JSON object", name.c_str(),
                               path_.c_str());
    }
    // A translation that is present but empty is returned as it is; the fallback covers the other
    // outcomes.
    return result == JsonText::found ? text : fallback;
}

}  // namespace Velnora
