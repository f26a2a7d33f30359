#include "sdk/files/ImageViewExtension.h"

#include <utility>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/files/ImageCache.h"
#include "sdk/files/ImageFetcher.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/network/VLNetworkUtils.h"

namespace Velnora {

namespace {

// On the main queue: shows `image`, stops the indicator and calls the completion.
void show(const std::shared_ptr<PlatformImageView>& view, std::shared_ptr<const PlatformImage> image,
          std::shared_ptr<PlatformActivityIndicator> loadingView, ImageViewExtension::Completion completion) {
    ImageViewExtension::performInMain(view,
                                      [view, image = std::move(image), loadingView = std::move(loadingView),
                                       completion = std::move(completion)] {
                                          view->setImage(image);
                                          if (loadingView) loadingView->stopAnimating();
                                          if (completion) completion();
                                      });
}

}  // namespace

void ImageViewExtension::performInMain(const std::shared_ptr<PlatformImageView>& view,
                                       std::function<void()> closure) {
    DispatchQueue::main().async([view, closure = std::move(closure)] { closure(); });
}

void ImageViewExtension::revertToDefault(const std::shared_ptr<PlatformImageView>& view,
                                         std::shared_ptr<const PlatformImage> defaultImage,
                                         std::shared_ptr<PlatformActivityIndicator> loadingView,
                                         Completion completion) {
    show(view, std::move(defaultImage), std::move(loadingView), std::move(completion));
}

void ImageViewExtension::loadFromUrl(const std::shared_ptr<PlatformImageView>& view,
                                     const std::optional<std::string>& baseAddress,
                                     const std::optional<std::string>& imageId,
                                     std::shared_ptr<const PlatformImage> defaultImage,
                                     std::shared_ptr<PlatformActivityIndicator> loadingView,
                                     Completion completion) {
    if (!baseAddress || !imageId || imageId->empty() || baseAddress->rfind("http", 0) != 0) {
        revertToDefault(view, std::move(defaultImage), std::move(loadingView), std::move(completion));
        return;
    }
    const std::string address = *baseAddress + *imageId;
    if (!VLNetworkUtils::isValidURL(address)) {
        revertToDefault(view, std::move(defaultImage), std::move(loadingView), std::move(completion));
        return;
    }
    if (auto stored = VLImageFileManager().getImage(*imageId, false)) {
        show(view, std::move(stored), std::move(loadingView), std::move(completion));
        return;
    }
    if (const ImageCache::Bytes cached = ImageCache::shared().object(address)) {
        show(view, PlatformImage::decode(*cached), std::move(loadingView), std::move(completion));
        return;
    }
    performInMain(view, [view, loadingView] {
        view->setImage(nullptr);
        if (loadingView) loadingView->startAnimating();
    });
    VLNetworkUtils::getData(
        address, [view, address, id = *imageId, defaultImage = std::move(defaultImage),
                  loadingView = std::move(loadingView), completion = std::move(completion)](
                     std::optional<std::vector<uint8_t>> data, std::optional<HTTPURLResponse> response,
                     std::optional<NetworkError> error) mutable {
            if (!response || !data || error || response->statusCode != 200) {
                revertToDefault(view, std::move(defaultImage), std::move(loadingView), std::move(completion));
                return;
            }
            ImageFetcher::keep(*data, id, address);
            auto image = PlatformImage::decode(*data);
            performInMain(view, [view, id, image = std::move(image), loadingView = std::move(loadingView),
                                 completion = std::move(completion)] {
                const std::optional<std::string> shownId = view->accessibilityIdentifier();
                if (!shownId || shownId->empty() || *shownId == id) {
                    view->setImage(image);
                    if (loadingView) loadingView->stopAnimating();
                }
                if (completion) completion();
            });
        });
}

}  // namespace Velnora
