/*
 * Splits the host's utility calls between the orchestrator, held from construction, and the
 * bridge, looked up again at each call. Distances between two points, text searches and content
 * server requests take the first path; polygon tests and the lookup of a property at a point take
 * the second. Only the search by name does work of its own, joining the results of several
 * orchestrator calls.
 */
#include "sdk/api/controllers/UtilsController.h"

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/PropertyControllerInterface.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedUtilsController final : public UtilsController {};

}  // namespace

UtilsController::UtilsController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<UtilsController> UtilsController::shared() {
    return VLSharedInstance<SharedUtilsController>::get();
}

void UtilsController::resetSharedForTesting() { VLSharedInstance<SharedUtilsController>::reset(); }

double UtilsController::getDistance(const VLMercator& m1, const VLMercator& m2) {
    return positioningSyncApi->distance(m1, m2);
}

double UtilsController::getDistance(const VLLatLng& l1, const VLLatLng& l2) {
    return positioningSyncApi->distance(l1, l2);
}

double UtilsController::getDistFromPointToPolygon(const VLMercator& point,
                                                  const std::vector<std::shared_ptr<VLMercator>>& polygon) {
    // The vertex list is passed on as it came, without a check for null entries or for too few
    // vertices.
    return VLVelnoraLib::sharedInstance()->getDistanceFromPoint_toPolygon(point, polygon);
}

bool UtilsController::isPointInPolygon(const VLMercator& point,
                                       const std::vector<std::shared_ptr<VLMercator>>& polygon) {
    return VLVelnoraLib::sharedInstance()->isPoint_inPolygon(point, polygon);
}

std::shared_ptr<VLZone> UtilsController::findPropertyAndBuilding(const VLMercator& point) {
    return VLVelnoraLib::sharedInstance()->findPropertyAndBuilding(point);
}

UtilsController::Searchables UtilsController::filterAndSortSearchables(const std::string& input,
                                                                       const Searchables& listOfSearchables) {
    // The orchestrator takes the list first and the text second, the reverse of this method's
    // order.
    return positioningSyncApi->filterAndSortSearchables(listOfSearchables, input);
}

UtilsController::Searchables UtilsController::findEntityByName(const std::string& name) {
    Searchables found;
    // With no known property the loop body never runs and the result is empty. Searches run one
    // after another on the caller's thread, so the time taken grows with the number of properties.
    for (const int64_t propertyId : CoreApi::PropertyManager()->getAllIds()) {
        Searchables matches = positioningSyncApi->findEntityByName(name, propertyId);
        // Moves the pointers out of the temporary list, which is discarded at the end of each
        // pass. If the first property yields A, B and the second B, C, the result is A, B, B, C.
        found.insert(found.end(), std::make_move_iterator(matches.begin()),
                     std::make_move_iterator(matches.end()));
    }
    // The joined list is not sorted again, so a better match from a later property stays behind
    // weaker ones from an earlier property.
    return found;
}

void UtilsController::fetchOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang,
                                        int64_t page, int64_t limit, OnlineSearchCompletion completion) {
    positioningSyncApi->cmsOnlineSearch(propertyId, text, lang, page, limit, std::move(completion));
}

void UtilsController::fetchDestinationInstruction(int64_t propertyId,
                                                  DestinationInstructionCompletion completion) {
    positioningSyncApi->cmsGetDestinationInstruction(propertyId, std::move(completion));
}

}  // namespace Velnora
