/*
 * Builds the two-level tree out of a flat list of items and answers for its nodes. The grouping
 * functions make a node over an item, name it and hand it its children last. Having at least one
 * child is what turns a node into a group: displayName then gives the stored name instead of the
 * item's, and entity gives null. The logo readers rest on that same switch, since they ask the
 * children first and the node itself afterwards.
 */
#include "sdk/search/SearchablesData.h"

#include <algorithm>
#include <atomic>
#include <boost/uuid/random_generator.hpp>
#include <cstring>
#include <exception>
#include <map>
#include <utility>

#include "sdk/search/SearchEntity.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "sdk/search/VLSearchEntitySearchFace.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// A random id; when the system gives no randomness, a process-wide count makes the ids still distinct.
boost::uuids::uuid newId() {
    try {
        // One generator per thread, because a single generator object must not be called from two
        // threads at once. If its construction throws, the variable stays uninitialised and the
        // next call on this thread tries again.
        thread_local boost::uuids::random_generator generate;
        return generate();
    } catch (const std::exception&) {
        static std::atomic<uint64_t> made{0};
        // Counts from 1 and fills the first 8 of the id's 16 bytes, so an id made here is never
        // the nil id.
        const uint64_t count = ++made;
        boost::uuids::uuid id{};
        std::memcpy(id.data, &count, sizeof count);
        return id;
    }
}

// The nodes sorted by the first position in `list` of an item with their display name.
void sortByFirstPosition(std::vector<SearchablesData>& nodes, const SearchablesData::Searchables& list) {
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < list.size(); ++i) {
        // try_emplace keeps the earlier index: names A, B, A give A position 0 and B position 1.
        if (list[i]) first.try_emplace(list[i]->displayName(), i);
    }
    const auto position = [&first](const SearchablesData& node) {
        const auto it = first.find(node.displayName());
        return it == first.end() ? first.size() : it->second;
    };
    // Stable, so nodes with equal names, which share one position, keep the order they were made
    // in.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&position](const SearchablesData& a, const SearchablesData& b) {
                         return position(a) < position(b);
                     });
}

// The first non-empty `read(entity)` over the children's entities, else `read` of the node's own entity.
template <typename Read>
std::optional<std::string> childThenOwn(const SearchablesData& node, Read read) {
    for (const auto& child : node.children()) {
        const auto entity = child.entity();
        if (!entity) continue;
        std::string value = read(*entity);
        if (!value.empty()) return value;
    }
    const auto own = node.entity();
    // entity() is null for a node with children, so only a leaf gets past this line. A group whose
    // children all read "" ends as absent, while a leaf with an empty value gives "".
    if (!own) return std::nullopt;
    return read(*own);
}

}  // namespace

SearchablesData::SearchablesData(std::shared_ptr<ISearchable> searchable)
    : id_(newId()), searchable_(std::move(searchable)) {}

std::string SearchablesData::displayName() const {
    if (!children_.empty()) return name_;
    return searchable_ ? searchable_->displayName() : std::string();
}

std::shared_ptr<VLSearchEntity> SearchablesData::entity() const {
    if (!children_.empty()) return nullptr;
    // The cast of a null pointer gives null, so a node without an item has no entity either.
    const auto* face = dynamic_cast<const VLSearchEntitySearchFace*>(searchable_.get());
    return face != nullptr ? face->entity() : nullptr;
}

std::optional<std::string> SearchablesData::logoImageUrl() const {
    return childThenOwn(*this,
                        [](const VLSearchEntity& e) { return VLSearchEntityExtension::logoImageBaseUrl(e); });
}

std::optional<std::string> SearchablesData::logoImageUid() const {
    return childThenOwn(*this,
                        [](const VLSearchEntity& e) { return VLSearchEntityExtension::logoImageUid(e); });
}

std::vector<SearchablesData> SearchablesData::groupSearchables(const Searchables& list) {
    // Only the front item decides; a null front leaves the whole list to the grouping by name
    // below.
    if (!list.empty() && dynamic_cast<const SearchEntity*>(list.front().get()) != nullptr)
        return groupSearchableGroups(list);
    std::vector<SearchablesData> nodes;
    std::vector<std::vector<SearchablesData>> children;
    std::map<std::string, size_t> nodeOfName;
    for (const auto& item : list) {
        if (!item) continue;
        std::string name = item->displayName();
        // Maps a name to an index that `nodes` and `children` share; an index stays valid when the
        // vectors grow. Names A, B, A give nodes A and B with two leaves and one. The map copies
        // the name, so it can still be moved into the node.
        const auto [at, added] = nodeOfName.try_emplace(name, nodes.size());
        if (added) {
            nodes.emplace_back(item);
            nodes.back().setName(std::move(name));
            children.emplace_back();
        }
        children[at->second].emplace_back(item);
    }
    // A name found once still gets its single leaf as a child, so each node returned here is a
    // group.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i].setChildren(std::move(children[i]));
    // Made in the order names first occur, which is the order the sort asks for.
    return nodes;
}

std::vector<SearchablesData> SearchablesData::groupSearchableGroups(const Searchables& list) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "groupSearchableGroups(_:)", __LINE__, "%s",
               "#Searchable will use Groups");
    std::vector<SearchablesData> nodes;
    for (const auto& item : list) {
        if (!item) continue;
        SearchablesData node(item);
        node.setName(item->displayName());
        std::vector<SearchablesData> children;
        for (const auto& entity : item->entities()) {
            if (entity) children.emplace_back(std::make_shared<VLSearchEntitySearchFace>(entity));
        }
        // An item without entities leaves the node childless, and it then behaves as a leaf over
        // that item.
        node.setChildren(std::move(children));
        nodes.push_back(std::move(node));
    }
    // Brings repeated names together: items named A, B, A come out as A, A, B.
    sortByFirstPosition(nodes, list);
    return nodes;
}

}  // namespace Velnora
