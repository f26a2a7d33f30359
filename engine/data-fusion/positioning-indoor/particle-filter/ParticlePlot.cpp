/*
 * Copies coordinates and type names out of the particles on construction, then builds the JSON and
 * a log summary from that copy alone, so sending never touches particles that may have moved on.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticlePlot.h"

#include <cmath>
#include <map>
#include <sstream>
#include <utility>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

ParticlePlot::ParticlePlot(const BaseParticle::Particles& particles) {
    points_.reserve(particles.size());
    for (const std::shared_ptr<BaseParticle>& particle : particles) {
        if (!particle) continue;
        std::string typeName;
        // Any other particle class fails the cast and keeps an empty name, which later leaves out
        // its "type" key and its count.
        if (const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(particle.get())) {
            typeName = BaseParticle::getParticleProbTypeName(maxProb->getMaxProbType());
        }
        points_.push_back({particle->getX(), particle->getY(), std::move(typeName)});
    }
}

void ParticlePlot::send(const char* logTag, const ZoneWriter& writeZone) const {
    const double start_ms = TimeHelper::unixTime_ms();
    std::map<std::string, int> typeCounts;
    // The writer callback also fills typeCounts, so serialising has to run before the log text is
    // put together.
    const std::string json = JSONBase::serializeObj([&](JSONBase::Writer* writer) {
        // The && chain stops at the first failed write, and the loop checks the same flag before
        // starting another point.
        bool ok = writer->StartArray() && writer->StartObject() && writeZone(writer) &&
                  writer->Key("points") && writer->StartArray();
        for (const Point& point : points_) {
            if (!ok) break;
            ok = writer->StartObject() && IPoint::appendSerialize(Mercator(point.x, point.y), writer);
            if (ok && !point.typeName.empty()) {
                ok = writer->Key("type") && writer->String(point.typeName.c_str());
                ++typeCounts[point.typeName];
            }
            ok = ok && writer->EndObject();
        }
        // Closes in reverse order of opening: the points array, the zone object, the outer array.
        return ok && writer->EndArray() && writer->EndObject() && writer->EndArray();
    });
    DeveloperManager::getInstance()->update("particles", json);
    std::ostringstream text;
    // The number counts copied points, so null particles are missing from it; the time covers both
    // serialising and the channel update.
    text << logTag << " plotParticles: Num: " << points_.size()
         << ", dT(ms): " << std::lround(TimeHelper::unixTime_ms() - start_ms) << "\n";
    if (!typeCounts.empty()) {
        text << "ParticleMaxProbTypes:\n";
        // The map is ordered, so types are listed by name, not by count.
        for (const auto& [name, count] : typeCounts) text << "    { " << name << " -> " << count << " }\n";
    }
    debugLog.v("%s", text.str().c_str());
}

}  // namespace VelnoraCpp
