#pragma once

// A receiver of the category registry's refresh: asked to refresh whenever the registry's root ids change.

namespace Velnora {

class CategoriesDelegate {
  public:
    virtual ~CategoriesDelegate() = default;
    virtual void refreshCategories() = 0;
};

}  // namespace Velnora
