#include "sdk/content/CMSCategoryTree.h"

#include <algorithm>
#include <map>

#include "sdk/content/category/Category.h"
#include "sdk/content/category/CategoryNode.h"
#include "sdk/content/category/PropertyCategoriesResult.h"

namespace Velnora {

std::vector<std::shared_ptr<iCategory>> CMSCategoryTree::tree() const {
    VelnoraCpp::MutexLock hold(viewsMutex_);
    if (tree_) return *tree_;
    std::map<std::string, std::shared_ptr<Category>> byId;
    const Categories rootList = roots();
    for (std::size_t position = 0; position < rootList.size(); ++position) {
        byId[rootList[position]->categoryUid()] =
            std::make_shared<Category>(*rootList[position], static_cast<int64_t>(position) + 1);
    }
    for (const auto& category : categories())
        byId[category->categoryUid()] = std::make_shared<Category>(*category);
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
    if (!poiCategoriesResult_)
        poiCategoriesResult_ = std::make_shared<PropertyCategoriesResult>(propertyId());
    return poiCategoriesResult_;
}

}  // namespace Velnora
