/*
 * Keeps the process-wide sandbox root and joins folder names to it at each call, so a path
 * obtained before setRoot() still names the old root.
 */
#include "platform/PlatformSandbox.h"

#include <atomic>
#include <filesystem>
#include <utility>

#include "engine/utils/tools/ThreadSafe.h"

namespace Velnora {

namespace {

constexpr char kDefaultRoot[] = ".";

// Kept apart from the root's text, so that setting "." explicitly still counts as stated.
std::atomic<bool> rootStated{false};

VelnoraCpp::ThreadSafe<std::string>& sandboxRoot() {
    static auto* const root = new VelnoraCpp::ThreadSafe<std::string>(kDefaultRoot);
    return *root;
}

std::string below(const char* folder) {
    return (std::filesystem::path(PlatformSandbox::root()) / folder).string();
}

}  // namespace

void PlatformSandbox::setRoot(std::string root) {
    sandboxRoot().set(std::move(root));
    // Raised after the root is stored, so isRootStated() does not announce a root still to come.
    rootStated.store(true);
}

bool PlatformSandbox::isRootStated() { return rootStated.load(); }

std::string PlatformSandbox::root() { return sandboxRoot().get(); }

std::string PlatformSandbox::libraryDirectory() { return below("Library"); }

std::string PlatformSandbox::documentsDirectory() { return below("Documents"); }

void PlatformSandbox::reset() {
    sandboxRoot().set(kDefaultRoot);
    rootStated.store(false);
}

}  // namespace Velnora
