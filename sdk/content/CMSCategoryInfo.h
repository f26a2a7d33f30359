#pragma once

// A category reference of a content record: the category's id and its name per language code. A plain
// value.

#include <map>
#include <string>
#include <utility>

namespace Velnora {

struct CMSCategoryInfo {
    CMSCategoryInfo(std::string id, std::map<std::string, std::string> name)
        : id(std::move(id)), name(std::move(name)) {}

    std::string id;
    // The name keyed by language code, for example "en".
    std::map<std::string, std::string> name;
};

}  // namespace Velnora
