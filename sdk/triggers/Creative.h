#pragma once

// One piece of marketing content of a campaign: texts per language, two buttons, images and an icon.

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
#include "sdk/triggers/CodingKeyTexts.h"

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
    static std::string_view stringValue(CodingKeys key) { return kKeys[key]; }
    /// The key whose text is exactly `text`; nothing otherwise.
    static std::optional<CodingKeys> codingKey(std::string_view text) { return kKeys.key(text); }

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
        return std::tuple{
            jsonField(kKeys[CodingKeys::id], &Creative::id_),
            jsonField(kKeys[CodingKeys::headline], &Creative::headline_),
            jsonField(kKeys[CodingKeys::title], &Creative::title_),
            jsonField(kKeys[CodingKeys::body], &Creative::body_),
            jsonField(kKeys[CodingKeys::negativeButtonAction], &Creative::negativeButtonAction_),
            jsonField(kKeys[CodingKeys::positiveButtonAction], &Creative::positiveButtonAction_),
            jsonField(kKeys[CodingKeys::images], &Creative::images_),
            jsonField(kKeys[CodingKeys::icon], &Creative::icon_),
            jsonField(kKeys[CodingKeys::doesLike], &Creative::doesLike_)};
    }
    bool operator==(const Creative&) const = default;

  private:
    static constexpr CodingKeyTexts<CodingKeys, 9> kKeys{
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
