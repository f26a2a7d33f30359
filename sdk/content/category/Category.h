#pragma once

// The graph category made from a content category record: its identity, its parents' and children's ids,
// and its links to the parent and child graph categories.
//
// Links are held weakly: the list that built the graph (a category tree's `tree`) owns every category, and
// linked categories refer to each other in both directions, which strong links would turn into cycles
// that never free. A link whose category is gone is left out of the answers. Every field is guarded by
// the category's lock, so a category may be read and linked from any thread. Two categories are equal
// when their ids are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/category/iCategory.h"

namespace Velnora {

class CategoryNode;

class Category : public iCategory {
  public:
    // A category with no icon, sort order 0 and no links.
    Category(std::string id, std::string name, iCategoryType type);
    // As above with the child ids and the sort order; the icon address is `imageBaseUrl` followed by
    // `imageId` when both are non-empty, else "".
    Category(std::string id, std::string name, iCategoryType type, std::vector<std::string> children,
             const std::string& imageId, const std::string& imageBaseUrl, int64_t sortOrder = 0);
    // The category made from `category`: its uid, user-language name, kind by its root flag, child ids and
    // image; `sortOrder` is this argument, not the record's.
    explicit Category(const CMSCategory& category, int64_t sortOrder = 0);

    const std::string& id() const override { return id_; }
    const std::string& name() const override { return name_; }
    iCategoryType type() const override { return type_; }
    std::string iconUrl() const override;
    void setIconUrl(std::string iconUrl);
    int64_t sortOrder() const override;
    void setSortOrder(int64_t sortOrder);
    std::vector<std::string> parents() const;
    void setParents(std::vector<std::string> parents);
    std::vector<std::string> children() const;
    void setChildren(std::vector<std::string> children);
    // Replace the linked parents (children) as given, without touching the ids or the other categories.
    void setParentCategories(const std::vector<std::shared_ptr<iCategory>>& categories);
    void setChildCategories(const std::vector<std::shared_ptr<iCategory>>& categories);
    // The node a host hung this category in; nothing in the SDK sets it. Held weakly, as the node holds
    // the category.
    std::shared_ptr<CategoryNode> categoryNode() const;
    void setCategoryNode(const std::shared_ptr<CategoryNode>& node);

    std::vector<std::shared_ptr<iCategory>> getParentCategories() const override;
    std::vector<std::shared_ptr<iCategory>> getChildCategories() const override;
    // Whether `category`'s id stands in this category's child ids (or parent ids).
    bool isParentOf(const iCategory& category) const;
    bool isChildOf(const iCategory& category) const;
    // Whether `category` is a linked child or grandchild (or parent or grandparent) of this one.
    bool isAncestorOf(const iCategory& category) const;
    bool isDescendantOf(const iCategory& category) const;
    // Appends `category`'s id to the parent (child) ids and links it, each unless it is there already;
    // the other category is not changed.
    void addParent(const std::shared_ptr<iCategory>& category);
    void addChild(const std::shared_ptr<iCategory>& category);

    bool operator==(const Category& other) const { return id_ == other.id_; }

  private:
    using Links = std::vector<std::weak_ptr<iCategory>>;
    static std::vector<std::shared_ptr<iCategory>> alive(const Links& links);
    static Links links(const std::vector<std::shared_ptr<iCategory>>& categories);

    const std::string id_;
    const std::string name_;
    const iCategoryType type_;

    // `mutex_` guards every field below it.
    mutable VelnoraCpp::Mutex mutex_;
    std::vector<std::string> parents_ VL_GUARDED_BY(mutex_);
    std::vector<std::string> children_ VL_GUARDED_BY(mutex_);
    std::string iconUrl_ VL_GUARDED_BY(mutex_);
    int64_t sortOrder_ VL_GUARDED_BY(mutex_) = 0;
    Links parentCategories_ VL_GUARDED_BY(mutex_);
    Links childCategories_ VL_GUARDED_BY(mutex_);
    std::weak_ptr<CategoryNode> categoryNode_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
