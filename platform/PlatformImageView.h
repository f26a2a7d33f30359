#pragma once

// The platform's image view and activity indicator, as far as the SDK's image helpers use them: a view
// shows an image (or none) and carries an accessibility identifier; an indicator is animating or not.
// The SDK changes them on the main queue only; reads may come from any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/PlatformImage.h"

namespace Velnora {

class PlatformImageView {
  public:
    std::shared_ptr<const PlatformImage> image() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return image_;
    }
    void setImage(std::shared_ptr<const PlatformImage> image) {
        std::lock_guard<std::mutex> lock(mutex_);
        image_ = std::move(image);
    }
    std::optional<std::string> accessibilityIdentifier() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return accessibilityIdentifier_;
    }
    void setAccessibilityIdentifier(std::optional<std::string> identifier) {
        std::lock_guard<std::mutex> lock(mutex_);
        accessibilityIdentifier_ = std::move(identifier);
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const PlatformImage> image_;
    std::optional<std::string> accessibilityIdentifier_;
};

class PlatformActivityIndicator {
  public:
    bool isAnimating() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return animating_;
    }
    void startAnimating() {
        std::lock_guard<std::mutex> lock(mutex_);
        animating_ = true;
    }
    void stopAnimating() {
        std::lock_guard<std::mutex> lock(mutex_);
        animating_ = false;
    }

  private:
    mutable std::mutex mutex_;
    bool animating_ = false;
};

}  // namespace Velnora
