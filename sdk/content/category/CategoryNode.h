#pragma once

// One node of a property's category node tree: a synthetic top node, the root categories below it and
// their branch categories below those. A node owns its children and observes its parent weakly, so a top
// node keeps its tree alive and the tree has no cycles. `addChild` refuses a node that would stand in its
// own subtree, which keeps the searches finite. `mutex_` guards the mutable members; any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/category/Category.h"

namespace Velnora {

// The kind of a node: a root category's, a branch category's, or the synthetic top node.
enum class NodeType { Root, Branch, Other };

class CategoryNode : public std::enable_shared_from_this<CategoryNode> {
  public:
    using Nodes = std::vector<std::shared_ptr<CategoryNode>>;

    CategoryNode(std::shared_ptr<Category> value, NodeType nodeType);
    // With `children` as the child nodes; their parents are not changed.
    CategoryNode(std::shared_ptr<Category> value, NodeType nodeType, Nodes children);

    const std::shared_ptr<Category>& value() const { return value_; }
    NodeType nodeType() const { return nodeType_; }
    // The node this one hangs under, while it exists; null otherwise.
    std::shared_ptr<CategoryNode> parent() const;
    Nodes childNodes() const;
    // The `value` of each child node, built on the first read and kept.
    std::vector<std::shared_ptr<iCategory>> childCategories();

    // Appends `child` and makes this node its parent; false (and nothing changed) for null, for this node
    // or for one of its ancestors.
    bool addChild(const std::shared_ptr<CategoryNode>& child);

    // Depth-first pre-order searches of this node's subtree: the first node whose value equals `category`
    // (same id), the first whose value's id is `id`, and every node whose value's name is `name`.
    std::shared_ptr<CategoryNode> find(const Category& category);
    std::shared_ptr<CategoryNode> findById(const std::string& id);
    Nodes findByName(const std::string& name);

  private:
    const std::shared_ptr<Category> value_;
    const NodeType nodeType_;

    // `mutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mutex_;
    std::weak_ptr<CategoryNode> parent_ VL_GUARDED_BY(mutex_);
    Nodes childNodes_ VL_GUARDED_BY(mutex_);
    std::optional<std::vector<std::shared_ptr<iCategory>>> childCategories_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
