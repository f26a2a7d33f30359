/*
 * Builds a category tree's lists from stored rows and derives its views from those lists. The
 * constructor for stored rows fills the plain fields first, then turns root and branch rows into
 * records through one shared helper. Each view reads the lists through their getters on its first
 * call, while holding the views' lock, and keeps the result. Both lists must therefore be set
 * before a view is first asked for.
 */
#include "sdk/content/CMSCategoryTree.h"

#include <algorithm>
#include <map>
#include <utility>

#include "sdk/content/ContentLanguages.h"
#include "sdk/content/category/Category.h"
#include "sdk/content/category/CategoryNode.h"
#include "sdk/content/category/PropertyCategoriesResult.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"

namespace Velnora {

CMSCategoryTree::CMSCategoryTree(const PropertyCategoryDO& propertyCategoryDO)
    : CMSCategoryTree(static_cast<int64_t>(propertyCategoryDO.propertyId)) {
    // The image base first: every category built below takes it.
    setImageBaseUrl(propertyCategoryDO.imageBaseUrl);
    setSyncId(propertyCategoryDO.syncId.value_or(""));
    // The stored roots are the categories without a parent; they read as roots, as in a tree built from
    // a server reply, so that a host walking the tree from its roots finds them.
    Categories roots = populateCategories(propertyCategoryDO.rootCategories);
    for (const auto& root : roots) root->setIsRoot(true);
    setRoots(std::move(roots));
    setCategories(populateCategories(propertyCategoryDO.branchCategories));
}

CMSCategoryTree::Categories CMSCategoryTree::populateCategories(const std::vector<CategoryDO>& rows) const {
    const ContentLanguages languages = ContentLanguages::now();
    // Read once, so all records of this call share one base; a later change on the tree does not
    // reach them.
    const std::optional<std::string> base = imageBaseUrl();
    Categories records;
    records.reserve(rows.size());
    for (const CategoryDO& row : rows) {
        const CategoryLanguageDO* current =
            ContentLanguages::firstRow(row.categoryLanguages, languages.current);
        const CategoryLanguageDO* english = languages.defaultRow(row.categoryLanguages);
        std::string nameKey = english ? english->categoryName.value_or("") : std::string();
        // A current-language row without a name falls back too: with no name there and "Food" in
        // English, both name and key are "Food". A name that is present but empty is kept.
        std::string name = current && current->categoryName ? *current->categoryName : nameKey;
        auto record = std::make_shared<CMSCategory>(row.categoryId, std::move(name), std::move(nameKey), base,
                                                    row.iconImageId);
        std::vector<std::string> children;
        children.reserve(row.subCategories.size());
        for (const std::string& childId : row.subCategories) {
            if (!childId.empty()) children.push_back(childId);
        }
        record->setChildrenUids(std::move(children));
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<std::shared_ptr<iCategory>> CMSCategoryTree::tree() const {
    VelnoraCpp::MutexLock hold(viewsMutex_);
    if (tree_) return *tree_;
    std::map<std::string, std::shared_ptr<Category>> byId;
    const Categories rootList = roots();
    for (std::size_t position = 0; position < rootList.size(); ++position) {
        // With roots A, B, A the later A replaces the first, leaving one A with sort order 3.
        byId[rootList[position]->categoryUid()] =
            std::make_shared<Category>(*rootList[position], static_cast<int64_t>(position) + 1);
    }
    for (const auto& category : categories())
        byId[category->categoryUid()] = std::make_shared<Category>(*category);
    // Linking waits until the map is final, since a category replaced after linking would leave
    // its relatives tied to the dropped object. Child ids without a category are skipped.
    for (const auto& [id, parent] : byId) {
        for (const std::string& childId : parent->children()) {
            const auto child = byId.find(childId);
            if (child == byId.end()) continue;
            parent->addChild(child->second);
            child->second->addParent(parent);
        }
    }
    std::vector<std::shared_ptr<iCategory>> graph;
    graph.reserve(byId.size());
    // The map yields ascending id order, compared as text, so "10" comes before "2".
    for (const auto& [id, category] : byId) graph.push_back(category);
    tree_ = graph;
    return graph;
}

std::shared_ptr<CategoryNode> CMSCategoryTree::treeNode() const {
    VelnoraCpp::MutexLock hold(viewsMutex_);
    if (treeNode_) return treeNode_;
    auto top = std::make_shared<CategoryNode>(std::make_shared<Category>("", "Roots", iCategoryType::Other),
                                              NodeType::Other);
    const Categories branches = categories();
    for (const auto& root : roots()) {
        auto rootNode = std::make_shared<CategoryNode>(std::make_shared<Category>(*root), NodeType::Root);
        const std::vector<std::string> children = root->childrenUids();
        for (const auto& branch : branches) {
            // Walking the branches rather than the child ids gives branch order and one node for
            // an id listed twice: children c, b, c over branches b, c, d give b, c. Branches' own
            // children are not followed.
            if (std::find(children.begin(), children.end(), branch->categoryUid()) == children.end())
                continue;
            rootNode->addChild(
                std::make_shared<CategoryNode>(std::make_shared<Category>(*branch), NodeType::Branch));
        }
        top->addChild(rootNode);
    }
    treeNode_ = top;
    return top;
}

std::shared_ptr<PoiCategoriesResult> CMSCategoryTree::poiCategoriesResult() const {
    VelnoraCpp::MutexLock hold(viewsMutex_);
    // The property id is taken at the first call; setting another one later leaves the kept result
    // as it is.
    if (!poiCategoriesResult_)
        poiCategoriesResult_ = std::make_shared<PropertyCategoriesResult>(propertyId());
    return poiCategoriesResult_;
}

}  // namespace Velnora
