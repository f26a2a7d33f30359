#pragma once

#include <string>

namespace VelnoraCpp {

// A search the user made in the host application, as the mobile-analytics manager relays it to the
// engine's search-event listeners: the text searched for, the result picked and the search bar's id.
// Immutable; listeners receive it as a shared pointer to a constant object.
class MobileSearchEvent {
  public:
    MobileSearchEvent(std::string searchString, std::string selectedString, std::string searchBarId)
        : searchString_(std::move(searchString)),
          selectedString_(std::move(selectedString)),
          searchBarId_(std::move(searchBarId)) {}
    virtual ~MobileSearchEvent() = default;

    const std::string& getSearchString() const { return searchString_; }
    const std::string& getSelectedString() const { return selectedString_; }
    const std::string& getSearchBarId() const { return searchBarId_; }

  private:
    std::string searchString_;
    std::string selectedString_;
    std::string searchBarId_;
};

}  // namespace VelnoraCpp
