/*
 * Decides whether a campaign is live, matches its home entities against recents, names and
 * categories, and converts the whole to and from JSON. The overloads without an instant or a
 * lookup supply the engine clock or the content store, then hand over to the overloads that do the
 * work. Decoding puts each creative behind a shared pointer, so encoding and comparison walk that
 * list themselves and treat the other members as plain values.
 */
#include "sdk/triggers/campaigns/Campaign.h"

#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {
namespace {

// The length is passed along because a view need not end in a NUL. Bytes that are not valid UTF-8
// become U+FFFD instead of raising an error.
icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Whether `text`, upper-cased without regard to the device's locale, is `upper`.
bool equalsUpperCased(std::string_view text, const char* upper) {
    icu::UnicodeString value = unicode(text);
    // The root locale keeps the result the same on every device: under Turkish rules the "i" of
    // "immediate" would become a dotted capital and no longer match. Only `text` is converted, so
    // `upper` must already be upper-case ASCII.
    value.toUpper(icu::Locale::getRoot());
    return value == icu::UnicodeString(upper, -1, US_INV);
}

// Whether `haystack` contains `needle`, compared after case folding.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    icu::UnicodeString folded = unicode(haystack);
    icu::UnicodeString part = unicode(needle);
    // Folding can change the length ("ß" becomes "ss", so "STRASSE" contains "straße"). The
    // position found is therefore no index into the original text, and only its sign is used.
    folded.foldCase();
    part.foldCase();
    return folded.indexOf(part) >= 0;
}

}  // namespace

CampaignContentLookup CampaignContentLookup::contentStore() {
    CampaignContentLookup lookup;
    lookup.inRecents = [](int64_t propertyId, int64_t buildingId, const std::string& name, bool forSearch) {
        return CMSManager::inRecents(propertyId, buildingId, name, forSearch);
    };
    lookup.inCategory = [](int64_t propertyId, int64_t buildingId, int64_t entityId,
                           const std::string& categoryName) {
        // The store answers on the calling thread before returning; a later answer would not be seen.
        bool found = false;
        CMSManager::fetchForCategory(propertyId, buildingId, {entityId}, categoryName,
                                     [&found](std::optional<std::vector<CMSSearchResultInfo>> hits) {
                                         // No answer and an empty list both count as not stored.
                                         found = hits && !hits->empty();
                                     });
        return found;
    };
    return lookup;
}

Campaign::Campaign(std::string id, Creatives creatives, std::optional<std::vector<HomeEntity>> homeEntities,
                   std::optional<std::vector<Trigger>> triggers, std::string status, std::string createdAt,
                   std::string updatedAt, Schedule schedule, std::string activationDate)
    : id_(std::move(id)),
      creatives_(std::move(creatives)),
      homeEntities_(std::move(homeEntities)),
      triggers_(std::move(triggers)),
      status_(std::move(status)),
      createdAt_(std::move(createdAt)),
      updatedAt_(std::move(updatedAt)),
      schedule_(std::move(schedule)),
      activationDate_(std::move(activationDate)) {}

bool Campaign::isActive() const { return isActive(VelnoraCpp::TimeHelper::unixTime_ms()); }

// Status gates everything, and an "IMMEDIATE" schedule then ignores its dates. Otherwise a bound
// counts only when its text parses, so without a readable start or end the status alone decides.
// With an end at 1000, an instant of 1000.7 is cut to 1000 and is still live.
bool Campaign::isActive(double nowMs) const {
    bool active = equalsUpperCased(status_, "ACTIVE");
    if (equalsUpperCased(schedule_.activation(), "IMMEDIATE")) return active;
    // A value that is not finite has no cut form and is used as it is; NaN fails both comparisons,
    // so one parsed bound is enough to make the campaign not live.
    const auto current = [nowMs] { return Schedule::currentDate(nowMs).value_or(nowMs); };
    if (active) {
        if (const auto start = schedule_.startDate()) active = *start <= current();
    }
    if (active) {
        if (const auto end = schedule_.endDate()) active = *end >= current();
    }
    return active;
}

bool Campaign::inRecents(bool forSearch) const {
    return inRecents(forSearch, CampaignContentLookup::contentStore());
}

bool Campaign::inRecents(bool forSearch, const CampaignContentLookup& lookup) const {
    // Calling an empty `std::function` throws, so a lookup without this function answers false
    // instead.
    if (!homeEntities_ || !lookup.inRecents) return false;
    for (const HomeEntity& entity : *homeEntities_) {
        if (!entity.propertyId || !entity.buildingId || !entity.name || entity.name->empty()) continue;
        if (lookup.inRecents(*entity.propertyId, *entity.buildingId, *entity.name, forSearch)) return true;
    }
    return false;
}

bool Campaign::hasHomeEntity(const std::string& name) const {
    return hasHomeEntity(name, CampaignContentLookup::contentStore());
}

// The entity's name is searched for inside the argument, not the other way round: "Blue Cafe
// Lounge" matches an entity named "cafe", while "caf" does not. The text test comes first, so the
// store is asked about an entity only when its name fails to match. The category lookup gets
// `name` with its letter case unchanged.
bool Campaign::hasHomeEntity(const std::string& name, const CampaignContentLookup& lookup) const {
    if (!homeEntities_) return false;
    for (const HomeEntity& entity : *homeEntities_) {
        // An unnamed entity is passed over before the category lookup too, so its ids alone cannot
        // produce a match.
        if (!entity.name || entity.name->empty()) continue;
        if (containsIgnoringCase(name, *entity.name)) return true;
        if (entity.propertyId && entity.buildingId && entity.entityId && lookup.inCategory &&
            lookup.inCategory(*entity.propertyId, *entity.buildingId, *entity.entityId, name)) {
            return true;
        }
    }
    return false;
}

CampaignDateFormatter Campaign::dateFormatter(std::string_view timeZone) {
    return CampaignDateFormatter(timeZone);
}

std::string Campaign::dateToUTCString(double date, std::string_view timeZone) {
    return dateFormatter(timeZone).format(date);
}

// Members are filled directly and the chain stops at the first key that fails, which leaves `out`
// partly overwritten. Creatives are read into a local vector of plain objects first and wrapped
// only once every key has been accepted.
bool Campaign::decode(JsonDecoder& decoder, Campaign& out) {
    if (!decoder.expectObject()) return false;
    std::vector<Creative> creatives;
    if (!decoder.required(kKeys[CodingKeys::id], out.id_) ||
        !decoder.required(kKeys[CodingKeys::creatives], creatives) ||
        !decoder.optional(kKeys[CodingKeys::homeEntities], out.homeEntities_) ||
        !decoder.optional(kKeys[CodingKeys::triggers], out.triggers_) ||
        !decoder.required(kKeys[CodingKeys::status], out.status_) ||
        !decoder.required(kKeys[CodingKeys::createdAt], out.createdAt_) ||
        !decoder.required(kKeys[CodingKeys::updatedAt], out.updatedAt_) ||
        !decoder.required(kKeys[CodingKeys::schedule], out.schedule_) ||
        !decoder.required(kKeys[CodingKeys::activationDate], out.activationDate_)) {
        return false;
    }
    // Drops the pointers of an earlier decode into the same object. Copies of that earlier
    // campaign keep their creatives, since new objects are made here instead of overwriting the
    // shared ones.
    out.creatives_.clear();
    out.creatives_.reserve(creatives.size());
    for (Creative& creative : creatives)
        out.creatives_.push_back(std::make_shared<Creative>(std::move(creative)));
    return true;
}

// Keys go out in the order `decode` asks for them. A false return can come in the middle of the
// object or array, so the text written up to then is incomplete JSON and must be dropped.
bool Campaign::encode(JsonWriter& out) const {
    auto& writer = out.writer;
    writer.StartObject();
    if (!JsonEncoder::put(out, kKeys[CodingKeys::id], id_) || !writer.Key(kKeys[CodingKeys::creatives]))
        return false;
    writer.StartArray();
    for (const auto& creative : creatives_) {
        if (!creative || !JsonEncoder::write(out, *creative)) return false;
    }
    return writer.EndArray() &&
           JsonEncoder::putIfPresent(out, kKeys[CodingKeys::homeEntities], homeEntities_) &&
           JsonEncoder::putIfPresent(out, kKeys[CodingKeys::triggers], triggers_) &&
           JsonEncoder::put(out, kKeys[CodingKeys::status], status_) &&
           JsonEncoder::put(out, kKeys[CodingKeys::createdAt], createdAt_) &&
           JsonEncoder::put(out, kKeys[CodingKeys::updatedAt], updatedAt_) &&
           JsonEncoder::put(out, kKeys[CodingKeys::schedule], schedule_) &&
           JsonEncoder::put(out, kKeys[CodingKeys::activationDate], activationDate_) && writer.EndObject();
}

// Creatives are compared by position and by content, so two decodes of the same JSON are equal
// although their pointers differ. A shared pointer or two nulls match at once; a null against a
// creative does not. `doesLike` is part of the content, so setting it on one side's own creative
// makes the campaigns differ.
bool Campaign::operator==(const Campaign& other) const {
    if (creatives_.size() != other.creatives_.size()) return false;
    for (std::size_t index = 0; index < creatives_.size(); ++index) {
        const auto& mine = creatives_[index];
        const auto& theirs = other.creatives_[index];
        if (mine != theirs && (!mine || !theirs || !(*mine == *theirs))) return false;
    }
    return id_ == other.id_ && homeEntities_ == other.homeEntities_ && triggers_ == other.triggers_ &&
           status_ == other.status_ && createdAt_ == other.createdAt_ && updatedAt_ == other.updatedAt_ &&
           schedule_ == other.schedule_ && activationDate_ == other.activationDate_;
}

}  // namespace Velnora
