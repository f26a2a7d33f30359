/*
 * Turns notification types, given as enumerators or plain integers, into full names, and posts or
 * observes those names on the default notification centre. One table links types to name endings
 * and getRaw builds each name from it, so posting, registering and removing agree on the text.
 * Posts end in postNotificationWithUserInfo, which hands the work to the main queue, while
 * registration and removal act directly on the caller's thread.
 */
#include "sdk/api/VLCoreNotificationManager.h"

#include <array>
#include <utility>

#include "platform/DispatchQueue.h"

namespace Velnora {

namespace {

struct TypeEnding {
    VLCoreNotificationType type;
    std::string_view ending;
};

using Type = VLCoreNotificationType;

// Searched by value, not indexed, because the type values have gaps (13 is no type). A new type
// needs an entry here, with the array size raised to match; without an entry its posts are
// dropped.
constexpr std::array<TypeEnding, 24> kEndings{{
    {Type::initialized, "initialized"},
    {Type::building, "building"},
    {Type::nearBuilding, "nearBuilding"},
    {Type::entity, "entity"},
    {Type::location, "location"},
    {Type::routing, "routing"},
    {Type::sign, "sign"},
    {Type::activity, "activity"},
    {Type::banner, "banner"},
    {Type::nearbyEntities, "nearbyEntities"},
    {Type::selectNearbyEntityRequest, "selectNearbyEntityRequest"},
    {Type::zoneChange, "zoneChange"},
    {Type::bluetooth, "bluetooth"},
    {Type::imageFetched, "image.fetched"},
    {Type::dataDownload, "data.download"},
    {Type::buildingDataDeserialized, "building.data.deserialized"},
    {Type::propertyDataDeserialized, "property.data.deserialized"},
    {Type::marketingEvent, "marketing.event"},
    {Type::shareLocation, "shareLocation"},
    {Type::analytics, "analytics"},
    {Type::propertyCategoryUpdated, "property.category.updated("},
    {Type::categoriesGlobalUpdated, "categories.global.updated"},
    {Type::propertyUpdated, "property.updated"},
    {Type::dataCaptureUpdated, "dataCapture.updated"},
}};

using Key = VLCoreNotificationObjKey;

// Indexed by the key's value.
constexpr std::array<std::string_view, 9> kKeyTexts{
    "com.velnora.core.building.id",
    "com.velnora.core.property.id",
    "com.velnora.core.data.id",
    "com.velnora.core.request.type",
    "com.velnora.core.progress",
    "com.velnora.core.timestamp",
    "com.velnora.core.zoneChange.previous",
    "com.velnora.core.zoneChange.new",
    "com.velnora.core.nearbyEntity.list",
};

// Compares as integers, so a raw value can be tested before it is treated as a type. The result
// points into the constant table and stays valid; null means the value is not listed.
const TypeEnding* findType(int64_t value) {
    for (const TypeEnding& entry : kEndings) {
        if (static_cast<int64_t>(entry.type) == value) return &entry;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<VLCoreNotificationManager> VLCoreNotificationManager::main() {
    // Never destroyed, so a post during static destruction finds an instance, not a destroyed one.
    static auto* const instance =
        new std::shared_ptr<VLCoreNotificationManager>(std::make_shared<VLCoreNotificationManager>());
    return *instance;
}

void VLCoreNotificationManager::install() { BridgeVLCoreNotificationManager::install(main()); }

std::optional<VLCoreNotificationType> VLCoreNotificationManager::typeFromRawValue(int64_t value) {
    const TypeEnding* entry = findType(value);
    if (!entry) return std::nullopt;
    return entry->type;
}

std::string VLCoreNotificationManager::getRaw(VLCoreNotificationType type) {
    const TypeEnding* entry = findType(static_cast<int64_t>(type));
    return main()->notificationNameWithEnding(entry ? entry->ending : std::string_view());
}

// Checking first keeps an unknown integer from getting the bare prefix as its name. `*known` then
// selects the enumerator overload, so the last line is no recursion.
std::optional<std::string> VLCoreNotificationManager::getRaw(int64_t type) {
    const std::optional<VLCoreNotificationType> known = typeFromRawValue(type);
    if (!known) return std::nullopt;
    return getRaw(*known);
}

// The value is the index and its range is not checked, so `key` must lie between 0 and 8, and the
// texts must stay in the enumeration's order.
std::string_view VLCoreNotificationManager::objKeyText(objKey key) {
    return kKeyTexts[static_cast<size_t>(key)];
}

std::optional<VLCoreNotificationManager::objKey> VLCoreNotificationManager::objKeyFromText(
    std::string_view text) {
    // Relies on the same order as objKeyText: "com.velnora.core.progress" matches at index 4 and
    // gives the key of value 4. The whole text must match, prefix included.
    for (size_t i = 0; i < kKeyTexts.size(); ++i) {
        if (kKeyTexts[i] == text) return static_cast<objKey>(i);
    }
    return std::nullopt;
}

std::string VLCoreNotificationManager::notificationNameWithEnding(std::string_view ending) const {
    return coreBundleId_ + std::string(ending);
}

void VLCoreNotificationManager::postNotification(VLCoreNotificationType type) {
    postNotificationWithUserInfo(type, std::nullopt);
}

void VLCoreNotificationManager::postNotificationWithUserInfo(VLCoreNotificationType type,
                                                             std::optional<NotificationUserInfo> userInfo) {
    if (!findType(static_cast<int64_t>(type))) return;  // a value cast from outside the enumeration
    // The block owns the user information, since the caller may have returned before it runs, and
    // is mutable so that the map can be moved on. It captures no `this`: getRaw is static, so a
    // queued post does not depend on this manager's lifetime.
    DispatchQueue::main().async([type, userInfo = std::move(userInfo)]() mutable {
        NotificationCenter::defaultCenter().post(getRaw(type), std::move(userInfo));
    });
}

void VLCoreNotificationManager::addObserverAndPost(VLCoreNotificationType type, const void* observer,
                                                   Observer handler) {
    // Registration comes first: after a post from another thread, the main queue could otherwise
    // deliver the notification before the handler is in place.
    addObserver(type, observer, std::move(handler));
    postNotification(type);
}

void VLCoreNotificationManager::addObserver(VLCoreNotificationType type, const void* observer,
                                            Observer handler) {
    NotificationCenter::defaultCenter().addObserver(observer, getRaw(type), std::move(handler));
}

void VLCoreNotificationManager::removeAllObservers(const void* observer) {
    NotificationCenter::defaultCenter().removeObserver(observer);
}

void VLCoreNotificationManager::removeObserver(VLCoreNotificationType type, const void* observer) {
    NotificationCenter::defaultCenter().removeObserver(observer, getRaw(type));
}

void VLCoreNotificationManager::postNotificationWithInfo(int64_t type,
                                                         std::optional<NotificationUserInfo> userInfo) {
    if (const std::optional<VLCoreNotificationType> known = typeFromRawValue(type))
        postNotificationWithUserInfo(*known, std::move(userInfo));
}

void VLCoreNotificationManager::postNotification(int64_t type) {
    postNotificationWithInfo(type, std::nullopt);
}

}  // namespace Velnora
