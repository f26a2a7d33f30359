/*
 * Gives tests control over what search look-ups answer and a record of which routing entries were
 * called. ScopedSearchContent creates one FakeSearchContent and installs it under both search
 * interfaces, so look-ups and content readings draw on the same fields, which a test may change
 * between calls. The plain classes are the values those look-ups hand out, or that a test builds
 * directly. RecordingRouting turns each entry call into a Call, appends it under a mutex, and
 * hands tests a snapshot of the list.
 */
#pragma once

// Test doubles for the bridge's routing and search seams: a content layer that answers search entities
// from plain values, and a recording set of the SDK's routing entries. Each Scoped* installs its double
// for the length of a test and uninstalls it afterwards.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/Searchable.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiRouting.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "bridge/support/VelnoraSearchEntity.h"

namespace VelnoraCpp::TestSupport {

// A searchable item that is not a search entity (as a tag is): a name and its locations.
class PlainSearchable : public Velnora::Searchable {
  public:
    PlainSearchable(std::string name, std::vector<std::shared_ptr<Velnora::VLMercatorZone>> locations)
        : name_(std::move(name)), locations_(std::move(locations)) {}

    // Taken from the first location only: with locations in buildings 3 and 4, buildingId() is 3.
    // An empty list gives -1, and a list that is not empty must start with a non-null zone because
    // it is dereferenced here.
    int64_t propertyId() const override { return locations_.empty() ? -1 : locations_[0]->propertyId(); }
    int64_t buildingId() const override { return locations_.empty() ? -1 : locations_[0]->buildingId(); }
    std::string name() const override { return name_; }
    std::string categoryName() const override { return {}; }
    // Null even when locations() has entries, so positions can be had from the list alone.
    std::shared_ptr<Velnora::VLMercator> location() const override { return nullptr; }
    std::vector<std::string> categoryTags() const override { return {}; }
    std::string categoryUid() const override { return {}; }
    std::vector<std::string> categoryTagUids() const override { return {}; }
    std::vector<std::shared_ptr<Velnora::VLMercatorZone>> locations() const override { return locations_; }
    std::string matchWord() const override { return {}; }
    bool isSearchEntity() const override { return false; }
    int64_t floorId() const override { return -1; }
    std::vector<std::shared_ptr<Velnora::VLEntityZone>> entityZones() const override { return {}; }
    int64_t identifier() const override { return -1; }
    std::string idString() const override { return {}; }

  private:
    std::string name_;
    std::vector<std::shared_ptr<Velnora::VLMercatorZone>> locations_;
};

// A content search entity of plain ids.
class PlainSearchEntity : public Velnora::VelnoraSearchEntity {
  public:
    // The ids are stored unchecked, but mapDataType also decides which of them survive copy().
    PlainSearchEntity(int64_t propertyId, int64_t buildingId, int64_t floorId, int64_t entityId,
                      int64_t mapDataType)
        : propertyId_(propertyId),
          buildingId_(buildingId),
          floorId_(floorId),
          entityId_(entityId),
          mapDataType_(mapDataType) {}

    int64_t propertyId() const override { return propertyId_; }
    int64_t buildingId() const override { return buildingId_; }
    int64_t floorId() const override { return floorId_; }
    int64_t entityId() const override { return entityId_; }
    int64_t mapDataType() const override { return mapDataType_; }
    // Only map data types 1 and 2 keep their ids. For any other type the copy keeps just the
    // floor: (4, 5, 31, 77, 3) copies to (0, 0, 31, 0, 0), and copying that again changes nothing.
    std::shared_ptr<Velnora::VelnoraSearchEntity> copy() const override {
        if (mapDataType_ != 1 && mapDataType_ != 2)
            return std::make_shared<PlainSearchEntity>(0, 0, floorId_, 0, 0);
        return std::make_shared<PlainSearchEntity>(propertyId_, buildingId_, floorId_, entityId_,
                                                   mapDataType_);
    }

  private:
    int64_t propertyId_, buildingId_, floorId_, entityId_, mapDataType_;
};

// Echoes the ids it was asked for, so a test can tell which building a result belongs to.
class PlainBuildingSearchEntities : public Velnora::BuildingSearchEntities {
  public:
    PlainBuildingSearchEntities(int64_t propertyId, int64_t buildingId)
        : propertyId_(propertyId), buildingId_(buildingId) {}
    int64_t getPropertyId() const override { return propertyId_; }
    int64_t getBuildingId() const override { return buildingId_; }

  private:
    int64_t propertyId_, buildingId_;
};

// Adds nothing to its base; it lets a property fetch answer with a non-null object.
class PlainPropertySearchEntities : public Velnora::PropertySearchEntities {};

// Answers every look-up with a bare search entity of the ids asked for (floor id `floorId`), and every
// content reading from the fields below. Counts the property-list fetches.
class FakeSearchContent : public Velnora::BridgeCMSManagerSearch, public Velnora::VLSearchEntityContent {
  public:
    // Never answers null. The building is fixed at -1 and the type at 1, a type whose ids copy()
    // keeps. floorId is read at the moment of the call, so changing the field later leaves
    // entities already handed out as they were.
    std::shared_ptr<Velnora::VelnoraSearchEntity> getSearchEntityForProperty(int64_t propertyId,
                                                                             int64_t entityId) override {
        return std::make_shared<PlainSearchEntity>(propertyId, -1, floorId, entityId, 1);
    }
    // Same as the property look-up, but with the caller's building id and type 2.
    std::shared_ptr<Velnora::VelnoraSearchEntity> getSearchEntityForBuilding(int64_t propertyId,
                                                                             int64_t buildingId,
                                                                             int64_t entityId) override {
        return std::make_shared<PlainSearchEntity>(propertyId, buildingId, floorId, entityId, 2);
    }
    // The property id is ignored, and each call counts, repeated ones included. The counter is a
    // plain int without a lock, so fetches and reads of it must not overlap on different threads.
    std::shared_ptr<Velnora::PropertySearchEntities> getPropertySearchEntities(int64_t) override {
        ++propertyListFetches;
        return std::make_shared<PlainPropertySearchEntities>();
    }
    std::shared_ptr<Velnora::BuildingSearchEntities> getBuildingSearchEntities(int64_t propertyId,
                                                                               int64_t buildingId) override {
        return std::make_shared<PlainBuildingSearchEntities>(propertyId, buildingId);
    }

    // The entity is ignored here, so all entities share one name until the field is changed.
    std::string entityName(const Velnora::VLSearchEntity&) override { return name; }
    std::string entityCategoryName(const Velnora::VLSearchEntity&) override { return "Shops"; }
    // A field value of 0 or more overrides the entity's own id. With the default -1, an entity
    // whose search id is 77 answers 77; with the field at 0 it answers 0.
    int64_t entityIdentifier(const Velnora::VLSearchEntity& entity) override {
        return identifier >= 0 ? identifier : entity.searchEntityId();
    }
    std::vector<std::shared_ptr<Velnora::VLEntityZone>> entityZoneArray(
        const Velnora::VLSearchEntity&) override {
        return zones;
    }
    std::vector<std::shared_ptr<Velnora::VLZoneLabel>> zoneLabelArray(
        const Velnora::VLSearchEntity&) override {
        return {};
    }

    int64_t floorId = -1;
    std::string name;
    int64_t identifier = -1;
    std::vector<std::shared_ptr<Velnora::VLEntityZone>> zones;
    int propertyListFetches = 0;
};

// Keep only one alive at a time: destruction installs null and does not bring back whatever was
// installed before.
class ScopedSearchContent {
  public:
    ScopedSearchContent() : content_(std::make_shared<FakeSearchContent>()) {
        // Both interfaces get the same object, so a field set through the operators below affects
        // both.
        Velnora::BridgeCMSManagerSearch::install(content_);
        Velnora::VLSearchEntityContent::install(content_);
    }
    // The body runs before content_ is released, so both seams are cleared while this object still
    // holds its reference.
    ~ScopedSearchContent() {
        Velnora::BridgeCMSManagerSearch::install(nullptr);
        Velnora::VLSearchEntityContent::install(nullptr);
    }
    FakeSearchContent& operator*() const { return *content_; }
    FakeSearchContent* operator->() const { return content_.get(); }

  private:
    std::shared_ptr<FakeSearchContent> content_;
};

// Records every routing entry call with its arguments, in order.
class RecordingRouting : public Velnora::BridgeVelnoraCoreSyncApiRouting {
  public:
    // One shape serves all the entries. The entry string tells which fields carry meaning; the
    // others keep their defaults, so flag says something only for onRoutingStatus.
    struct Call {
        std::string entry;
        bool flag = false;
        std::shared_ptr<Velnora::VLRouteResponse> response;
        std::vector<std::shared_ptr<Velnora::VLRouteSegment>> segments;
        std::vector<std::shared_ptr<Velnora::VLRouteSegment>> visited;
        std::vector<std::shared_ptr<Velnora::VLRouteSegment>> upcoming;
        std::shared_ptr<Velnora::VLRouteUserProgress> progress;
        std::vector<std::shared_ptr<Velnora::VLRouteNode>> nodes;
        std::shared_ptr<Velnora::VelnoraWaypoint> waypoint;
    };

    void onRouteResponse(std::shared_ptr<Velnora::VLRouteResponse> response) override {
        Call call;
        call.entry = "onRouteResponse";
        call.response = std::move(response);
        record(std::move(call));
    }
    void onRoutingStatus(bool on, std::shared_ptr<Velnora::VLRouteResponse> response) override {
        Call call;
        call.entry = "onRoutingStatus";
        call.flag = on;
        call.response = std::move(response);
        record(std::move(call));
    }
    void onRouteSegmentReached(std::shared_ptr<Velnora::VLRouteSegment> current,
                               std::vector<std::shared_ptr<Velnora::VLRouteSegment>> visited,
                               std::vector<std::shared_ptr<Velnora::VLRouteSegment>> upcoming) override {
        Call call;
        call.entry = "onRouteSegmentReached";
        // The current segment becomes a list of one, and a null segment still takes up that one
        // place.
        call.segments = {std::move(current)};
        call.visited = std::move(visited);
        call.upcoming = std::move(upcoming);
        record(std::move(call));
    }
    void onUserProgressAlongRoute(std::shared_ptr<Velnora::VLRouteUserProgress> progress) override {
        Call call;
        call.entry = "onUserProgressAlongRoute";
        call.progress = std::move(progress);
        record(std::move(call));
    }
    void onRouteInstruction(std::shared_ptr<Velnora::VLRouteNode> next,
                            std::shared_ptr<Velnora::VLRouteNode> afterNext) override {
        Call call;
        call.entry = "onRouteInstruction";
        // The list has two places in a fixed order, next and then the one after; a null node keeps
        // its place, so index 1 can be read after checking for this entry.
        call.nodes = {std::move(next), std::move(afterNext)};
        record(std::move(call));
    }
    void onRouteRecalculation(std::shared_ptr<Velnora::VLRouteResponse> response) override {
        Call call;
        call.entry = "onRouteRecalculation";
        call.response = std::move(response);
        record(std::move(call));
    }
    void onDestinationReached(std::shared_ptr<Velnora::VelnoraWaypoint> waypoint) override {
        Call call;
        call.entry = "onDestinationReached";
        call.waypoint = std::move(waypoint);
        record(std::move(call));
    }

    // Returns a copy made under the lock, so a test can walk it while more calls arrive. The
    // recorded pointers are shared with the originals, not deep copies.
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    // The entries fill their Call before coming here, so the lock covers only the append. With
    // several threads, the recorded order is the order in which they got the lock.
    void record(Call call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }

    // Mutable so that the const calls() can lock it.
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace VelnoraCpp::TestSupport
