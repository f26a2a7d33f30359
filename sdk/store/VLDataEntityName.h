#pragma once

// The names of the map-data store's record kinds; each is also the name of the record kind's table.

namespace Velnora {

struct VLDataEntityName {
    VLDataEntityName() = delete;

    static constexpr char property[] = "Property";
    static constexpr char building[] = "Building";
    static constexpr char dataObject[] = "DataObject";
    static constexpr char language[] = "Language";
    static constexpr char content[] = "Content";
    static constexpr char analytics[] = "Analytics";
};

}  // namespace Velnora
