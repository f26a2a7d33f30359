#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class Entity;
class MapPolygon;
class Node;

// The search for the landmarks that route instructions name near an entity, over one level of map data:
// the property's outdoor data or one building's. Both levels search alike; what differs between them is
// the `Rule`, and a subclass reads the level's data. Map data that names an entity, node or polygon the
// level does not hold never fails the search: that element is skipped.
//
// Holds no map data. A subclass object lives for one query, on the caller's stack; the queries only read,
// so any thread may run them while the data is neither being built nor unloaded.
class NearbyLandmarks {
  public:
    // What differs between the property's search and a building's.
    struct Rule {
        // Candidates are the entities with a polygon in the spatial-grid cells within this many map metres
        // of the node.
        float bufferMetres;
        // For a point-of-interest subject, whether only a routable candidate's polygon that holds the node
        // makes that candidate the one landmark (a building's rule), or any candidate's (the property's).
        bool placedInRoutableOnly;
    };

    virtual ~NearbyLandmarks() = default;

    // The landmarks near one node of the subject entity, with their weighted distances (map metres): the
    // parentless entities (other than the subject and its containers) whose polygon lies in the cells
    // around the node and is seen from the node, each distance weighted by size: a polygon of a third of
    // the largest area or less counts three times its distance, as does one without a positive area. For
    // a point-of-interest subject whose node lies in a candidate's polygon (see Rule): only that entity,
    // at 0. Unordered; empty for an unknown node or subject.
    std::vector<std::pair<int32_t, float>> distanceSizes(int32_t nodeId, int32_t entityId) const;
    // Ids of landmarks near the entity, nearest first: its parent when the level holds the parent, then the
    // landmarks near its nodes by weighted distance (distances that are not numbers last), each once (the
    // parent may come again). An unknown entity gives an empty list.
    std::vector<int32_t> landmarkIds(int32_t entityId) const;

  protected:
    explicit NearbyLandmarks(const Rule& rule) : rule_(rule) {}

    // The level's data; each look-up gives null (or empty) for what the level does not hold.
    virtual std::shared_ptr<Entity> entity(int32_t entityId) const = 0;
    // All the level's entities, or null without an entity collection.
    virtual const HashMap<int32_t, Entity>* entities() const = 0;
    virtual std::shared_ptr<Node> node(int32_t nodeId) const = 0;
    virtual std::shared_ptr<MapPolygon> polygon(int32_t polygonId) const = 0;
    // The polygon ids of the spatial-grid cells within `bufferMetres` of the node.
    virtual HashSet<int32_t> localPolygonIds(const Node& node, float bufferMetres) const = 0;
    // Whether the node sees the polygon (at least one of its corners), floor openings and obstacles not
    // blocking.
    virtual bool seesPolygon(int32_t polygonId, const Node& node) const = 0;

  private:
    Rule rule_;
};

// The search over a level whose data class has the look-ups getEntity, getNode, getPolygon and
// getLocalPolygonIds (PropertyData, BuildingDataUtils); a subclass adds the entity map and the sight test.
template <typename Level>
class LevelLandmarks : public NearbyLandmarks {
  protected:
    // `level` must outlive the object.
    LevelLandmarks(const Level& level, const Rule& rule) : NearbyLandmarks(rule), level_(level) {}

    std::shared_ptr<Entity> entity(int32_t entityId) const override { return level_.getEntity(entityId); }
    std::shared_ptr<Node> node(int32_t nodeId) const override { return level_.getNode(nodeId); }
    std::shared_ptr<MapPolygon> polygon(int32_t polygonId) const override {
        return level_.getPolygon(polygonId);
    }
    HashSet<int32_t> localPolygonIds(const Node& node, float bufferMetres) const override {
        return level_.getLocalPolygonIds(node, bufferMetres);
    }

    const Level& level_;
};

}  // namespace VelnoraCpp
