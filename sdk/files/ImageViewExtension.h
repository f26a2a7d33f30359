#pragma once

// What the SDK adds to the platform's image view: filling it from a content image address, with the
// image store and the memory cache in front of a download and a default picture behind it. Every change
// to a view or an indicator, and every completion, runs on the main queue, also when the caller is
// already on it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/PlatformImageView.h"

namespace Velnora {

class ImageViewExtension {
  public:
    ImageViewExtension() = delete;

    using Completion = std::function<void()>;

    // Posts `closure` to the main queue; the closure keeps the view alive until it has run.
    static void performInMain(const std::shared_ptr<PlatformImageView>& view, std::function<void()> closure);

    // On the main queue: shows `defaultImage` (or no image), stops `loadingView`, then calls `completion`.
    static void revertToDefault(const std::shared_ptr<PlatformImageView>& view,
                                std::shared_ptr<const PlatformImage> defaultImage,
                                std::shared_ptr<PlatformActivityIndicator> loadingView,
                                Completion completion);

    // Shows the image `imageId` of the content server at `baseAddress` (the two joined as they are, with
    // no separator added): the stored image of that identifier when the image store has it, else the
    // bytes the memory cache keeps for the address, else a download (the view is cleared and the
    // indicator runs meanwhile). The address must begin with "http" (as written, in lower case). A
    // download shows only with status 200, and only while the view's accessibility identifier is unset,
    // empty or `imageId`; the image store keeps it (the memory cache when the store cannot). Every failure
    // shows the default image. `completion` runs exactly once, on the main queue.
    static void loadFromUrl(const std::shared_ptr<PlatformImageView>& view,
                            const std::optional<std::string>& baseAddress,
                            const std::optional<std::string>& imageId,
                            std::shared_ptr<const PlatformImage> defaultImage,
                            std::shared_ptr<PlatformActivityIndicator> loadingView, Completion completion);
};

}  // namespace Velnora
