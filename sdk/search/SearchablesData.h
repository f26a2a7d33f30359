#pragma once

// One node of the two-level tree the host's list screens show of a list of searchables: a group of items
// that share a display name (or one entity group) with the items as its children, or a leaf over one
// item. A value: copying a node copies its id, which is drawn at random when the node is made and is its
// identity. Built on demand by `groupSearchables` and `groupSearchableGroups`; the derived members read
// the items afresh. No lock; a node is used by one thread at a time, the items as their classes allow.

#include <boost/uuid/uuid.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/VLSearchEntity.h"
#include "sdk/search/ISearchable.h"

namespace Velnora {

class SearchablesData {
  public:
    using Searchables = std::vector<std::shared_ptr<ISearchable>>;

    // A leaf over `searchable` with a new id, name "" and no children.
    explicit SearchablesData(std::shared_ptr<ISearchable> searchable);

    const boost::uuids::uuid& id() const { return id_; }
    // The item the node stands for; a group node's first item.
    const std::shared_ptr<ISearchable>& searchable() const { return searchable_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::vector<SearchablesData>& children() const { return children_; }
    void setChildren(std::vector<SearchablesData> children) { children_ = std::move(children); }

    // A leaf's item's display name; a group's name.
    std::string displayName() const;
    // For a leaf over a search entity, that entity; null otherwise.
    std::shared_ptr<VLSearchEntity> entity() const;
    // The first non-empty logo base address, and logo id, of the children's entities; else those of the
    // node's own entity, "" included; absent when the node has no entity either.
    std::optional<std::string> logoImageUrl() const;
    std::optional<std::string> logoImageUid() const;

    // The items grouped by display name (exact), one node per name with a leaf per item, in the order the
    // names first occur; `groupSearchableGroups(list)` when the first item is an entity group. Null items
    // are skipped.
    static std::vector<SearchablesData> groupSearchables(const Searchables& list);
    // One node per item, named by its display name, with a leaf per search entity it stands for; ordered
    // by the first position of each display name in the list. Writes the debug line
    // "#Searchable will use Groups". Null items are skipped.
    static std::vector<SearchablesData> groupSearchableGroups(const Searchables& list);

    // Nodes are the same when their ids are.
    bool operator==(const SearchablesData& other) const { return id_ == other.id_; }

  private:
    boost::uuids::uuid id_;
    std::shared_ptr<ISearchable> searchable_;
    std::string name_;
    std::vector<SearchablesData> children_;
};

}  // namespace Velnora
