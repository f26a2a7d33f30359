#include "engine/dev-tools/DeveloperManager.h"

#include <functional>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kLogTag[] = "DeveloperManager:";
// Task tags of a queued toast and of a queued plot.
constexpr char kToastTaskTag[] = "5";
constexpr char kUpdateTaskTag[] = "9";

// The point-list plot of `points`, each written into the "points" array by `writePoint`; "" when a value
// was refused (a coordinate that is not finite).
template <typename Point>
std::string pointListJson(const std::string& key, int floorId, const std::vector<Point>& points,
                          const std::function<bool(const Point&, JSONBase::Writer*)>& writePoint) {
    return JSONBase::serializeObj([&](JSONBase::Writer* writer) {
        bool ok = writer->StartObject();
        ok = IZone::appendSerializeFloorId(floorId, writer) && ok;
        ok = writer->Key("type") && ok;
        ok = writer->String(key.c_str(), static_cast<rapidjson::SizeType>(key.size())) && ok;
        ok = writer->Key("points") && ok;
        ok = writer->StartArray() && ok;
        for (const Point& point : points) {
            if (!writePoint(point, writer)) return false;
        }
        ok = writer->EndArray() && ok;
        return writer->EndObject() && ok;
    });
}

// Queues the point-list plot unless it has fewer than two points or could not be written.
template <typename Point>
void plotPoints(DeveloperManager& manager, const std::string& key, int floorId,
                const std::vector<Point>& points,
                const std::function<bool(const Point&, JSONBase::Writer*)>& writePoint) {
    if (points.size() < 2) return;
    const std::string json = pointListJson(key, floorId, points, writePoint);
    if (json.empty()) {
        debugLog.e("%s plot %s of %d points not sent: a point is not finite", kLogTag, key.c_str(),
                   static_cast<int>(points.size()));
        return;
    }
    manager.update(key, json);
}

}  // namespace

DeveloperManager* DeveloperManager::getInstance() {
    // A function-local static: created once under the compiler's guard, destroyed at process exit.
    static DeveloperManager instance;
    return &instance;
}

DeveloperManager::DeveloperManager() : queue_("DeveloperManager:") {}

DeveloperManager::~DeveloperManager() { queue_.stopAndEmptyQueue(false); }

void DeveloperManager::setTestingModuleCallback(TestingModuleCallback* callback) {
    setTestingModuleCallback(nullptr, callback);
}

void DeveloperManager::setTestingModuleCallback(const void* engine, TestingModuleCallback* callback) {
    MutexLock lock(mutex_);
    callback_.store(callback != nullptr ? registrations_.set(engine, callback)
                                        : registrations_.release(engine));
}

void DeveloperManager::releaseTestingModuleCallback(const void* engine) {
    {
        MutexLock lock(mutex_);
        if (!registrations_.holds(engine)) return;
        callback_.store(registrations_.release(engine));
    }
    // A task that read the dropped callback before the change may still be calling it.
    queue_.flush();
}

void DeveloperManager::onToastMessage(const std::string& text) {
    if (!DeveloperParams::enable_toasts) return;
    queue_.enqueueWork(
        kToastTaskTag,
        [this, text]() {
            TestingModuleCallback* callback = callback_.load();
            if (callback != nullptr) callback->onToastMessage(text);
        },
        SerialExecutionQueue::CRITICAL);
}

void DeveloperManager::update(const std::string& key, const std::string& json) {
    queue_.enqueueWork(
        kUpdateTaskTag,
        [this, key, json]() {
            TestingModuleCallback* callback = callback_.load();
            if (callback != nullptr) callback->onUpdate(key, json);
        },
        SerialExecutionQueue::CRITICAL);
}

void DeveloperManager::plotListOfPoint(const std::string& key, int floorId,
                                       const std::vector<Mercator>& points) {
    plotPoints<Mercator>(*this, key, floorId, points, [](const Mercator& point, JSONBase::Writer* writer) {
        bool ok = writer->StartObject();
        ok = IPoint::appendSerialize(point, writer) && ok;
        return writer->EndObject() && ok;
    });
}

void DeveloperManager::plotListOfPoint(const std::string& key, int floorId,
                                       const std::vector<MercatorColour>& points) {
    plotPoints<MercatorColour>(*this, key, floorId, points,
                               [](const MercatorColour& point, JSONBase::Writer* writer) {
                                   return point.serializeToWriter(writer);
                               });
}

void DeveloperManager::flush() { queue_.flush(); }

void DeveloperManager::resetForTesting() {
    {
        MutexLock lock(mutex_);
        registrations_.clear();
        callback_.store(nullptr);
    }
    queue_.emptyQueue(false);
}

}  // namespace VelnoraCpp
