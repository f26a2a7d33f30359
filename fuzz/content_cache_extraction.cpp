// The bytes of a content cache file become a reply record and then in-memory content: the same bytes are
// read as a category reply and as a building reply, as the file cache reads them back. Whatever decodes
// must encode to text that decodes to the same record; a category reply becomes a tree that holds only
// categories of the reply, whose parents are in the tree; a building reply gives one store per entity,
// handed to a building the content manager holds.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "sdk/content/CMSContentExtraction.h"
#include "sdk/content/CMSManager.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace {

using namespace Velnora;

constexpr int64_t kProperty = 7;
constexpr int64_t kBuilding = 21;

template <class Reply>
void checkRoundTrip(const Reply& reply) {
    const auto text = JsonEncoder::encode(reply);
    if (!text) std::abort();  // decoded replies hold only finite numbers and valid text
    const auto again = JsonDecoder::decode<Reply>(*text);
    if (!again.ok() || !(again.value() == reply)) std::abort();
}

void extractCategories(const PropertyCategoriesResponse& reply) {
    std::shared_ptr<CMSCategoryTree> installed;
    CMSContentExtraction::extractPropertyCategories(
        kProperty, reply, [&](const std::shared_ptr<CMSCategoryTree>& tree) { installed = tree; });
    if (!installed || CMSManager::shared()->getPropertyCategoryTree(kProperty) != installed) std::abort();
    std::unordered_set<const CMSCategory*> inTree;
    for (const auto& list : {installed->roots(), installed->categories()}) {
        for (const auto& category : list) inTree.insert(category.get());
    }
    if (inTree.size() > reply.categories.size()) std::abort();
    for (const CMSCategory* category : inTree) {
        const auto parent = category->parentCategory();
        if (parent && inTree.count(parent.get()) == 0) std::abort();
    }
}

void extractBuilding(const EntitiesResponse& reply) {
    auto property = std::make_shared<CMSPropertyInfo>(70, kProperty);
    auto building = std::make_shared<CMSBuildingInfo>(210, kProperty, kBuilding, -1);
    property->addBuildingInfo(building);
    CMSManager::shared()->addProperty(property);
    bool handed = false;
    CMSContentExtraction::extractBuildingData(kProperty, kBuilding, reply, [&](bool ok) { handed = ok; });
    if (handed != reply.entities.has_value()) std::abort();
    if (reply.entities && building->entityMap().size() > reply.entities->size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CMSManager::resetSharedForTesting();
    if (auto categories = JsonDecoder::decode<PropertyCategoriesResponse>(bytes); categories.ok()) {
        checkRoundTrip(categories.value());
        extractCategories(categories.value());
    }
    if (auto building = JsonDecoder::decode<EntitiesResponse>(bytes); building.ok()) {
        checkRoundTrip(building.value());
        extractBuilding(building.value());
    }
    return 0;
}
