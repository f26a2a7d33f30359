#include "bridge/data/VLObjectDataMap.h"

namespace Velnora {

std::shared_ptr<VLObjectDataMap> VLObjectDataMap::initWithDataMap(std::shared_ptr<const DataMap> dataMap) {
    std::shared_ptr<VLObjectDataMap> map(new VLObjectDataMap());
    map->setDataMap(std::move(dataMap));
    return map;
}

VLObjectDataMap::DataMap VLObjectDataMap::getDataMap() const {
    const std::shared_ptr<const DataMap> held = dataMap();
    return held ? *held : DataMap();
}

}  // namespace Velnora
