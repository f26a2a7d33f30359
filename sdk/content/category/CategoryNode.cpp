/*
 * Builds and searches a tree of nodes. `addChild` sets both directions of a link, and the searches
 * recurse through copies of the child lists, so no node's lock is held while its children are
 * visited. Nodes must be owned by a `shared_ptr`, because `addChild` and a matching search call
 * `shared_from_this`.
 */
#include "sdk/content/category/CategoryNode.h"

#include <utility>

namespace Velnora {

CategoryNode::CategoryNode(std::shared_ptr<Category> value, NodeType nodeType)
    : value_(std::move(value)), nodeType_(nodeType) {}

CategoryNode::CategoryNode(std::shared_ptr<Category> value, NodeType nodeType, Nodes children)
    : CategoryNode(std::move(value), nodeType) {
    childNodes_ = std::move(children);
}

std::shared_ptr<CategoryNode> CategoryNode::parent() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return parent_.lock();
}

CategoryNode::Nodes CategoryNode::childNodes() const {
    VelnoraCpp::MutexLock hold(mutex_);
    return childNodes_;
}

std::vector<std::shared_ptr<iCategory>> CategoryNode::childCategories() {
    VelnoraCpp::MutexLock hold(mutex_);
    // The optional tells "not built yet" from "built and empty", so a leaf also builds its list
    // once. A child without a value contributes a null entry.
    if (!childCategories_) {
        childCategories_.emplace();
        for (const auto& child : childNodes_) childCategories_->push_back(child->value());
    }
    return *childCategories_;
}

bool CategoryNode::addChild(const std::shared_ptr<CategoryNode>& child) {
    if (!child) return false;
    // Starting at this node also refuses adding it to itself. In top, a, b, a call of
    // `b->addChild(top)` climbs b, a, top and is refused.
    for (std::shared_ptr<CategoryNode> ancestor = shared_from_this(); ancestor;
         ancestor = ancestor->parent()) {
        if (ancestor == child) return false;
    }
    {
        // This scope releases our lock before the child's is taken; holding both could deadlock
        // with another thread locking them in the opposite order.
        VelnoraCpp::MutexLock hold(mutex_);
        childNodes_.push_back(child);
    }
    VelnoraCpp::MutexLock hold(child->mutex_);
    child->parent_ = weak_from_this();
    return true;
}

std::shared_ptr<CategoryNode> CategoryNode::find(const Category& category) { return findById(category.id()); }

std::shared_ptr<CategoryNode> CategoryNode::findById(const std::string& id) {
    // A node with a null value matches nothing, but its children are still searched.
    if (value_ && value_->id() == id) return shared_from_this();
    for (const auto& child : childNodes()) {
        if (auto found = child->findById(id)) return found;
    }
    return nullptr;
}

CategoryNode::Nodes CategoryNode::findByName(const std::string& name) {
    Nodes found;
    if (value_ && value_->name() == name) found.push_back(shared_from_this());
    for (const auto& child : childNodes()) {
        Nodes below = child->findByName(name);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

}  // namespace Velnora
