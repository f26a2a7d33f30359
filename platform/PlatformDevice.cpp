/*
 * Answers questions about the device from stored values first and from the machine second. A
 * getter takes the mutex and returns a copy of the stored value, falling back to uname or a
 * constant where none is set. The vendor identifier has a longer path: the override, then the
 * identifier cached for the current sandbox root, then the file in that sandbox, and last a new
 * random UUID written to that file.
 */
#include "platform/PlatformDevice.h"

#include <sys/utsname.h>

#include <algorithm>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "platform/FileBytes.h"
#include "platform/PlatformSandbox.h"

namespace Velnora {

namespace {

using VelnoraCpp::debugLog;
using VelnoraCpp::MutexLock;

constexpr char kVendorIdentifierFile[] = "vendor-identifier";
constexpr char kDefaultManufacturer[] = "Apple";

// A text of blanks alone ends up empty. The lambda takes unsigned char because std::isspace is
// undefined for negative values other than EOF.
std::string trimmed(std::string text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    return text;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    return readFileBytes(path.string());
}

// True for the canonical 8-4-4-4-12 form in upper-case hexadecimal digits.
bool isUuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Nothing, logged, when the system gives no random bytes.
std::optional<std::string> newUuidText() {
    std::string text;
    try {
        text = boost::uuids::to_string(boost::uuids::random_generator()());
    } catch (const std::exception& error) {
        debugLog.e("PlatformDevice: cannot make a vendor identifier: %s", error.what());
        return std::nullopt;
    }
    // Boost writes lower-case digits, which isUuidText refuses: without this step the next run
    // would take the kept file for damaged and replace the identifier.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Keeps `identifier` in `path`: written to a temporary file beside it, then renamed over it, so a reader
// finds the whole identifier or none.
bool keep(const std::filesystem::path& path, const std::string& identifier) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return false;
    const std::filesystem::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << identifier << '\n';
        // Closing flushes the buffer, so a write that fails only then, as on a full disk, still
        // shows in the stream state tested next.
        out.close();
        if (!out) return false;
    }
    std::filesystem::rename(temp, path, error);
    if (error) std::filesystem::remove(temp, error);
    return !error && std::filesystem::exists(path);
}

// The identifier kept in the sandbox `root`, made and kept there when none (or a damaged one) is.
std::optional<std::string> sandboxIdentifier(const std::string& root) {
    const std::filesystem::path path = std::filesystem::path(root) / "Library" / kVendorIdentifierFile;
    if (const auto stored = readWholeFile(path)) {
        // The newline that keep writes would make the text 37 characters long and fail the length
        // test, so it is trimmed first.
        std::string text = trimmed(*stored);
        if (isUuidText(text)) return text;
        debugLog.e("PlatformDevice: %s holds no vendor identifier; making a new one", path.c_str());
    }
    std::optional<std::string> identifier = newUuidText();
    if (identifier && !keep(path, *identifier)) {
        debugLog.e("PlatformDevice: cannot keep the vendor identifier in %s; it lasts this run only",
                   path.c_str());
    }
    // Returned even when it could not be kept; identifierForVendor caches it, so answers agree
    // until the root changes or reset is called.
    return identifier;
}

// The field `field` of the system's uname information up to its first NUL (or its whole length when it
// holds none); the empty text when the system does not tell it.
template <size_t N>
std::string unameField(char (utsname::*field)[N]) {
    utsname names{};
    if (uname(&names) != 0) return std::string();
    const char* text = names.*field;
    return std::string(text, strnlen(text, N));
}

}  // namespace

PlatformDevice& PlatformDevice::current() {
    // The object is never deleted, so code that runs during static destruction at exit can still
    // use it.
    static PlatformDevice* const device = new PlatformDevice();
    return *device;
}

std::optional<std::string> PlatformDevice::identifierForVendor() {
    const std::string root = PlatformSandbox::root();
    // Held during the file work too, so that two first callers cannot each make an identifier and
    // overwrite the other's.
    MutexLock lock(mutex_);
    // The outer optional tells whether an override is set, the inner one what it is: after
    // setIdentifierForVendor(std::nullopt) the answer is nothing, and the sandbox is not read.
    if (vendorIdentifier_) return *vendorIdentifier_;
    // A failed attempt leaves no identifier cached, so the next call tries again; a changed root
    // makes the cached one stale.
    if (!sandboxVendorIdentifier_ || vendorIdentifierRoot_ != root) {
        sandboxVendorIdentifier_ = sandboxIdentifier(root);
        vendorIdentifierRoot_ = root;
    }
    return sandboxVendorIdentifier_;
}

void PlatformDevice::setIdentifierForVendor(std::optional<std::string> identifier) {
    MutexLock lock(mutex_);
    vendorIdentifier_ = std::move(identifier);
}

std::string PlatformDevice::systemVersion() const {
    MutexLock lock(mutex_);
    // An empty override still counts as set and is returned as it is. The default asks uname again
    // on each call.
    return systemVersion_ ? *systemVersion_ : unameField(&utsname::release);
}

void PlatformDevice::setSystemVersion(std::string version) {
    MutexLock lock(mutex_);
    systemVersion_ = std::move(version);
}

std::string PlatformDevice::systemName() const {
    MutexLock lock(mutex_);
    return systemName_ ? *systemName_ : unameField(&utsname::sysname);
}

void PlatformDevice::setSystemName(std::string name) {
    MutexLock lock(mutex_);
    systemName_ = std::move(name);
}

std::string PlatformDevice::model() const {
    MutexLock lock(mutex_);
    return model_;
}

void PlatformDevice::setModel(std::string model) {
    MutexLock lock(mutex_);
    model_ = std::move(model);
}

std::string PlatformDevice::modelNameFromMachine(std::string_view machine) {
    std::string text;
    // Does not stop at the first NUL as unameField does: the bytes 'a', NUL, 'b' give "ab".
    for (const char byte : machine) {
        if (byte != '\0') text += byte;
    }
    return text;
}

std::string PlatformDevice::modelName() const {
    // Computed once per process; the initialisation of a local static is safe from several threads.
    static const std::string machine = [] {
        utsname names{};
        if (uname(&names) != 0) return std::string();
        // The explicit length covers the whole array; a view made from the pointer alone would end
        // at the first NUL.
        return modelNameFromMachine(std::string_view(names.machine, sizeof(names.machine)));
    }();
    MutexLock lock(mutex_);
    return modelName_ ? *modelName_ : machine;
}

void PlatformDevice::setModelName(std::string name) {
    MutexLock lock(mutex_);
    modelName_ = std::move(name);
}

ScreenBounds PlatformDevice::mainScreenBounds() const {
    MutexLock lock(mutex_);
    return mainScreenBounds_;
}

void PlatformDevice::setMainScreenBounds(ScreenBounds bounds) {
    MutexLock lock(mutex_);
    mainScreenBounds_ = bounds;
}

// The copy is made under the lock, so the caller can walk it while another thread replaces the
// list.
std::vector<CellularProvider> PlatformDevice::cellularProviders() const {
    MutexLock lock(mutex_);
    return cellularProviders_;
}

void PlatformDevice::setCellularProviders(std::vector<CellularProvider> providers) {
    MutexLock lock(mutex_);
    cellularProviders_ = std::move(providers);
}

std::string PlatformDevice::manufacturer() const {
    MutexLock lock(mutex_);
    return manufacturer_ ? *manufacturer_ : std::string(kDefaultManufacturer);
}

void PlatformDevice::setManufacturer(std::string manufacturer) {
    MutexLock lock(mutex_);
    manufacturer_ = std::move(manufacturer);
}

std::vector<VelnoraCpp::Common::SensorType> PlatformDevice::missingMotionSensors() const {
    MutexLock lock(mutex_);
    return missingMotionSensors_;
}

void PlatformDevice::setMissingMotionSensors(std::vector<VelnoraCpp::Common::SensorType> sensors) {
    MutexLock lock(mutex_);
    missingMotionSensors_ = std::move(sensors);
}

// Root and cached identifier go together, so the next identifierForVendor reads the sandbox again:
// the same identifier if it was kept there, a new one if not. The machine text cached inside
// modelName is not touched.
void PlatformDevice::reset() {
    MutexLock lock(mutex_);
    missingMotionSensors_.clear();
    vendorIdentifier_.reset();
    vendorIdentifierRoot_.clear();
    sandboxVendorIdentifier_.reset();
    systemVersion_.reset();
    systemName_.reset();
    model_.clear();
    modelName_.reset();
    mainScreenBounds_ = ScreenBounds{};
    cellularProviders_.clear();
    manufacturer_.reset();
}

}  // namespace Velnora
