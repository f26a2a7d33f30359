#pragma once

// One button of a creative: its label per language, an action name and a web address.

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// An immutable value; all three fields optional, so {} is a button with nothing set. The address is
/// carried unchecked: whoever opens it validates it.
class CallToAction {
  public:
    using Texts = std::map<std::string, std::string>;

    CallToAction() = default;
    CallToAction(std::optional<Texts> text, std::optional<std::string> action,
                 std::optional<std::string> websiteUrl)
        : text_(std::move(text)), action_(std::move(action)), websiteUrl_(std::move(websiteUrl)) {}

    const std::optional<Texts>& text() const { return text_; }
    const std::optional<std::string>& action() const { return action_; }
    const std::optional<std::string>& websiteUrl() const { return websiteUrl_; }

    /// The label stored under exactly `languageCode` (case-sensitive), or "" when there is none; never
    /// falls back to another language.
    std::string textLanguage(const std::string& languageCode) const;

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("text", &CallToAction::text_),
                          jsonField("action", &CallToAction::action_),
                          jsonField("websiteUrl", &CallToAction::websiteUrl_)};
    }
    bool operator==(const CallToAction&) const = default;

  private:
    std::optional<Texts> text_;
    std::optional<std::string> action_;
    std::optional<std::string> websiteUrl_;
};

}  // namespace Velnora
