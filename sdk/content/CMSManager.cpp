/*
 * Holds the venue content kept in memory and answers questions about it: records by property id,
 * which lead to buildings, floors and stores, with category trees kept beside them.
 * Synchronisation compares stored and latest sync identifiers and rebuilds records from the local
 * store; look-ups read what is there and give null, empty or default values otherwise. `mutex_`
 * guards the manager's own members, while records guard theirs, so a record's pointer is copied
 * out under the lock and used after its release. Recents, favourites and searches are passed on to
 * the store or the network client.
 */
#include "sdk/content/CMSManager.h"

#include <cinttypes>
#include <utility>
#include <vector>

#include "bridge/data/VLBuildingInfo.h"
#include "bridge/data/VLPropertyInfo.h"
#include "sdk/content/ContentLanguages.h"
#include "sdk/content/ContentSearchEntities.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "sdk/persistence/ContentLanguageCodes.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

constexpr char kPending[] = "Still pending implementation";

// A macro, so that `__LINE__` is the line of the call and not one inside a helper. The
// placeholders log through `notImplemented` and so share a line number; only the function name
// tells their messages apart.
#define VL_CONTENT_DEBUG(function, ...) \
    VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__, __VA_ARGS__)

// The placeholders' one line.
void notImplemented(const char* function) { VL_CONTENT_DEBUG(function, "%s", kPending); }

// A search entity of `mapDataType` (1 property level, 2 building level) for the given ids, named and
// holding `members` when there are any.
std::shared_ptr<VelnoraSearchEntity> searchEntity(int64_t mapDataType, ContentSearchEntity::Ids ids,
                                                  std::optional<std::string> name,
                                                  std::vector<std::shared_ptr<CMSEntityInfo>> members,
                                                  std::optional<std::string> entityGroupId = std::nullopt,
                                                  std::optional<std::string> logoImageUid = std::nullopt) {
    ContentSearchEntity::Labels labels{std::move(name), std::move(entityGroupId), std::move(logoImageUid)};
    // Only 1 selects the property-level class; any other value builds the building-level one.
    if (mapDataType == 1)
        return std::make_shared<PropertySearchEntity>(ids, std::move(labels), std::move(members));
    return std::make_shared<BuildingSearchEntity>(ids, std::move(labels), std::move(members));
}

// The property-level search entity of building record `building`, or a bare one when it is null.
std::shared_ptr<VelnoraSearchEntity> propertySearchEntity(int64_t propertyId, int64_t entityId,
                                                          const std::shared_ptr<CMSBuildingInfo>& building) {
    // The bare entity has no name, no members and -1 for the building, but it keeps the entity id
    // that was asked for, so the caller can still tell which request it answers.
    if (!building) return searchEntity(1, {propertyId, -1, -1, entityId}, std::nullopt, {});
    return searchEntity(1, {propertyId, building->buildingId(), -1, entityId}, building->longName(),
                        {building});
}

// The search entity of a group: the records named `groupName`, or the empty entity when there are none.
// The logo is the first member's icon address.
std::shared_ptr<VelnoraSearchEntity> groupSearchEntity(int64_t mapDataType, ContentSearchEntity::Ids ids,
                                                       const std::string& groupName,
                                                       std::vector<std::shared_ptr<CMSEntityInfo>> members) {
    // This test has to come first: `front()` on an empty vector is undefined.
    if (members.empty()) return CMSManager::velnoraSearchEntity();
    // The logo is read in its own statement because `members` is moved from in the call below, and
    // C++ does not fix the order in which a call's arguments are evaluated.
    std::string logo = members.front()->iconImageUrl().value_or("");
    // The group's name is passed twice: once as the label and once as the entity group id.
    return searchEntity(mapDataType, ids, groupName, std::move(members), groupName, std::move(logo));
}

// The sync identifier stored with the property's content, or nothing.
std::optional<std::string> storedSyncId(int64_t propertyId) {
    // Without a row the answer is absent; with one it is whatever the first row holds. Both
    // callers take an absent identifier to mean that there is nothing to compare the server's
    // with.
    const auto rows = CMSPropertyDataManager::shared()->fetchSyncIds({propertyId});
    if (rows.empty()) return std::nullopt;
    return rows.front().syncId;
}

// Gives the stores of each building of `from` to the building of `to` with the same building id, as the
// manager's store additions would (taking the new building's free-rotation setting).
void carryStores(const CMSPropertyInfo& from, const CMSPropertyInfo& to) {
    for (const auto& [buildingId, oldBuilding] : from.buildingInfoMap()) {
        const auto newBuilding = to.getBuildingInfo(buildingId);
        // A building that the new record lacks is skipped, and its stores are not carried. The
        // same object in both records is skipped as well, since it already holds its stores.
        if (!newBuilding || newBuilding == oldBuilding) continue;
        const bool freeRotation = newBuilding->freeRotation();
        for (const auto& [entityId, store] : *oldBuilding->entityMapSnapshot()) {
            // A store that the new building already has under this entity id is kept, so carrying
            // over does not overwrite what came with the rebuilt record.
            if (newBuilding->getStoreInfo(entityId)) continue;
            // The store object is shared, not copied, so anyone who still holds it from the old
            // building sees the new setting too.
            store->setFreeRotation(freeRotation);
            newBuilding->addStoreInfo(store);
        }
    }
}

}  // namespace

std::shared_ptr<CMSManager> CMSManager::shared() { return VLSharedInstance<CMSManager>::get(); }

void CMSManager::resetSharedForTesting() { VLSharedInstance<CMSManager>::reset(); }

std::string CMSManager::getLanguageCode() { return ContentLanguageCodes::userCode(); }

std::string CMSManager::getDefaultLanguageCode() { return ContentLanguageCodes::defaultCode(); }

// Synchronisation.

void CMSManager::fetchPropertyInfo(int64_t propertyId, bool syncCheck) {
    // Static, so that the lambdas below can name it without capturing it.
    static constexpr char kFunction[] = "fetchPropertyInfo(_:syncCheck:)";
    // The work runs in three stages, each waited for before the next: the optional sync check, the
    // category tree and the destination instructions. The calling thread is blocked throughout.
    // Each `enter` needs exactly one `leave` on whichever path its callback takes; a path that
    // missed it would keep the caller waiting for good.
    const auto group = std::make_shared<DispatchGroup>();
    const auto network = VLNetworkManager::shared();
    if (syncCheck) {
        group->enter();
        const std::optional<std::string> saved = storedSyncId(propertyId);
        // With no stored identifier there is nothing to compare, so this stage ends without a
        // request and the property's record is not fetched here. The category tree and the
        // instructions are still requested below.
        if (!saved) {
            group->leave();
        } else {
            network->cmsFetchPropertyLatestSyncId(
                propertyId, [group, network, propertyId, saved](std::optional<std::string> latest) {
                    // No answer from the server counts as no change, so the stored content stays
                    // in use. With "A1" saved, an answer of "A1" also ends here, while "A2" goes
                    // on to the fetch.
                    if (!latest || *latest == *saved) {
                        group->leave();
                        return;
                    }
                    VL_CONTENT_DEBUG(kFunction, "Will need to update Property[%" PRId64 "]", propertyId);
                    network->cmsFetchPropertyInfo(propertyId, [group, propertyId](bool) {
                        // The row is read back from the store whatever the fetch reported, so the
                        // record in memory is built from what the store holds and not from the
                        // reply itself.
                        const auto rows = CMSPropertyDataManager::shared()->fetchProperties({propertyId});
                        // The overload taking a row is used on purpose here: it carries the tree,
                        // the categories and the stores of the replaced record over to the new
                        // one.
                        if (!rows.empty()) shared()->addProperty(rows.front());
                        group->leave();
                    });
                });
        }
        // The category fetch compares the stored categories with the record's sync identifier, so it
        // starts only once the record has been rebuilt.
        group->wait();
    }
    group->enter();
    VL_CONTENT_DEBUG(kFunction, "Fetching category tree for Property[%" PRId64 "]", propertyId);
    fetchPropertyCategoryTree(propertyId, group);
    group->wait();
    // One group can serve all the stages because each `wait` returns only once its count is back
    // at zero.
    group->enter();
    VL_CONTENT_DEBUG(kFunction, "Fetching Destination Instruction for Property[%" PRId64 "]", propertyId);
    fetchDestinationInstruction(propertyId, group);
    group->wait();
}

void CMSManager::fetchPropertyCategoryTree(int64_t propertyId,
                                           const std::shared_ptr<DispatchGroup>& dispatchGroup) {
    // The caller must have entered the group already. It is left once the reply is in, whether or
    // not that reply brought a tree, so a failed fetch ends the wait as well.
    VLNetworkManager::shared()->getPropertyCategoryTree(
        propertyId, [dispatchGroup](const std::shared_ptr<CMSCategoryTree>&) { dispatchGroup->leave(); });
}

void CMSManager::fetchDestinationInstruction(int64_t propertyId,
                                             const std::shared_ptr<DispatchGroup>& dispatchGroup) {
    // The outcome flag is dropped: success and failure both release the waiting caller, which has
    // to look in the store to learn whether instructions are there.
    VLNetworkManager::shared()->cmsGetDestinationInstruction(
        propertyId, [dispatchGroup](bool) { dispatchGroup->leave(); });
}

void CMSManager::fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) {
    VLNetworkManager::shared()->getPropertyCategoryTree(
        propertyId, [finished = std::move(finished)](const std::shared_ptr<CMSCategoryTree>&) {
            // Calling an empty `std::function` throws `std::bad_function_call`, so a caller that
            // wants no notice may pass an empty one.
            if (finished) finished();
        });
}

// Tells whether the server's content differs from what is stored. The property's identifier is
// compared first, and the buildings' identifiers only when that one matches. With "7" saved and
// "7" latest, a single building stored at "6" still gives true.
void CMSManager::checkPropertyStatus(int64_t propertyId, std::function<void(bool)> completed) {
    const std::optional<std::string> saved = storedSyncId(propertyId);
    if (!saved) {
        // Nothing stored to compare with: a caller waiting for the answer is not left waiting.
        if (completed) completed(false);
        return;
    }
    VLNetworkManager::shared()->cmsFetchPropertyLatestSyncId(
        propertyId, [propertyId, saved, completed = std::move(completed)](std::optional<std::string> latest) {
            bool changed = false;
            // When the server gives no identifier the result stays false, so false can mean either
            // that the content is current or that the comparison could not be made.
            if (latest) {
                changed = *latest != *saved;
                // Without a property object the buildings cannot be listed, and the comparison of
                // the property's own identifier stands. The walk is also skipped once a change is
                // known, which saves the store queries.
                if (const auto property = VLPropertyInfo::initWithPropertyId(propertyId);
                    property && !changed) {
                    for (const auto& building : property->buildingInfos()) {
                        const auto stored =
                            CMSBuildingDataManager::shared()->fetchSyncId(propertyId, building->buildingId());
                        // A building with no stored row, or with a row that has no identifier,
                        // gives no evidence either way and does not count as changed.
                        if (!stored || !stored->syncId) continue;
                        // Building rows are compared with the property's latest identifier, as
                        // there is no separate one per building here. The first mismatch settles
                        // the answer.
                        if (*stored->syncId != *latest) {
                            changed = true;
                            break;
                        }
                    }
                }
            }
            if (completed) completed(changed);
        });
}

std::vector<PropertySyncInfo> CMSManager::propertySyncStatus() const {
    VelnoraCpp::MutexLock hold(mutex_);
    // The list is copied while the lock is held, so the caller can walk its copy without locking;
    // later changes do not show up in it.
    return propertySyncStatus_;
}

void CMSManager::setPropertySyncStatus(std::vector<PropertySyncInfo> status) {
    VelnoraCpp::MutexLock hold(mutex_);
    propertySyncStatus_ = std::move(status);
}

std::unordered_map<std::string, std::shared_ptr<CMSCategory>> CMSManager::cmsCategoryMap() const {
    VelnoraCpp::MutexLock hold(mutex_);
    // The map is a copy but its categories are shared: adding or removing entries in the result
    // leaves the manager's map alone, while a change to a category object reaches each holder.
    return categoryMap_;
}

void CMSManager::setCmsCategoryMap(std::unordered_map<std::string, std::shared_ptr<CMSCategory>> categories) {
    VelnoraCpp::MutexLock hold(mutex_);
    categoryMap_ = std::move(categories);
}

// Writers.

void CMSManager::addProperty(std::shared_ptr<CMSPropertyInfo> propertyInfo) {
    if (!propertyInfo) return;
    // The id is read before the pointer is moved into the map, after which `propertyInfo` is null.
    const int64_t propertyId = propertyInfo->propertyId();
    VelnoraCpp::MutexLock hold(mutex_);
    // This replaces a record with the same id outright and carries nothing over from it. Callers
    // that still hold the old record keep a working object, but it no longer gets updates made
    // through the manager.
    propertyInfoMap_[propertyId] = std::move(propertyInfo);
}

void CMSManager::addProperty(const PropertyDO& propertyDO) {
    // The record is built before `mutex_` is taken, so look-ups from other threads do not wait for
    // the build.
    auto property = std::make_shared<CMSPropertyInfo>(propertyDO);
    const int64_t propertyId = property->propertyId();
    std::shared_ptr<CMSPropertyInfo> previous;
    std::shared_ptr<CMSCategoryTree> tree;
    {
        // Only two pointers are copied under the lock. The merging below calls into records that
        // have locks of their own, and the final `addProperty` takes `mutex_` itself, so the block
        // has to end first.
        VelnoraCpp::MutexLock hold(mutex_);
        if (const auto it = propertyInfoMap_.find(propertyId); it != propertyInfoMap_.end())
            previous = it->second;
        // The tree comes from the manager's map and not from the previous record, so a tree that
        // arrived before the property had a record is still attached.
        if (const auto it = propertyCategoryMap_.find(propertyId); it != propertyCategoryMap_.end())
            tree = it->second;
    }
    // A rebuilt record keeps what was attached to the one it replaces: its tree, the categories handed in
    // and the stores fetched for its buildings. Without them the category look-ups and every store of the
    // property would be gone until the next fetches.
    if (tree) property->setCategoryTree(tree);
    if (previous) {
        // Categories that came with the row win; the previous ones fill in only when the row
        // brought none.
        if (property->categories().empty()) property->setCategories(previous->categories());
        carryStores(*previous, *property);
    }
    // The record enters the map last, so a reader cannot find it before its tree, categories and
    // stores are attached.
    addProperty(std::move(property));
}

void CMSManager::addStores(int64_t propertyId, int64_t buildingId,
                           const std::vector<std::shared_ptr<CMSStoreInfo>>& stores) {
    // Stores reach the map through the building's record, so the property and its building must
    // have been added before. An empty list changes nothing, which means this call cannot be used
    // to clear a building.
    const auto building = getBuildingInfo(propertyId, buildingId, std::nullopt);
    if (!building || stores.empty()) return;
    const bool freeRotation = building->freeRotation();
    for (const auto& store : stores) {
        if (!store) continue;
        // The building's setting is put on the store before the store is added, so whoever finds
        // it through the building already sees the right value.
        store->setFreeRotation(freeRotation);
        building->addStoreInfo(store);
    }
}

void CMSManager::setPropertyCategoryTree(int64_t propertyId, std::shared_ptr<CMSCategoryTree> tree) {
    // The tree goes to the record as a copy of the pointer, because the map below still needs it.
    // This step precedes the lock, since `getPropertyInfo` takes `mutex_` itself. Without a record
    // the tree is kept in the map alone, and a later `addProperty` with a row attaches it.
    if (const auto property = getPropertyInfo(propertyId)) property->setCategoryTree(tree);
    VelnoraCpp::MutexLock hold(mutex_);
    // A null tree removes the entry instead of storing null, so the map holds real trees only. The
    // record, when there is one, has been given the null as well.
    if (tree) {
        propertyCategoryMap_[propertyId] = std::move(tree);
    } else {
        propertyCategoryMap_.erase(propertyId);
    }
}

std::shared_ptr<CMSCategoryTree> CMSManager::getPropertyCategoryTree(int64_t propertyId) const {
    VelnoraCpp::MutexLock hold(mutex_);
    const auto it = propertyCategoryMap_.find(propertyId);
    return it == propertyCategoryMap_.end() ? nullptr : it->second;
}

void CMSManager::addPropertyCategories(int64_t propertyId,
                                       const std::vector<std::shared_ptr<CMSCategory>>& categories) {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return;
    VL_CONTENT_DEBUG("addPropertyCategories(propertyId:categories:)",
                     "Property Categories: Adding %zu categories for %" PRId64, categories.size(),
                     propertyId);
    // A new map is built and put in place of the old one, so categories that are not in the list
    // are gone afterwards. When two share a uid, the later one in the list stays.
    CMSPropertyInfo::Categories byUid;
    for (const auto& category : categories) {
        if (category) byUid[category->categoryUid()] = category;
    }
    property->setCategories(std::move(byUid));
}

void CMSManager::addPropertyCategory(int64_t propertyId, std::shared_ptr<CMSCategory> category) {
    const auto property = getPropertyInfo(propertyId);
    if (!property || !category) return;
    auto categories = property->categories();
    // Unlike `addPropertyCategories`, this keeps the other categories and replaces only one with
    // the same uid. `std::move` is just a cast here: the pointer is emptied by the assignment,
    // after the uid has been read through it.
    categories[category->categoryUid()] = std::move(category);
    property->setCategories(std::move(categories));
}

void CMSManager::addDefaultPropertyMapIcons(
    int64_t propertyId, const std::vector<std::shared_ptr<CMSDefaultIconStyle>>& mapIcons) {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return;
    VL_CONTENT_DEBUG("addDefaultPropertyMapIcons(propertyId:mapIcons:)",
                     "Property Default Icons: Adding %zu default icons for %" PRId64, mapIcons.size(),
                     propertyId);
    // As with the categories, the new map replaces the old one whole, and the last style with a
    // given id stays. Keys are the ids read at this moment; a later `setIconId` on a style does
    // not move it to another key.
    CMSEntityInfo::MapIcons byId;
    for (const auto& icon : mapIcons) {
        if (icon) byId[icon->iconId()] = icon;
    }
    property->setMapIcons(std::move(byId));
}

std::shared_ptr<CMSCategoryTree> CMSManager::categoryTreeGlobal() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return categoryTreeGlobal_;
}

void CMSManager::setCategoryTreeGlobal(std::shared_ptr<CMSCategoryTree> tree) {
    VelnoraCpp::MutexLock hold(mutex_);
    categoryTreeGlobal_ = std::move(tree);
}

// Property records.

std::shared_ptr<CMSPropertyInfo> CMSManager::getPropertyInfo(int64_t propertyId) const {
    VelnoraCpp::MutexLock hold(mutex_);
    const auto it = propertyInfoMap_.find(propertyId);
    // The caller gets its own share of the record, which keeps it alive even if `addProperty` puts
    // another in its place a moment later.
    return it == propertyInfoMap_.end() ? nullptr : it->second;
}

// Builds a reduced record straight from the store: ids, image base, logo id, sync identifier and
// names. It is not put into `propertyInfoMap_`, so each call queries the store and gives a
// separate object, and changes to it do not reach other holders.
std::shared_ptr<CMSPropertyInfo> CMSManager::getPropertyInfoFromDB(int64_t propertyId) const {
    const auto store = CMSPropertyDataManager::shared();
    store->cppLog("Fetching ... " + std::to_string(propertyId));
    const auto row = store->fetchProperty(propertyId);
    // A property row without a sync identifier was never saved whole: it counts as not stored.
    if (!row || !row->syncId) return nullptr;
    auto property =
        std::make_shared<CMSPropertyInfo>(row->entityId, row->propertyId, row->buildingId, row->floorId);
    // An absent value is stored as "", so in a record from here a missing address reads as an
    // empty string and not as an absent optional.
    property->setImageBaseUrl(row->imageBaseUrl.value_or(""));
    store->cppLog("Found Image Base Url: " + property->imageBaseUrl().value_or(""));
    property->setIconImage(row->iconImageId.value_or(""));
    store->cppLog("Found Image Id: " + property->iconImage().value_or(""));
    property->setSyncId(*row->syncId);
    const PropertyLanguageDO* chosen = ContentLanguages::now().chosenRow(row->propertyLanguages);
    // When no language row is chosen, the names keep the empty strings that a new record starts
    // with; the record is returned all the same.
    if (chosen) {
        property->setLongName(chosen->longName.value_or(""));
        property->setShortName(chosen->shortName.value_or(""));
    }
    return property;
}

std::string CMSManager::getPropertyLongName(int64_t propertyId, const std::string& defaultName) {
    // The default is for a property without a record only. A known property whose name is empty
    // gives "", not `defaultName`.
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->longName() : defaultName;
}

std::string CMSManager::getPropertyShortName(int64_t propertyId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->shortName() : "";
}

std::string CMSManager::getPropertyImageBaseUrl(int64_t propertyId) {
    // An unknown property and a known one without an address both give "", so the caller cannot
    // tell them apart from the result.
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->imageBaseUrl().value_or("") : "";
}

std::string CMSManager::getPropertyImageUidInternal(int64_t propertyId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->iconImage().value_or("") : "";
}

std::vector<std::string> CMSManager::getPropertyCoverImages(int64_t propertyId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    return property ? property->coverImages() : std::vector<std::string>{};
}

std::map<std::string, std::shared_ptr<CMSCategory>> CMSManager::getCategoriesForProperty(
    int64_t propertyId) const {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return {};
    const auto categories = property->categories();
    // Copying into a `std::map` gives callers the categories in uid order, whatever container the
    // record uses. The category objects themselves stay shared with the record.
    return {categories.begin(), categories.end()};
}

std::map<std::string, std::shared_ptr<CMSDefaultIconStyle>> CMSManager::getDefaultStyleIconsForProperty(
    int64_t propertyId) const {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return {};
    const auto icons = property->mapIcons();
    return {icons.begin(), icons.end()};
}

std::vector<std::shared_ptr<VLDailyBusinessHour>> CMSManager::getHoursForProperty(int64_t propertyId) const {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return {};
    // The periods come in stored order, and null entries are not filtered out. The record's
    // `getBusinessHours` is the one that drops nulls and sorts.
    return property->getOpeningHours().value_or(CMSEntityInfo::Periods{});
}

// Buildings and floors.

std::map<int64_t, std::shared_ptr<CMSBuildingInfo>> CMSManager::getBuildingInfoMap(int64_t propertyId) const {
    const auto property = getPropertyInfo(propertyId);
    return property ? property->buildingInfoMap() : std::map<int64_t, std::shared_ptr<CMSBuildingInfo>>{};
}

std::shared_ptr<CMSBuildingInfo> CMSManager::getBuildingInfo(int64_t propertyId,
                                                             std::optional<int64_t> buildingId,
                                                             std::optional<int64_t> entityId) const {
    // An entity id takes precedence. When it is given, `buildingId` is ignored, and a failed
    // search returns null without falling back to the building id.
    if (entityId) {
        // The map is keyed by building id, so finding a building by its entity id means walking
        // all buildings of the property.
        for (const auto& [id, building] : getBuildingInfoMap(propertyId)) {
            if (building->entityId() == *entityId) return building;
        }
        return nullptr;
    }
    if (!buildingId) return nullptr;
    const auto property = getPropertyInfo(propertyId);
    return property ? property->getBuildingInfo(*buildingId) : nullptr;
}

// Searches by the zone's entity id across the whole property; the zone's building id plays no part
// in the result.
std::shared_ptr<CMSBuildingInfo> CMSManager::getBuildingInfo(const VLEntityZone& entityZone) const {
    return getBuildingInfo(entityZone.propertyId(), std::nullopt, entityZone.entityId());
}

std::optional<int64_t> CMSManager::getEntityIdByBuildingId(int64_t propertyId, int64_t buildingId) const {
    const auto property = getPropertyInfo(propertyId);
    if (!property) return std::nullopt;
    // The building id names the building within its property, while the entity id returned is the
    // one that content look-ups such as `getEntityForProperty` expect.
    const auto building = property->getBuildingInfo(buildingId);
    return building ? std::optional<int64_t>(building->entityId()) : std::nullopt;
}

std::optional<CMSFloorInfo> CMSManager::getFloorInfo(int64_t propertyId, int64_t buildingId,
                                                     int64_t floorId) const {
    const auto building = getBuildingInfo(propertyId, buildingId, std::nullopt);
    return building ? building->getFloorInfo(floorId) : std::nullopt;
}

std::string CMSManager::getFloorName(int64_t propertyId, int64_t buildingId, int64_t floorId) {
    const auto floor = shared()->getFloorInfo(propertyId, buildingId, floorId);
    return floor ? floor->longName : "";
}

std::string CMSManager::getFloorNameShort(int64_t propertyId, int64_t buildingId, int64_t floorId) {
    const auto floor = shared()->getFloorInfo(propertyId, buildingId, floorId);
    return floor ? floor->shortName : "";
}

// Entities.

std::shared_ptr<CMSBuildingInfo> CMSManager::getEntityForProperty(int64_t propertyId, int64_t entityId) {
    const auto property = shared()->getPropertyInfo(propertyId);
    if (!property) return nullptr;
    // The map is kept in a local so that `find` and `end` refer to the same object and the
    // iterator stays valid until the result is copied out.
    const auto entities = property->buildingEntityMap();
    const auto it = entities.find(entityId);
    return it == entities.end() ? nullptr : it->second;
}

std::shared_ptr<CMSBuildingInfo> CMSManager::getEntityForProperty(const VLEntityZone& entityZone,
                                                                  std::optional<int64_t> entityId) {
    // An explicit entity id overrides the zone's own; the property is taken from the zone in
    // either case.
    return getEntityForProperty(entityZone.propertyId(), entityId.value_or(entityZone.entityId()));
}

// The second parameter is accepted but unused: property-level entities are found by property and
// entity id alone.
std::string CMSManager::getPropertyEntityName(int64_t propertyId, int64_t, int64_t entityId) {
    const auto entity = getEntityForProperty(propertyId, entityId);
    return entity ? entity->longName() : "";
}

std::string CMSManager::getPropertyEntityName(const VLEntityZone& entityZone,
                                              std::optional<int64_t> entityId) {
    const auto entity = getEntityForProperty(entityZone, entityId);
    return entity ? entity->longName() : "";
}

std::shared_ptr<CMSStoreInfo> CMSManager::getEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                               int64_t entityId) {
    // Entities at this level are stores, found in one building's record, where
    // `getEntityForProperty` finds buildings. A store's id must therefore come with the right
    // building id; other buildings are not searched.
    const auto building = shared()->getBuildingInfo(propertyId, buildingId, std::nullopt);
    return building ? building->getStoreInfo(entityId) : nullptr;
}

std::shared_ptr<CMSStoreInfo> CMSManager::getEntityForBuilding(const VLEntityZone& entityZone,
                                                               std::optional<int64_t> entityId) {
    return getEntityForBuilding(entityZone.propertyId(), entityZone.buildingId(),
                                entityId.value_or(entityZone.entityId()));
}

std::string CMSManager::getBuildingEntityName(int64_t propertyId, int64_t buildingId, int64_t entityId) {
    const auto entity = getEntityForBuilding(propertyId, buildingId, entityId);
    return entity ? entity->longName() : "";
}

std::string CMSManager::getBuildingEntityName(const VLEntityZone& entityZone,
                                              std::optional<int64_t> entityId) {
    const auto entity = getEntityForBuilding(entityZone, entityId);
    return entity ? entity->longName() : "";
}

// Categories.

std::shared_ptr<CMSCategoryTree> CMSManager::getCategoryTree(int64_t propertyId) {
    return shared()->getPropertyCategoryTree(propertyId);
}

std::shared_ptr<CMSCategoryTree> CMSManager::getCategoryTreeGlobal() {
    return shared()->categoryTreeGlobal();
}

// The property id is not used: callers get the one shared instance whichever property they name.
std::shared_ptr<CMSCategories> CMSManager::getCategories(int64_t) { return CMSCategories::shared(); }

// Search entities.

std::shared_ptr<VelnoraSearchEntity> CMSManager::velnoraSearchEntity() {
    // Built on the first call and shared from then on, so a change made to it would show in each
    // later answer that found nothing. Its type 0 is neither the property level (1) nor the
    // building level (2).
    static const auto empty = std::make_shared<ContentSearchEntity>(0, ContentSearchEntity::Ids{});
    return empty;
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntity(int64_t, int64_t) {
    return velnoraSearchEntity();
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForPropertyInternal(int64_t propertyId,
                                                                                    int64_t entityId) {
    // An entity without a building record still gives a search entity carrying the ids asked for,
    // not the shared empty one.
    return propertySearchEntity(propertyId, entityId,
                                shared()->getBuildingInfo(propertyId, std::nullopt, entityId));
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForProperty(
    int64_t propertyId, const std::string& entityGroupId) {
    std::vector<std::shared_ptr<CMSEntityInfo>> members;
    for (const auto& [id, building] : shared()->getBuildingInfoMap(propertyId)) {
        // A group is the set of buildings whose long name equals the given text exactly, case and
        // spaces included. Long names are in the content's language, so the same text may match
        // nothing once the content is in another one.
        if (building->longName() == entityGroupId) members.push_back(building);
    }
    // Building, floor and entity are -1 because the members can differ in each of them; only the
    // property is common to the group.
    return groupSearchEntity(1, {propertyId, -1, -1, -1}, entityGroupId, std::move(members));
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForBuildingInternal(int64_t propertyId,
                                                                                    int64_t buildingId,
                                                                                    int64_t entityId) {
    // The ids are passed beside the store because the look-up may give null, and a null record
    // could not supply them.
    return BuildingSearchEntity::ofStore(propertyId, buildingId, entityId,
                                         getEntityForBuilding(propertyId, buildingId, entityId));
}

std::shared_ptr<VelnoraSearchEntity> CMSManager::getSearchEntityForBuilding(
    int64_t propertyId, int64_t buildingId, const std::string& entityGroupId) {
    const auto building = shared()->getBuildingInfo(propertyId, buildingId, std::nullopt);
    // An unknown building gives the same shared empty entity as a known building in which no store
    // has the name.
    if (!building) return velnoraSearchEntity();
    std::vector<std::shared_ptr<CMSEntityInfo>> members;
    for (const auto& [id, store] : *building->entityMapSnapshot()) {
        if (store->longName() == entityGroupId) members.push_back(store);
    }
    // The building id is kept here, unlike in the property-level group, since the members come
    // from one building. Floor and entity stay -1 because the stores may differ in both.
    return groupSearchEntity(2, {propertyId, buildingId, -1, -1}, entityGroupId, std::move(members));
}

std::shared_ptr<PropertySearchEntities> CMSManager::getPropertySearchEntitiesInternal(int64_t propertyId) {
    // Passes -1 where the building variant below passes a building id.
    return std::make_shared<ContentPropertySearchEntities>(propertyId, -1);
}

std::shared_ptr<BuildingSearchEntities> CMSManager::getBuildingSearchEntitiesInternal(int64_t propertyId,
                                                                                      int64_t buildingId) {
    VL_CONTENT_DEBUG("getBuildingSearchEntitiesInternal(propertyId:buildingId:)",
                     "Retrieving building search entities for %" PRId64 " - %" PRId64, propertyId,
                     buildingId);
    return std::make_shared<ContentBuildingSearchEntities>(propertyId, buildingId);
}

// Recents and favourites.

namespace {

// What the store's lists record of a content record.
ListedEntity listed(const CMSEntityInfo& entityInfo) {
    // The English name is recorded because it does not follow the user language, and
    // `fetchRecents` searches the store by it. `longName` would stop matching after a change of
    // language.
    return ListedEntity{entityInfo.propertyId(), entityInfo.buildingId(), entityInfo.floorId(),
                        entityInfo.entityId(), entityInfo.englishName()};
}

}  // namespace

void CMSManager::addToRecents(const std::string& campaignId, bool isSearch) {
    CMSPropertyDataManager::shared()->saveToRecents(campaignId, isSearch);
}

void CMSManager::addToRecents(const CMSEntityInfo& entityInfo, bool isSearch) {
    // The middle `false` is `byName`. Both flags are bools, so swapping them in a call to the
    // longer overload would compile without a warning.
    addToRecents(entityInfo, false, isSearch);
}

void CMSManager::addToRecents(const CMSEntityInfo& entityInfo, bool byName, bool isSearch) {
    CMSPropertyDataManager::shared()->saveToRecents(listed(entityInfo), byName, isSearch);
}

bool CMSManager::inRecents(int64_t propertyId, int64_t buildingId, const std::string& byName,
                           bool forSearch) {
    return CMSPropertyDataManager::shared()->inRecents(std::optional<int64_t>(propertyId),
                                                       std::optional<int64_t>(buildingId), byName, forSearch);
}

bool CMSManager::inRecents(const CMSEntityInfo& entityInfo, bool forSearch) {
    return CMSPropertyDataManager::shared()->inRecents(listed(entityInfo), forSearch);
}

bool CMSManager::inRecents(const CMSEntityInfo& entityInfo, const std::string& byName, bool forSearch) {
    return CMSPropertyDataManager::shared()->inRecents(listed(entityInfo), byName, forSearch);
}

std::vector<RecentEntityDO> CMSManager::fetchRecents(int64_t propertyId) {
    return CMSPropertyDataManager::shared()->fetchRecents(propertyId);
}

void CMSManager::fetchRecents(const std::vector<int64_t>& propertyIds, bool inSearch,
                              const SearchCompletion& completion) {
    // Each recent entry is resolved by a query of its own, using its property, building and
    // English name and no entity ids. The hits therefore follow the order of the recents, and one
    // entry can bring several hits when entities share a name.
    const auto store = CMSPropertyDataManager::shared();
    std::vector<CMSSearchResultInfo> results;
    for (const RecentEntityDO& entry : store->fetchRecents(propertyIds, inSearch)) {
        // The name is the only thing that narrows the query below to the entity, so an entry
        // without one is passed over.
        if (!entry.englishName) continue;
        const auto hits =
            store->fetchBuildingEntities(entry.propertyId, entry.buildingId, {}, entry.englishName);
        if (hits) results.insert(results.end(), hits->begin(), hits->end());
    }
    // Called before this method returns, and also when no entry matched, in which case it gets an
    // empty list.
    if (completion) completion(std::move(results));
}

void CMSManager::fetchForCategory(int64_t propertyId, int64_t buildingId,
                                  const std::vector<int64_t>& entityIds, const std::string& categoryName,
                                  const SearchCompletion& completion) {
    auto hits = CMSPropertyDataManager::shared()->fetchBuildingEntities(propertyId, buildingId, entityIds,
                                                                        std::nullopt, categoryName);
    // The store's answer is handed on as it came, so an absent result stays absent, whereas
    // `fetchRecents` gives an empty list in that case.
    if (completion) completion(std::move(hits));
}

void CMSManager::addToFavorites(const CMSEntityInfo& entityInfo, bool byName) {
    CMSPropertyDataManager::shared()->saveFavoriteEntity(listed(entityInfo), byName);
}

void CMSManager::removeFromFavorites(const CMSEntityInfo& entityInfo, bool byName) {
    CMSPropertyDataManager::shared()->deleteFavoriteEntity(listed(entityInfo), byName);
}

bool CMSManager::isFavorite(const CMSEntityInfo& entityInfo, bool byName) {
    return CMSPropertyDataManager::shared()->isFavorite(listed(entityInfo), byName);
}

std::vector<FavoriteEntityDO> CMSManager::fetchFavorites(int64_t propertyId) {
    return CMSPropertyDataManager::shared()->fetchFavorites(propertyId);
}

std::pair<std::optional<std::string>, std::optional<std::string>> CMSManager::fetchStoreLogo(
    int64_t propertyId, int64_t buildingId, int64_t entityId) const {
    return CMSBuildingDataManager::shared()->fetchStoreLogo(propertyId, buildingId, entityId);
}

// Destination instructions.

std::optional<DestinationInstructionsEntity> CMSManager::fetchDestinationInstructionEntity(
    int64_t propertyId) {
    return CMSDestinationInstructionsManager::shared()->getDestinationInstructionEntityFromDB(propertyId);
}

// The ids run from entity to property here, the reverse of the order most look-ups in this class
// use. All are `int64_t`, so the compiler does not notice a swap.
std::optional<RoutingMessageEntity> CMSManager::fetchEntityFromDestinationInstructions(int64_t entityId,
                                                                                       int64_t buildingId,
                                                                                       int64_t propertyId) {
    return CMSDestinationInstructionsManager::shared()->fetchEntityFromDestinationInstructions(
        entityId, buildingId, propertyId);
}

// Global search. The shared network client is used: it carries the configured content server and its
// session, which a client made for one call would not.

void CMSManager::performGlobalCategorySearch(const std::vector<int64_t>& propertyIds,
                                             const std::string& categoryName,
                                             SearchCompletion completion) const {
    // The search goes straight to the network client. The records in memory are not consulted, so
    // the properties named need not have been added to the manager.
    VLNetworkManager::shared()->cmsGlobalSearchCategories(propertyIds, categoryName, std::move(completion));
}

void CMSManager::performGlobalSearch(const std::vector<int64_t>& propertyIds, const std::string& lookup,
                                     SearchCompletion completion) const {
    VLNetworkManager::shared()->cmsGlobalSearch(propertyIds, lookup, std::move(completion));
}

// Building data.

void CMSManager::deserializeBuildingData(int64_t propertyId, int64_t buildingId) {
    static constexpr char kFunction[] = "deserializeBuildingData(propertyId:buildingId:)";
    VL_CONTENT_DEBUG(kFunction, "Building Fetch: property %" PRId64 " - building %" PRId64 ".", propertyId,
                     buildingId);
    // A building is fetched only for a property that has a record, because `addStores` can attach
    // stores only to a building reached through such a record. `fetchPropertyInfo` does not create
    // one for a property that was never stored.
    if (!shared()->getPropertyInfo(propertyId)) {
        VL_CONTENT_DEBUG(kFunction, "%s", "Building Fetch: No matching property.");
        return;
    }
    VL_CONTENT_DEBUG(kFunction, "%s", "Building Fetch: Will fetch data.");
    getBuildingData(propertyId, buildingId);
}

// The network client's building fetch blocks until it has ended, so it runs on the caller's thread: the
// outcome is the same as a fetch on a worker waited for, without the hop.

void CMSManager::getBuildingData(int64_t propertyId, int64_t buildingId) {
    const bool fetched = VLNetworkManager::shared()->cmsFetchBuildingData(propertyId, buildingId, false);
    // The outcome goes to the log only. A caller that has to know it uses `getBuildingDataAsync`,
    // or looks for the stores afterwards.
    VL_CONTENT_DEBUG("getBuildingData(propertyId:buildingId:)",
                     "Fetched Building Data for Property %" PRId64 ", Building %" PRId64 ". %s", propertyId,
                     buildingId, fetched ? "Success" : "Failed");
}

void CMSManager::getBuildingDataAsync(int64_t propertyId, int64_t buildingId,
                                      std::function<void(bool)> complete) {
    const bool fetched = VLNetworkManager::shared()->cmsFetchBuildingData(propertyId, buildingId, true);
    // The fetch has ended by now, so `complete` runs on the caller's thread before this method
    // returns. A caller must not hold a lock that `complete` needs, nor count on doing work
    // between the call and the callback.
    if (complete) complete(fetched);
}

// Placeholders.

std::string CMSManager::getPolygonName() {
    notImplemented("getPolygonName()");
    return "";
}

float CMSManager::getBuildingFloorDeltaZ(int64_t) {
    notImplemented("getBuildingFloorDeltaZ(_:)");
    return 0.0f;
}

float CMSManager::getBuildingMinZ(int64_t) {
    notImplemented("getBuildingMinZ(_:)");
    return 0.0f;
}

VelnoraBuildingCurrentStatus CMSManager::getBuildingCurrentStatus(int64_t) {
    notImplemented("getBuildingCurrentStatus(_:)");
    return static_cast<VelnoraBuildingCurrentStatus>(-1);
}

void CMSManager::getRouteDistanceTimeEstimate() { notImplemented("getRouteDistanceTimeEstimate()"); }

std::string CMSManager::getBuildingEntityCategoryName(int64_t, int64_t) {
    notImplemented("getBuildingEntityCategoryName(_:entityId:)");
    return "";
}

std::string CMSManager::getBuildingEntityCategoryUid(int64_t, int64_t) {
    notImplemented("getBuildingEntityCategoryUid(_:entityId:)");
    return "";
}

void CMSManager::categoryMap() { notImplemented("categoryMap()"); }

std::string CMSManager::getCategoryName() {
    notImplemented("getCategoryName()");
    return "";
}

// Not to be confused with the overload taking a property id, which returns the property's
// installed tree or null. This one gives a new empty tree of another type on each call, and never
// null.
std::shared_ptr<VLCategoryTree> CMSManager::getCategoryTree() {
    notImplemented("getCategoryTree()");
    return std::make_shared<VLCategoryTree>();
}

std::string CMSManager::getCategoryKey() {
    notImplemented("getCategoryKey()");
    return "";
}

std::string CMSManager::getCategoryGuid() {
    notImplemented("getCategoryGuid()");
    return "";
}

std::string CMSManager::getCategoryImageGuid() {
    notImplemented("getCategoryImageGuid()");
    return "";
}

void CMSManager::getCategoryRoots() { notImplemented("getCategoryRoots()"); }

void CMSManager::isCategoryInSubTree() { notImplemented("isCategoryInSubTree()"); }

std::string CMSManager::getSelectedImageGuid() {
    notImplemented("getSelectedImageGuid()");
    return "";
}

std::vector<std::string> CMSManager::getChildrenGuids() {
    notImplemented("getChildrenGuids()");
    return {};
}

std::vector<std::string> CMSManager::getOrderedChildrenGuids() {
    notImplemented("getOrderedChildrenGuids()");
    return {};
}

std::string CMSManager::getPropertyFullAddress(int64_t) {
    notImplemented("getPropertyFullAddress(_:)");
    return "";
}

std::string CMSManager::getPropertyStreetAddress(int64_t) {
    notImplemented("getPropertyStreetAddress(_:)");
    return "";
}

std::string CMSManager::getPropertyPostalCode(int64_t) {
    notImplemented("getPropertyPostalCode(_:)");
    return "";
}

// Returns a new empty object, so the result is not null even for an unknown property. The periods
// held in memory come from `getHoursForProperty`.
std::shared_ptr<VLHoursOfOperation> CMSManager::getPropertyHours(int64_t) {
    notImplemented("getPropertyHours(_:)");
    return std::make_shared<VLHoursOfOperation>();
}

// -1 is also what `CMSFloorInfo` uses for ids that were not set, so callers can test for it in the
// same way.
int64_t CMSManager::getPropertyCityId(int64_t) {
    notImplemented("getPropertyCityId(_:)");
    return -1;
}

std::string CMSManager::getPropertyCityName(int64_t) {
    notImplemented("getPropertyCityName(_:)");
    return "";
}

int64_t CMSManager::getPropertyCountyId(int64_t) {
    notImplemented("getPropertyCountyId(_:)");
    return -1;
}

std::string CMSManager::getPropertyCountryLongName(int64_t) {
    notImplemented("getPropertyCountryLongName(_:)");
    return "";
}

std::string CMSManager::getPropertyCountryShortName(int64_t) {
    notImplemented("getPropertyCountryShortName(_:)");
    return "";
}

int64_t CMSManager::getPropertyStateProvinceId(int64_t) {
    notImplemented("getPropertyStateProvinceId(_:)");
    return -1;
}

std::string CMSManager::getPropertyStateProvinceLongName(int64_t) {
    notImplemented("getPropertyStateProvinceLongName(_:)");
    return "";
}

std::string CMSManager::getPropertyStateProvinceShortName(int64_t) {
    notImplemented("getPropertyStateProvinceShortName(_:)");
    return "";
}

// The bridge's `getPropertyWebsite` passes this answer on. A website held in a record is read from
// the record itself, through `website()`.
std::string CMSManager::getPropertyWebsiteInternal(int64_t) {
    notImplemented("getPropertyWebsiteInternal(_:)");
    return "";
}

std::string CMSManager::getPropertyPhoneNumberInternal(int64_t) {
    notImplemented("getPropertyPhoneNumberInternal(_:)");
    return "";
}

void CMSManager::getLayerStyle() { notImplemented("getLayerStyle()"); }

// The bridge's content services, each backed by the class operation named in its body.

namespace {

// Adapts the manager's static operations to the virtual interface the bridge calls. It has no
// fields, so one instance can serve any number of callers, and whatever locking is needed happens
// in the operations it forwards to.
class CMSManagerBridgeConformance final : public BridgeCMSManagerInterface {
  public:
    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                    int64_t entityId) override {
        return CMSManager::getSearchEntityForPropertyInternal(propertyId, entityId);
    }
    std::shared_ptr<VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId, int64_t buildingId,
                                                                    int64_t entityId) override {
        return CMSManager::getSearchEntityForBuildingInternal(propertyId, buildingId, entityId);
    }
    std::shared_ptr<PropertySearchEntities> getPropertySearchEntities(int64_t propertyId) override {
        return CMSManager::getPropertySearchEntitiesInternal(propertyId);
    }
    std::string getPropertyWebsite(int64_t propertyId) override {
        return CMSManager::getPropertyWebsiteInternal(propertyId);
    }
    std::string getPropertyPhoneNumber(int64_t propertyId) override {
        return CMSManager::getPropertyPhoneNumberInternal(propertyId);
    }
    std::string getPropertyImageUid(int64_t propertyId) override {
        return CMSManager::getPropertyImageUidInternal(propertyId);
    }
    // The bridge's calling thread is held until the sync check, the category tree and the
    // destination instructions have all ended.
    void fetchPropertyInfos(int64_t propertyId, bool syncCheck) override {
        CMSManager::fetchPropertyInfo(propertyId, syncCheck);
    }
    // This also blocks, until the building fetch has ended, and reports no outcome to the bridge.
    void deserializeBuildingData(int64_t propertyId, int64_t buildingId) override {
        CMSManager::deserializeBuildingData(propertyId, buildingId);
    }
    void getLayerStyle() override { CMSManager::getLayerStyle(); }
    std::shared_ptr<BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId,
                                                                      int64_t buildingId) override {
        return CMSManager::getBuildingSearchEntitiesInternal(propertyId, buildingId);
    }
    std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) override {
        return CMSManager::getBuildingEntityCategoryUid(buildingId, entityId);
    }
    std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) override {
        return CMSManager::getBuildingEntityCategoryName(buildingId, entityId);
    }
};

}  // namespace

std::shared_ptr<BridgeCMSManagerInterface> CMSManager::bridgeInterface() {
    // Created on the first call and kept for the life of the program. It stores no pointer to the
    // manager, so `resetSharedForTesting` does not leave it tied to an old one: operations that
    // need the manager ask `shared()` at each call.
    static const auto conformance = std::make_shared<CMSManagerBridgeConformance>();
    return conformance;
}

}  // namespace Velnora
