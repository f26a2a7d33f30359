#pragma once

// A category of the graph in which the SDK hands a property's POI categories to the host: identifier,
// display name, kind, icon address, sort order, and its linked parents and children.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velnora {

// The kind of a graph category: made from a root content category, from any other, or the synthetic top.
enum class iCategoryType { Root, Branch, Other };

class iCategory {
  public:
    virtual ~iCategory() = default;

    virtual const std::string& id() const = 0;
    virtual const std::string& name() const = 0;
    virtual iCategoryType type() const = 0;
    virtual std::string iconUrl() const = 0;
    virtual int64_t sortOrder() const = 0;
    // The linked parent and child categories, in the order they were linked.
    virtual std::vector<std::shared_ptr<iCategory>> getParentCategories() const = 0;
    virtual std::vector<std::shared_ptr<iCategory>> getChildCategories() const = 0;
};

// A host's view of a whole category graph: every category, the roots and the others.
class iCategoryTree {
  public:
    virtual ~iCategoryTree() = default;

    virtual std::vector<std::shared_ptr<iCategory>> categories() const = 0;
    virtual std::vector<std::shared_ptr<iCategory>> rootCategories() const = 0;
    virtual std::vector<std::shared_ptr<iCategory>> branchCategories() const = 0;
};

}  // namespace Velnora
