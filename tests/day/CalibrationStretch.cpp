/*
 * Checks that hex-score updates are applied exactly once by the SDK while the broker is restarted
 * under it. A surveyor process runs the SDK, and a BrokerPublisher in this process sends one
 * update per hexagon. Progress is read from two sources: the surveyor's report lines and the
 * number of matching lines in the broker's log. The zone and the hexagons come from findSurveyZone
 * and addCalibrationHexes, which work on the venue's contents. At the end the surveyor's counts
 * are compared with the updates the broker acknowledged.
 */
#include "tests/day/CalibrationStretch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/calibration/models/CalibrationHex.h"
#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/day/BrokerPublisher.h"
#include "tests/day/CalibrationChild.h"
#include "tests/day/ChildProcess.h"
#include "tests/support/MosquittoBroker.h"

namespace Velnora::Day {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int32_t kCalibrationHexesCode = 301;
// The real time the surveyor may take to start and begin its session, an update's acknowledgement, the
// SDK's return after a restart, and the delivery of what was published.
constexpr auto kLongestStart = 240s;
// Also bounds the wait for the publisher's connection.
constexpr auto kLongestAcknowledgement = 10s;
constexpr auto kLongestResubscribe = 60s;
// Also the time the surveyor gets to exit by itself after "done".
constexpr auto kLongestDelivery = 10s;
// After the last delivery, the time the SDK's delivery and calibration queues take to apply it.
constexpr auto kSettle = 1s;
// How long the broker stays down in a restart: several of the SDK's reconnect intervals, so that it
// meets a refused connection before the broker is back.
constexpr auto kBrokerDowntime = 1500ms;
// The pause between two updates.
constexpr auto kUpdatePause = 50ms;
// The broker's log lines of the SDK's subscription and of its last acknowledgement of a QoS 2 delivery;
// the other device neither subscribes nor receives.
constexpr char kSubscribeLine[] = "Received SUBSCRIBE from ";
// The publisher's own QoS 2 handshake does not match: there the broker sends the PUBCOMP instead
// of receiving it.
constexpr char kDeliveredLine[] = "Received PUBCOMP from ";
constexpr char kPublisherId[] = "day-other-surveyor";

// The surveyor's process and what it reported.
struct Surveyor {
    ChildProcess process;
    // Carried from one readLines call to the next.
    std::string pending;
    std::string topic;
    std::map<int32_t, int32_t> applied;
    bool done = false;
    // Set once the process has been reaped. From then on its id may belong to another process, so
    // it must be neither waited for nor killed.
    bool ended = false;
    // The raw waitpid status, not the exit code: on Linux an exit with 1 shows as 256.
    int status = 0;
    std::string failure;

    // Takes the report lines that arrived and notices the end of the process.
    void poll() {
        for (const std::string& line : readLines(process.reports, pending)) {
            int32_t index = 0, count = 0;
            if (line.rfind("calibrating ", 0) == 0) {
                // 12 is the length of "calibrating "; the 7 below is that of "failed ".
                topic = line.substr(12);
            } else if (std::sscanf(line.c_str(), "applied %d %d", &index, &count) == 2) {
                applied[index] = count;
            } else if (line == "done") {
                done = true;
            } else if (line.rfind("failed ", 0) == 0) {
                failure = line.substr(7);
            }
        }
        // With WNOHANG the call returns 0 while the process runs, so polling does not block.
        if (!ended && waitpid(process.pid, &status, WNOHANG) == process.pid) ended = true;
    }
    // What the process said of its failure, as ": <why>"; empty when it said nothing.
    std::string told() const { return failure.empty() ? std::string() : ": " + failure; }
    // Polls until `condition` holds (true), the process ended or `limit` passed (false).
    bool waitFor(const std::function<bool()>& condition, Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            poll();
            // Checked before `ended`, so a report read in the same poll that noticed the end still
            // counts. A condition that is always false turns the call into a pause that keeps
            // polling.
            if (condition()) return true;
            if (ended || Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
};

// The update of index `index`: one Wi-Fi scan at its own hexagon, from the other device's user.
std::string updateJson(const SurveyZone& zone, int32_t index) {
    VelnoraCpp::CalibrationHexUpdateDTO update(kPublisherId);
    const UpdateHexagon hexagon = updateHexagon(index);
    // The third coordinate follows from the other two, as the three sum to zero: index 3 gives (3,
    // 0, -3).
    update.addCalibrationHex(
        VelnoraCpp::CalibrationHex(zone.floorId, hexagon.x, hexagon.y, -hexagon.x - hexagon.y, 1, 0));
    return update.serialize();
}

}  // namespace

bool findSurveyZone(const VenueContents& venue, SurveyZone& zone) {
    if (venue.descriptions.empty()) return false;
    // With exceptions turned off, bad text yields a discarded value, which fails the is_object
    // test below.
    const nlohmann::json description = nlohmann::json::parse(venue.descriptions.front(), nullptr, false);
    if (!description.is_object() || !description.contains("propertyId") ||
        !description.contains("buildingInfoMap") || !description["buildingInfoMap"].is_object() ||
        description["buildingInfoMap"].empty())
        return false;
    // The first building in key order. Keys are text, so "10" comes before "9".
    const auto building = description["buildingInfoMap"].begin();
    if (!building.value().contains("defaultFloorId")) return false;
    zone.propertyId = description["propertyId"].get<int32_t>();
    zone.buildingId = std::stoi(building.key());
    zone.floorId = building.value()["defaultFloorId"].get<int32_t>();
    // `zone` has been filled in by now even if the building has no data, so it is meaningful only
    // when the result is true.
    return venue.buildings.count(zone.buildingId) > 0;
}

void addCalibrationHexes(VenueContents& venue, const SurveyZone& zone, int32_t updates) {
    CalibrationProto::BuildingCalibrationHexes hexes;
    hexes.set_buildingid(zone.buildingId);
    hexes.set_propertyid(zone.propertyId);
    auto* floor = hexes.add_floorhexes();
    floor->set_key(zone.floorId);
    floor->mutable_value()->mutable_gridparams()->set_size(1.0);
    for (int32_t index = 0; index < updates; ++index) {
        // The same mapping as in updateJson and in the surveyor's final reading. Only the indexes
        // are set, so each hexagon starts without scans and its final count equals the number of
        // times its update was applied.
        const UpdateHexagon hexagon = updateHexagon(index);
        auto* hex = floor->mutable_value()->add_hexes();
        hex->set_xidx(hexagon.x);
        hex->set_yidx(hexagon.y);
    }
    // Creates the building's entry if there is none and replaces what was stored under this code.
    venue.buildings[zone.buildingId].items[kCalibrationHexesCode] = hexes.SerializeAsString();
}

CalibrationFigures runCalibrationStretch(const CalibrationStretchPlan& plan) {
    CalibrationFigures figures;
    const auto wallStart = Clock::now();
    // Each return goes through here, so the wall time is filled in for failures too.
    const auto finish = [&](std::string failure) {
        figures.failure = std::move(failure);
        figures.wall_s = std::chrono::duration<double>(Clock::now() - wallStart).count();
        return figures;
    };
    fs::create_directories(plan.work / "broker");
    fs::create_directories(plan.work / "logs");
    VelnoraCpp::TestSupport::MosquittoBroker broker(plan.work / "broker");
    if (!broker.start()) return finish("the broker did not start");

    CalibrationPlan child;
    child.sandbox = (plan.work / "calibration-sandbox").string();
    child.serverUrl = plan.serverUrl;
    child.brokerPort = broker.port();
    child.propertyId = plan.zone.propertyId;
    child.buildingId = plan.zone.buildingId;
    child.floorId = plan.zone.floorId;
    child.updates = plan.updates;
    child.start_ms = plan.start_ms;
    child.requestTimeout_ms = plan.requestTimeout_ms;
    Surveyor surveyor;
    if (!spawnChild(calibrationChildArguments(child), plan.work / "logs" / "calibration.log", true,
                    surveyor.process))
        return finish("the surveyor's process did not start");
    // Needed once on each path after the spawn: it leaves no child behind and closes both pipe
    // ends, which a second call would close again.
    const auto endSurveyor = [&surveyor] {
        if (!surveyor.ended) {
            kill(surveyor.process.pid, SIGKILL);
            waitpid(surveyor.process.pid, &surveyor.status, 0);
            surveyor.ended = true;
        }
        close(surveyor.process.reports);
        close(surveyor.process.commands);
    };
    const auto subscriptions = [&broker] { return broker.countInLog(kSubscribeLine); };
    const auto deliveries = [&broker] { return broker.countInLog(kDeliveredLine); };
    // The topic alone is not enough: it is reported once the client exists, possibly before it
    // subscribed. Updates are not retained, so one published before the first subscription would
    // not reach the SDK.
    if (!surveyor.waitFor([&] { return !surveyor.topic.empty(); }, kLongestStart) ||
        !surveyor.waitFor([&] { return subscriptions() >= 1; }, kLongestResubscribe)) {
        endSurveyor();
        return finish("the surveyor did not calibrate with the broker" + surveyor.told());
    }

    BrokerPublisher publisher(broker.port(), kPublisherId);
    if (!publisher.waitConnected(kLongestAcknowledgement)) {
        endSurveyor();
        return finish("the other device did not connect to the broker");
    }
    std::set<int32_t> published;
    for (int32_t index = 0; index < plan.updates && !surveyor.ended; ++index) {
        if (plan.restartsBefore.count(index)) {
            // Lets the updates acknowledged so far reach the SDK before the broker goes down. The
            // result is not checked; after a timeout the restart goes ahead.
            const size_t handedOn = published.size();
            surveyor.waitFor([&] { return deliveries() >= handedOn; }, kLongestDelivery);
            broker.stop();
            surveyor.waitFor([] { return false; }, kBrokerDowntime);
            if (!broker.start()) {
                endSurveyor();
                return finish("the broker did not start again");
            }
            ++figures.restarts;
            // One subscription from the start plus one per restart, so 3 after the second. The
            // count runs over the whole log.
            const size_t wanted = static_cast<size_t>(figures.restarts) + 1;
            // A late subscription is noted as a problem but does not end the stretch.
            if (!surveyor.waitFor([&] { return subscriptions() >= wanted; }, kLongestResubscribe))
                figures.problems.push_back("the SDK did not subscribe again within " +
                                           std::to_string(kLongestResubscribe.count()) + " s after restart " +
                                           std::to_string(figures.restarts));
            publisher.waitConnected(kLongestAcknowledgement);
        }
        // An update without an acknowledgement in time counts as refused and is left out of the
        // final comparison, since it is unknown whether the broker took it.
        if (publisher.publish(surveyor.topic, updateJson(plan.zone, index), kLongestAcknowledgement)) {
            published.insert(index);
        } else {
            ++figures.refused;
        }
        surveyor.poll();
        std::this_thread::sleep_for(kUpdatePause);
    }
    const size_t handedOn = published.size();
    surveyor.waitFor([&] { return deliveries() >= handedOn; }, kLongestDelivery);
    surveyor.waitFor([] { return false; }, kSettle);
    // A write to the command pipe of a process that is gone would end this one with SIGPIPE.
    if (surveyor.ended) {
        endSurveyor();
        return finish("the surveyor's process ended during the stretch (status " +
                      std::to_string(surveyor.status) + ")" + surveyor.told());
    }
    const std::string end = "end\n";
    // "end" is sent only after the settling pause, because the surveyor reads its counts as soon
    // as it sees the command.
    if (write(surveyor.process.commands, end.data(), end.size()) != static_cast<ssize_t>(end.size()) ||
        !surveyor.waitFor([&] { return surveyor.done; }, kLongestStart)) {
        endSurveyor();
        return finish("the surveyor did not report its counts" + surveyor.told());
    }
    // Gives the process time to exit by itself; endSurveyor would otherwise kill it.
    surveyor.waitFor([&] { return surveyor.ended; }, kLongestDelivery);
    endSurveyor();

    figures.published = static_cast<int32_t>(published.size());
    for (const int32_t index : published) {
        // An index the surveyor did not report counts as 0, hence as lost.
        const int32_t count = surveyor.applied.count(index) ? surveyor.applied.at(index) : 0;
        if (count == 1) {
            ++figures.appliedOnce;
            continue;
        }
        // Any count other than 0 and 1 lands in `twice`, a count of 3 included.
        ++(count == 0 ? figures.lost : figures.twice);
        figures.problems.push_back("update " + std::to_string(index) + " applied " + std::to_string(count) +
                                   " times");
    }
    // An empty failure means the stretch ran to its end; lost or repeated updates show in the
    // figures and problems instead.
    return finish("");
}

}  // namespace Velnora::Day
