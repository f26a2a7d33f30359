#pragma once

// The way up from the network client into the content manager and the content store. The network client
// downloads content replies and reads them back from its file cache; turning a reply into in-memory content
// (category trees, building stores), loading stored properties and writing replies into the content store
// belong to the content and persistence areas above it. Those areas implement this interface in one class
// and install it at start-up; while none is installed the network client downloads and caches replies but
// hands them to nobody (each operation below then behaves as "nothing stored, nothing extracted", and the
// completions are called with nothing or false so that every waiting caller is released).
//
// Threads: the network client calls these operations on its calling thread or on the HTTP client's
// callback thread, possibly several at once; implementations guard their own state. Every completion
// is called exactly once, synchronously, before the operation returns, except `fetchPropertyCategoryTree`,
// whose `finished` may come later on another thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class CMSCategoryTree;
struct EntitiesResponse;
struct GlobalCategoriesResponse2;
struct PropertyCategoriesResponse;

class VLNetworkContentDelegate {
  public:
    // Called with the tree that was built, or null.
    using TreeCompletion = std::function<void(std::shared_ptr<CMSCategoryTree> tree)>;
    // Called with whether the operation succeeded.
    using FlagCompletion = std::function<void(bool success)>;

    // A stored property's identifier and the sync identifier stored with its content.
    struct StoredSyncId {
        int32_t propertyId = 0;
        std::optional<std::string> syncId;
    };

    virtual ~VLNetworkContentDelegate() = default;

    // Content manager.

    // Builds the property's category tree from a category reply, installs it as the property's tree in the
    // content manager, then calls `completion` with it (never null) before returning.
    virtual void extractPropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                           const TreeCompletion& completion) = 0;
    // Builds the global category tree from a global category reply, makes it the content manager's global
    // tree and returns it (never null).
    virtual std::shared_ptr<CMSCategoryTree> installGlobalCategories(
        const GlobalCategoriesResponse2& data) = 0;
    // Turns the entities of a building content reply into the building's stores in the content manager;
    // `completion` gets false at once when the reply has no entity list, else true once the stores were
    // handed over.
    virtual void extractBuildingData(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                                     const FlagCompletion& completion) = 0;
    // For each property of `propertyIds` that the content store holds, builds its in-memory content from the
    // stored record and registers it with the content manager (replacing an earlier one).
    virtual void addStoredProperties(const std::vector<int64_t>& propertyIds) = 0;
    // Starts the content manager's category-tree fetch of one property (which comes back down through the
    // network client) and calls `finished` once when it has ended, whatever it got.
    virtual void fetchPropertyCategoryTree(int64_t propertyId, std::function<void()> finished) = 0;
    // The sync identifier of the property content that the content manager holds, or nothing.
    virtual std::optional<std::string> propertyContentSyncId(int64_t propertyId) = 0;

    // Content store.

    // The stored properties among `propertyIds` that have a sync identifier, with it; empty on a failed read.
    virtual std::vector<StoredSyncId> fetchSyncIds(const std::vector<int64_t>& propertyIds) = 0;
    // The sync identifier of the categories stored for the property, or nothing.
    virtual std::optional<std::string> fetchCategorySyncId(int64_t propertyId) = 0;
    // Writes a property content reply, with its sync identifier, into the content store; returns when done.
    virtual void saveProperty(int64_t propertyId, const EntitiesResponse& data) = 0;
    // Writes a category reply into the content store and calls `completion` with the outcome.
    virtual void savePropertyCategories(int64_t propertyId, const PropertyCategoriesResponse& data,
                                        const FlagCompletion& completion) = 0;
    // Writes a building content reply into the content store and calls `completion` with the outcome.
    virtual void saveStore(int64_t propertyId, int64_t buildingId, const EntitiesResponse& data,
                           const FlagCompletion& completion) = 0;
    // The sync identifier of the building content stored for the building, or nothing. A content side
    // without building records answers nothing, so the building is always downloaded.
    virtual std::optional<std::string> fetchBuildingSyncId(int64_t /*propertyId*/, int64_t /*buildingId*/) {
        return std::nullopt;
    }
    // Stores the destination-instruction document (JSON text as the server sent it) as the property's
    // instructions, replacing earlier ones; true when it was stored. A content side without an instruction
    // store keeps nothing and answers false.
    virtual bool saveDestinationInstructions(int64_t /*propertyId*/, const std::string& /*jsonText*/) {
        return false;
    }

    // Installs `delegate` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<VLNetworkContentDelegate> delegate) {
        VLServiceSlot<VLNetworkContentDelegate>::install(std::move(delegate));
    }
    // The installed delegate, or null.
    static std::shared_ptr<VLNetworkContentDelegate> installed() {
        return VLServiceSlot<VLNetworkContentDelegate>::installed();
    }
};

}  // namespace Velnora
