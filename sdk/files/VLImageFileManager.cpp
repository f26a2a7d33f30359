#include "sdk/files/VLImageFileManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/ImageCache.h"
#include "sdk/utility/VLImageUtils.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLStringsUtils.h"

namespace Velnora {

namespace {

namespace fs = std::filesystem;

// The image folder, created when missing; empty (with the error line) when it cannot be formed.
std::string formedImagesDirectory(const char* function) {
    const std::string folder = VLImageFileManager::imagesDirectory();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        VLPrint::p(VLPrint::Level::error, __FILE__, function, __LINE__, "Can not get image root url.");
        return {};
    }
    return folder;
}

}  // namespace

std::string VLImageFileManager::imagesDirectory() {
    return (fs::path(PlatformSandbox::documentsDirectory()) / "images").string();
}

bool VLImageFileManager::isSafeImageName(const std::string& name) {
    return VLStringsUtils::isPlainFileName(name);
}

std::shared_ptr<const PlatformImage> VLImageFileManager::getImage(const std::string& stringId) const {
    if (!isSafeImageName(stringId)) return nullptr;
    if (const ImageCache::Bytes cached = ImageCache::shared().object(stringId)) {
        return PlatformImage::decode(*cached);
    }
    const std::string folder = formedImagesDirectory("getImage(stringId:checkMap:)");
    if (folder.empty()) return nullptr;
    std::ifstream in(fs::path(folder) / stringId, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    auto image = PlatformImage::decode(*bytes);
    if (image) ImageCache::shared().setObject(std::move(bytes), stringId);
    return image;
}

bool VLImageFileManager::storeImage(const std::vector<uint8_t>& data, const std::string& imageName) const {
    if (!isSafeImageName(imageName)) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "storeImage(data:imageName:)", __LINE__,
                   "not an image name: %s", imageName.c_str());
        return false;
    }
    const std::string folder = formedImagesDirectory("storeImage(data:imageName:)");
    if (folder.empty()) return false;
    const std::string path = (fs::path(folder) / imageName).string();
    if (!AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                           "VLImageFileManager")) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "storeImage(data:imageName:)", __LINE__,
                   "cannot write the image %s", imageName.c_str());
        return false;
    }
    // The cache may hold the bytes of an older file of the same name.
    ImageCache::shared().removeObject(imageName);
    return true;
}

std::shared_ptr<const PlatformImage> VLImageFileManager::getImageWithSize(const std::string& stringId,
                                                                          double width, double height) const {
    const auto image = getImage(stringId);
    return image ? VLImageUtils::maskImageAndDecompress(image, width, height) : nullptr;
}

}  // namespace Velnora
