#include "sdk/content/CMSStoreInfo.h"

#include <string>

#include "sdk/content/ContentLanguages.h"

namespace Velnora {

CMSStoreInfo::CMSStoreInfo(const StoreDO& storeDO) : CMSStoreInfo(storeDO, ContentLanguages::now()) {}

CMSStoreInfo::CMSStoreInfo(const StoreDO& storeDO, const ContentLanguages& languages)
    : CMSEntityInfo(storeDO.entityId, storeDO.propertyId, storeDO.buildingId, storeDO.floorId) {
    setImageBaseUrl(storeDO.imageBaseUrl);
    setSyncId(storeDO.syncId.value_or(std::string()));
    // The content store keeps no absent language set (a set without members is empty), so the language
    // rows always decide the English name, which replaces the row's own `englishName`.
    const StoreLanguageDO* english = languages.defaultRow(storeDO.languages);
    setEnglishName(english ? english->longName.value_or(english->shortName.value_or(std::string()))
                           : std::string());
    const StoreLanguageDO* chosen = languages.chosenRow(storeDO.languages);
    if (!chosen) return;  // the texts keep their empty and absent values
    setLongName(chosen->longName.value_or(std::string()));
    setShortName(chosen->shortName.value_or(std::string()));
    setIconImage(chosen->iconImage);
    setCategoryName(chosen->categoryName.value_or(std::string()));
}

}  // namespace Velnora
