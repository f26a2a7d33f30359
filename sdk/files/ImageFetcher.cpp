#include "sdk/files/ImageFetcher.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/DispatchQueue.h"
#include "sdk/files/ImageCache.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/network/VLNetworkUtils.h"

namespace Velnora {

std::shared_ptr<const PlatformImage> ImageFetcher::saved(const std::string& identifier) {
    return VLImageFileManager().getImage(identifier, false);
}

std::shared_ptr<const PlatformImage> ImageFetcher::fetched(const std::string& key) {
    const ImageCache::Bytes bytes = ImageCache::shared().object(key);
    if (!bytes) return nullptr;
    return PlatformImage::decode(*bytes);
}

void ImageFetcher::keep(const std::vector<uint8_t>& bytes, const std::string& identifier,
                        const std::string& cacheKey) {
    if (VLImageFileManager().storeImage(bytes, identifier)) return;
    ImageCache::shared().setObject(std::make_shared<const std::vector<uint8_t>>(bytes), cacheKey);
}

std::string ImageFetcher::hostEncoded(const std::string& text) {
    static constexpr std::string_view kKept = "!$&'()*+,-.:;=[]_~";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || kKept.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        }
    }
    return encoded;
}

void ImageFetcher::fetchAsync(const std::string& baseUrl, const std::string& identifier,
                              Completion completion) {
    if (!completion) completion = [](std::shared_ptr<const PlatformImage>, const std::string&) {};
    if (auto image = saved(identifier)) {
        completion(std::move(image), identifier);
        return;
    }
    const std::string cacheKey = baseUrl + identifier;
    if (auto image = fetched(cacheKey)) {
        completion(std::move(image), identifier);
        return;
    }
    if (identifier.empty() || baseUrl.rfind("http", 0) != 0) {
        DispatchQueue::main().async(
            [completion = std::move(completion), identifier] { completion(nullptr, identifier); });
        return;
    }
    const std::string address = baseUrl + hostEncoded(identifier);
    if (!VLNetworkUtils::isValidURL(address)) {
        completion(nullptr, identifier);
        return;
    }
    VLNetworkUtils::getData(
        address, [identifier, cacheKey, completion = std::move(completion)](
                     std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                     std::optional<NetworkError> error) mutable {
            const bool success =
                !error && data && response && response->statusCode >= 200 && response->statusCode <= 299;
            if (!success) {
                DispatchQueue::main().async(
                    [completion = std::move(completion), identifier] { completion(nullptr, identifier); });
                return;
            }
            keep(*data, identifier, cacheKey);
            DispatchQueue::main().async(
                [completion = std::move(completion), identifier, body = std::move(*data)] {
                    completion(PlatformImage::decode(body), identifier);
                });
        });
}

}  // namespace Velnora
