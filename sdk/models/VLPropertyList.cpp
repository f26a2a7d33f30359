/*
 * Turns the decoded list into debug log lines, with a shared helper for the two file references;
 * nothing in the list is changed.
 */
#include "sdk/models/VLPropertyList.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// "<prefix><filer id> -- getFilerName - <file name>" for a reference that may be absent.
template <class Reference>
void printReference(const char* prefix, const std::optional<Reference>& reference) {
    // Copies, so the `c_str()` pointers stay valid through the print call; an absent reference and
    // an absent name both end as "".
    const std::string filerId = reference ? reference->getFilerId() : std::string();
    const std::string fileName = reference ? reference->getFileName().value_or("") : std::string();
    // `__func__` and `__LINE__` name this helper for either caller, so only the prefix tells style
    // from tiles.
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "%s%s -- getFilerName - %s", prefix,
               filerId.c_str(), fileName.c_str());
}

}  // namespace

void VLPropertyList::printData() const {
    // The client key is a credential: only its length reaches the log.
    const std::string maskedKey(licenceId ? licenceId->size() : 0, '*');
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "VLPropertyList - licenseId: %s",
               maskedKey.c_str());
    printReference("VLPropertyList - baseMapStyle - getFilerId - ", baseMapStyle);
    printReference("VLPropertyList - baseMapTiles - getFilerId - ", baseMapTiles);
    std::string entries;
    if (propertyMap) {
        for (const auto& [propertyId, entry] : *propertyMap) {
            // Ids come in ascending order: 7 and 12 give "7: VelnoraCore.PropertyInfoResponse, 12:
            // VelnoraCore.PropertyInfoResponse".
            if (!entries.empty()) entries += ", ";
            entries += std::to_string(propertyId) + ": VelnoraCore.PropertyInfoResponse";
        }
    }
    // An absent map and an empty one both print "[]".
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "VLPropertyList - propertyMap: [%s]",
               entries.c_str());
}

}  // namespace Velnora
