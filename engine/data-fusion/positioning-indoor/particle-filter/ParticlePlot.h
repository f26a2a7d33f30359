#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// The developer plot of a particle set: a copy of the particles' points (and, for ParticleMaxProb, the
// name of each one's strongest type) taken when it is made, serialised and sent later on a plot queue,
// so that serialising never holds up positioning. A value; `send` may run on any thread.
class ParticlePlot {
  public:
    // Writes the zone's fields into the plot's one object (for example its floor id); false on failure.
    using ZoneWriter = std::function<bool(JSONBase::Writer*)>;

    // Copies the non-null particles.
    explicit ParticlePlot(const BaseParticle::Particles& particles);

    // Sends `[{<zone fields>, "points": [{<point>, "type": <name>}...]}]` to the developer channel
    // "particles" and logs, at verbose level, "<logTag> plotParticles: Num: <n>, dT(ms): <t>" followed by
    // the count of each type.
    void send(const char* logTag, const ZoneWriter& writeZone) const;

    size_t size() const { return points_.size(); }

  private:
    struct Point {
        double x;
        double y;
        // Empty for a particle that is not a ParticleMaxProb.
        std::string typeName;
    };
    std::vector<Point> points_;
};

}  // namespace VelnoraCpp
