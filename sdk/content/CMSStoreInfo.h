#pragma once

// The content of one store (any place inside a building that the venue's content describes); it is found
// by its entity id in its building's content. A record like every other content record (CMSEntityInfo),
// with no fields of its own.

#include <cstdint>

#include "sdk/content/CMSEntityInfo.h"
#include "sdk/persistence/StoreDO.h"

namespace Velnora {

struct ContentLanguages;

class CMSStoreInfo : public CMSEntityInfo {
  public:
    CMSStoreInfo(int64_t entityId, int64_t propertyId, int64_t buildingId, int64_t floorId)
        : CMSEntityInfo(entityId, propertyId, buildingId, floorId) {}
    // A store read from its stored row: ids, image base, sync id ("" when absent) and, from the language
    // row in the content language (else the "en" row), long and short name, icon image and category name
    // ("" and absent without such a row). The English name is the "en" row's long name, else its short
    // name, else "": a stored store's language rows always decide it, so the row's own English name is
    // never used. Never fails.
    explicit CMSStoreInfo(const StoreDO& storeDO);
    // The same with the languages of a build that reads many rows.
    CMSStoreInfo(const StoreDO& storeDO, const ContentLanguages& languages);
    ~CMSStoreInfo() override = default;
};

}  // namespace Velnora
