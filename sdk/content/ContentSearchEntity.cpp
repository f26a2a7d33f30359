/*
 * Keeps the content records behind a search entity and derives names, logo ids, zones and zone
 * labels from them on demand. Records collect in `added_`; `members()` turns them into three lists
 * at first use, and `addEntity` then keeps both in step. An entity built on a single record reads
 * its name and logo straight from it while `recordLabels_` is set, until a label setter or a
 * further record makes `ownedLabels()` copy them. `mutex_` guards this state; `members()`,
 * `ownedLabels()` and `unfilled()` take no lock, so their callers must hold it.
 */
#include "sdk/content/ContentSearchEntity.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// The zone and the zone label a record adds.
std::shared_ptr<VLEntityZone> zoneOf(const CMSEntityInfo& entity, int64_t mapDataType) {
    return std::make_shared<VLEntityZone>(entity.propertyId(), entity.buildingId(), entity.floorId(),
                                          entity.entityId(), mapDataType);
}

std::shared_ptr<VLZoneLabel> labelOf(const CMSEntityInfo& entity) {
    return std::make_shared<VLZoneLabel>(entity.propertyId(), entity.buildingId(), entity.floorId(),
                                         entity.longName(), entity.shortName());
}

}  // namespace

ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, std::optional<std::string> name,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : ContentSearchEntity(mapDataType, ids, Labels{std::move(name), std::nullopt, std::nullopt},
                          std::move(entities)) {}

// `labels_` stays null when none of the three labels is given, and the readers then answer with an
// absent value. An empty but present name counts as given, so a record's name doesn't replace it.
ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, Labels labels,
                                         std::vector<std::shared_ptr<CMSEntityInfo>> entities)
    : mapDataType_(mapDataType),
      propertyId_(ids.propertyId),
      buildingId_(ids.buildingId),
      floorId_(ids.floorId),
      entityId_(ids.entityId),
      labels_(labels.name || labels.entityGroupId || labels.logoImageUid
                  ? std::make_unique<Labels>(std::move(labels))
                  : nullptr) {
    // As addEntities would add them, but the records' names are read only when no name is given (the
    // last record's name is the one addEntities would leave), and the three lists are not made yet.
    if (entities.size() > 1) added_.more.reserve(entities.size() - 1);
    // Null records are skipped. Of three records the first goes to `added_.first` and two to
    // `added_.more`, hence the reserve of 3 - 1 = 2.
    for (auto& entity : entities) {
        if (entity) added_.push_back({std::move(entity), mapDataType});
    }
    // With records "A" and "B" and no given name, the name becomes "B". A group id or logo given
    // without a name is kept, as only the name is filled in.
    if (!added_.empty() && (!labels_ || !labels_->name)) {
        if (!labels_) labels_ = std::make_unique<Labels>();
        labels_->name = added_.back().entity->longName();
    }
}

// Reads nothing from the record yet: `name()` and `logoImageUid()` ask it at each call, so a later
// rename shows. They dereference `added_.first.entity` unchecked, so `recordLabels_` may be set
// only once a non-null record is stored there.
ContentSearchEntity::ContentSearchEntity(int64_t mapDataType, Ids ids, std::shared_ptr<CMSEntityInfo> entity)
    : ContentSearchEntity(mapDataType, ids, Labels{}, std::vector<std::shared_ptr<CMSEntityInfo>>{}) {
    if (!entity) return;
    added_.first = {std::move(entity), mapDataType};
    recordLabels_ = true;
}

// The first record is held in place, so an entity with a single one needs no vector storage.
// Insertion order is `first`, then `more`.
void ContentSearchEntity::AddedRecords::push_back(Added added) {
    if (empty())
        first = std::move(added);
    else
        more.push_back(std::move(added));
}

// Hands on ids alone, without records, labels or category texts. A type other than 1 or 2 gives a
// plain entity of type 0 that takes over just the floor id.
std::shared_ptr<VelnoraSearchEntity> ContentSearchEntity::copy() const {
    const Ids ids{propertyId(), buildingId(), floorId(), entityId()};
    switch (mapDataType_) {
        case 1:
            return std::make_shared<PropertySearchEntity>(ids);
        case 2:
            return std::make_shared<BuildingSearchEntity>(ids);
        default:
            return std::make_shared<ContentSearchEntity>(0, Ids{.floorId = ids.floorId});
    }
}

std::optional<std::string> ContentSearchEntity::name() const {
    VelnoraCpp::MutexLock hold(mutex_);
    if (recordLabels_) return added_.first.entity->longName();
    return labels_ ? labels_->name : std::nullopt;
}

void ContentSearchEntity::setName(std::optional<std::string> name) {
    VelnoraCpp::MutexLock hold(mutex_);
    ownedLabels().name = std::move(name);
}

// While `recordLabels_` is set there is no group id, which matches the absent one `ownedLabels()`
// later writes.
std::optional<std::string> ContentSearchEntity::entityGroupId() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return labels_ ? labels_->entityGroupId : std::nullopt;
}

void ContentSearchEntity::setEntityGroupId(std::optional<std::string> id) {
    VelnoraCpp::MutexLock hold(mutex_);
    ownedLabels().entityGroupId = std::move(id);
}

std::optional<std::string> ContentSearchEntity::logoImageUid() const {
    VelnoraCpp::MutexLock hold(mutex_);
    // A record without an icon URL gives "" here, whereas owned labels without a logo give an
    // absent value.
    if (recordLabels_) return added_.first.entity->iconImageUrl().value_or("");
    return labels_ ? labels_->logoImageUid : std::nullopt;
}

void ContentSearchEntity::setLogoImageUid(std::optional<std::string> uid) {
    VelnoraCpp::MutexLock hold(mutex_);
    ownedLabels().logoImageUid = std::move(uid);
}

std::vector<std::shared_ptr<CMSEntityInfo>> ContentSearchEntity::entities() const {
    VelnoraCpp::MutexLock hold(mutex_);
    std::vector<std::shared_ptr<CMSEntityInfo>> entities;
    entities.reserve(added_.size());
    added_.forEach([&entities](const Added& added) { entities.push_back(added.entity); });
    return entities;
}

// The category and icon texts live in `unfilled_`, which the first setter creates; reading before
// that gives "" and allocates nothing.
std::string ContentSearchEntity::categoryName() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return unfilled_ ? unfilled_->categoryName : std::string();
}

void ContentSearchEntity::setCategoryName(std::string name) {
    VelnoraCpp::MutexLock hold(mutex_);
    unfilled().categoryName = std::move(name);
}

std::string ContentSearchEntity::categoryUid() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return unfilled_ ? unfilled_->categoryUid : std::string();
}

void ContentSearchEntity::setCategoryUid(std::string uid) {
    VelnoraCpp::MutexLock hold(mutex_);
    unfilled().categoryUid = std::move(uid);
}

std::string ContentSearchEntity::iconImageId() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return unfilled_ ? unfilled_->iconImageId : std::string();
}

void ContentSearchEntity::setIconImageId(std::string id) {
    VelnoraCpp::MutexLock hold(mutex_);
    unfilled().iconImageId = std::move(id);
}

// Builds the lists once, in the order the records were added, so at first the same index in all
// three means the same record. Setters go through here too, so replacing one list leaves the other
// two derived from the records.
ContentSearchEntity::Members& ContentSearchEntity::members() const {
    if (!members_) {
        auto made = std::make_unique<Members>();
        added_.forEach([&made](const Added& added) {
            made->entityIds.push_back(added.entity->entityId());
            made->entityZones.push_back(zoneOf(*added.entity, added.mapDataType));
            made->zoneLabels.push_back(labelOf(*added.entity));
        });
        // Assigned only when complete: if building throws, `members_` stays null and the next call
        // starts again.
        members_ = std::move(made);
    }
    return *members_;
}

// Ends the live reading of the record's labels. For a record named "Cafe" without an icon, setting
// group id "g" leaves name "Cafe", logo "" and group "g", and later changes to the record's name
// or icon no longer show.
ContentSearchEntity::Labels& ContentSearchEntity::ownedLabels() {
    if (recordLabels_) {
        const CMSEntityInfo& record = *added_.first.entity;
        labels_ = std::make_unique<Labels>(
            Labels{record.longName(), std::nullopt, record.iconImageUrl().value_or("")});
        // Cleared only after the copy, since the readers prefer the record while the flag is set.
        recordLabels_ = false;
    } else if (!labels_) {
        labels_ = std::make_unique<Labels>();
    }
    return *labels_;
}

ContentSearchEntity::Unfilled& ContentSearchEntity::unfilled() {
    if (!unfilled_) unfilled_ = std::make_unique<Unfilled>();
    return *unfilled_;
}

std::vector<int64_t> ContentSearchEntity::getEntityIds() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return members().entityIds;
}

std::vector<std::shared_ptr<VLEntityZone>> ContentSearchEntity::getEntityZones() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return members().entityZones;
}

std::vector<std::shared_ptr<VLZoneLabel>> ContentSearchEntity::getZoneLabels() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return members().zoneLabels;
}

void ContentSearchEntity::setEntityIds(std::vector<int64_t> ids) {
    VelnoraCpp::MutexLock hold(mutex_);
    members().entityIds = std::move(ids);
}

void ContentSearchEntity::setEntityZones(std::vector<std::shared_ptr<VLEntityZone>> zones) {
    VelnoraCpp::MutexLock hold(mutex_);
    members().entityZones = std::move(zones);
}

void ContentSearchEntity::setZoneLabels(std::vector<std::shared_ptr<VLZoneLabel>> labels) {
    VelnoraCpp::MutexLock hold(mutex_);
    members().zoneLabels = std::move(labels);
}

// Extends the id list alone: no record, zone or label is added, so that list can outgrow the
// others.
void ContentSearchEntity::addEntityId(int64_t id) {
    VelnoraCpp::MutexLock hold(mutex_);
    members().entityIds.push_back(id);
}

void ContentSearchEntity::addEntity(std::shared_ptr<CMSEntityInfo> entity, int64_t mapDataType) {
    if (!entity) return;
    std::string longName = entity->longName();
    VelnoraCpp::MutexLock hold(mutex_);
    // The latest record names the entity, even over a name set by `setName`. The logo isn't
    // touched: adding "B" to an entity built on "A" gives name "B" with A's logo.
    ownedLabels().name = std::move(longName);
    // Lists already made are never rebuilt, so the record must be appended here; otherwise
    // `members()` picks it up from `added_` later.
    if (members_) {
        members_->entityIds.push_back(entity->entityId());
        members_->entityZones.push_back(zoneOf(*entity, mapDataType));
        members_->zoneLabels.push_back(labelOf(*entity));
    }
    // Must come last, because the move empties `entity`, which the steps above still read.
    added_.push_back({std::move(entity), mapDataType});
}

void ContentSearchEntity::addEntities(const std::vector<std::shared_ptr<CMSEntityInfo>>& entities,
                                      int64_t mapDataType) {
    // The lock is taken per record, so another thread may see part of the batch. Null records are
    // skipped.
    for (const auto& entity : entities) addEntity(entity, mapDataType);
}

std::vector<std::string> ContentSearchEntity::searchKeywords() const {
    std::vector<std::string> words;
    // Both getters lock `mutex_` themselves, one after the other, so a setter running in between
    // can give a pair that never stood together. Name "Cafe" with an empty category gives the one
    // word "Cafe", logged as "Cafe,".
    for (std::string word : {name().value_or(""), categoryName()}) {
        if (!word.empty()) words.push_back(std::move(word));
    }
    std::string listed;
    for (const auto& word : words) listed += word + ",";
    VLPrint::p(VLPrint::Level::debug, __FILE__, "searchKeywords()", __LINE__,
               "Keywords for %" PRId64 " are %s", entityId(), listed.c_str());
    return words;
}

std::shared_ptr<BuildingSearchEntity> BuildingSearchEntity::ofStore(int64_t propertyId, int64_t buildingId,
                                                                    int64_t entityId,
                                                                    std::shared_ptr<CMSEntityInfo> store) {
    if (!store) return std::make_shared<BuildingSearchEntity>(Ids{propertyId, buildingId, -1, entityId});
    // The floor comes from the record, so it is read before `store` is moved away; without a
    // record it is -1.
    const Ids ids{propertyId, buildingId, store->floorId(), entityId};
    return std::make_shared<BuildingSearchEntity>(ids, std::move(store));
}

}  // namespace Velnora
