#pragma once

// One piece of marketing content of a campaign: texts per language, two buttons, images and an icon.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "sdk/models/ImageInfo.h"
#include "sdk/models/JsonField.h"
#include "sdk/triggers/CallToAction.h"

namespace Velnora {

/// Held by campaigns through shared pointers, so every copy of a campaign sees the same creative. Only
/// `doesLike` changes after decoding; it has no lock, so a host that touches it from several threads
/// serialises those accesses. Decoded from JSON only (the default object is what the decoder fills).
class Creative {
  public:
    using Texts = std::map<std::string, std::string>;
    using Images = std::map<std::string, std::vector<ImageInfo>>;
    using Icon = std::map<std::string, ImageInfo>;

    /// The creative's JSON keys, in decoding order. Texts are matched exactly; no integer form.
    enum class CodingKeys {
        id,
        headline,
        title,
        body,
        negativeButtonAction,
        positiveButtonAction,
        images,
        icon,
        doesLike
    };
    /// The key's text: its name, "_id" for `id`.
    static std::string_view stringValue(CodingKeys key) { return kKeyTexts[static_cast<std::size_t>(key)]; }
    /// The key whose text is exactly `text`; nothing otherwise.
    static std::optional<CodingKeys> codingKey(std::string_view text) {
        return codingKeyNamed<CodingKeys>(text, kKeyTexts);
    }

    const Texts& headline() const { return headline_; }
    const Texts& title() const { return title_; }
    const Texts& body() const { return body_; }
    const CallToAction& negativeButtonAction() const { return negativeButtonAction_; }
    const CallToAction& positiveButtonAction() const { return positiveButtonAction_; }
    const std::string& id() const { return id_; }
    const Images& images() const { return images_; }
    const std::optional<Icon>& icon() const { return icon_; }
    std::optional<int64_t> doesLike() const { return doesLike_; }
    void setDoesLike(std::optional<int64_t> doesLike) { doesLike_ = doesLike; }

    /// The JSON keys in decoding and encoding order, "_id" first.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField(kKeyTexts[0].data(), &Creative::id_),
                          jsonField(kKeyTexts[1].data(), &Creative::headline_),
                          jsonField(kKeyTexts[2].data(), &Creative::title_),
                          jsonField(kKeyTexts[3].data(), &Creative::body_),
                          jsonField(kKeyTexts[4].data(), &Creative::negativeButtonAction_),
                          jsonField(kKeyTexts[5].data(), &Creative::positiveButtonAction_),
                          jsonField(kKeyTexts[6].data(), &Creative::images_),
                          jsonField(kKeyTexts[7].data(), &Creative::icon_),
                          jsonField(kKeyTexts[8].data(), &Creative::doesLike_)};
    }
    bool operator==(const Creative&) const = default;

  private:
    static constexpr std::array<std::string_view, 9> kKeyTexts{
        "_id",    "headline", "title",   "body", "negativeButtonAction", "positiveButtonAction",
        "images", "icon",     "doesLike"};

    Texts headline_;
    Texts title_;
    Texts body_;
    CallToAction negativeButtonAction_;
    CallToAction positiveButtonAction_;
    std::string id_;
    Images images_;
    std::optional<Icon> icon_;
    std::optional<int64_t> doesLike_;
};

}  // namespace Velnora
