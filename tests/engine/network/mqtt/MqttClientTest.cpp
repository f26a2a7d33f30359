/*
 * Runs the MQTT client against a real Mosquitto broker on the local machine and judges it from
 * three sides: the client's own state, the broker's log and the rows of the client's SQLite cache
 * file. The client works on its own threads, so tests wait for a condition with a time limit and
 * then check exact counts. Calling flushCache serves as a barrier: once it returns, the work
 * queued before it is done and the cache can be read. The cache location follows the global
 * Current::file_dir at the time a client is made, so a test that wants another location changes it
 * first.
 */
#include "engine/network/mqtt/MqttClient.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/ScratchFolder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::MosquittoBroker;
using TestSupport::MqttObserver;
using TestSupport::ScratchFolder;
using TestSupport::waitUntilTrue;

constexpr char kTopic[] = "calibration-hex-score-updates-47";
// Kept short, because several tests wait for the client to retry on its own.
constexpr int32_t kTestReconnect_ms = 200;

MqttClientOptions testOptions() {
    MqttClientOptions options;
    options.reconnect_interval_ms = kTestReconnect_ms;
    return options;
}

// Records every message with the thread it arrived on. Shared by pointer with the client's
// delivery thread, so it is held by a shared_ptr that outlives the client.
class RecordingListener : public IMqttListener {
  public:
    // The thread id is kept with each message so that a test can tell delivery on the client's
    // thread from a call made on its own.
    struct Received {
        std::string topic;
        std::string message;
        std::thread::id thread;
    };
    bool isBeingDestroyed() const override { return destroyed_.load(); }
    void onMqttMessage(const std::string& topic, const std::string& message) override {
        // Messages arrive on the delivery thread while the test polls received(), so both take
        // this lock.
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back({topic, message, std::this_thread::get_id()});
    }
    // Returns a copy, so callers can walk through it without the lock while more messages arrive.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Atomic because the test sets it while a client thread may read it through isBeingDestroyed.
    std::atomic<bool> destroyed_{false};

  private:
    std::mutex mutex_;
    std::vector<Received> received_;
};

// The cached rows of the cache file at `path`, read through a read-only connection.
std::vector<std::pair<std::string, std::string>> cachedRows(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    // A read-only open does not create a missing file; it throws, so a client that made no cache
    // is not mistaken for one with an empty cache.
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    // The client may be writing at this moment. Waiting up to 5 seconds for its lock avoids a
    // spurious busy error.
    db.setBusyTimeout(5000);
    // Ordering by id gives the order in which the rows were added, which the tests compare
    // directly.
    SQLite::Statement select(db, "SELECT topic, message FROM mqtt_cache ORDER BY id");
    while (select.executeStep())
        rows.emplace_back(select.getColumn(0).getString(), select.getColumn(1).getString());
    return rows;
}

class MqttClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These values are global to the process and must be in place before a test makes its
        // client.
        Current::user_id = "surveyor-7";
        Current::file_dir = folder_.string();
    }
    void TearDown() override {
        // Cleared again so that a later test does not inherit this user or a folder that no longer
        // exists.
        Current::user_id.set({});
        Current::file_dir.set({});
    }

    ScratchFolder folder_{"mqtt-client"};
};

TEST_F(MqttClientTest, ConnectsWithARandomIdAndDeliversEachMessageOnceOnTheDeliveryThread) {
    MosquittoBroker broker(folder_.path());
    ASSERT_TRUE(broker.start());
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    auto listener = std::make_shared<RecordingListener>();
    auto dying = std::make_shared<RecordingListener>();
    // Set before registering, so that there is no moment in which the client sees this listener as
    // alive.
    dying->destroyed_ = true;
    client.registerObserver(listener.get());
    client.registerObserver(dying.get());
    ASSERT_TRUE(waitUntilTrue([&] { return client.isConnected(); }));

    EXPECT_NE(client.getClientId(), Current::user_id.get());
    // The broker's log confirms the connection from the other side, with c1 for a clean session
    // and k30 for a keep-alive of 30 seconds. A count of exactly 1 also rules out a second
    // connection under the same id.
    EXPECT_EQ(broker.countInLog("as " + client.getClientId() + " (p2, c1, k30)"), 1u);
    // Being connected is not enough. A message published before the broker has handled the
    // subscription would not reach the client, and the wait for delivery would time out.
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(std::string(kTopic) + " (QoS 2)") == 1; }));

    MqttObserver observer(broker.port(), "observer", "unrelated/topic");
    ASSERT_TRUE(observer.ready());
    const std::string payload = R"({"HexUpdateUID":"u","UserUID":"x","Updates":[]})";
    observer.publish(kTopic, payload);

    ASSERT_TRUE(waitUntilTrue([&] { return !listener->received().empty(); }));
    // Anything else delivered would have arrived behind the first message on the same queue.
    client.flushCache();
    const auto received = listener->received();
    // Two entries here would mean a message delivered twice, which waiting for a non-empty list
    // cannot show.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].topic, kTopic);
    EXPECT_EQ(received[0].message, payload);
    EXPECT_NE(received[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(dying->received().empty());
    // The client was given raw pointers, and the listeners are declared after it and so destroyed
    // before it. Unregistering first keeps the client from holding pointers to dead objects.
    client.unRegisterObserver(listener.get());
    client.unRegisterObserver(dying.get());
}

TEST_F(MqttClientTest, OnAManualClockAConnectedClientLetsTheClockAdvanceAndStillDelivers) {
    // A client whose socket wait held its work for real time kept the clock busy for good: the first
    // advance below never returned.
    MosquittoBroker broker(folder_.path());
    ASSERT_TRUE(broker.start());
    // Made before the client, so the client runs on manual time from the start, and destroyed
    // after it, since locals go in reverse order.
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    auto listener = std::make_shared<RecordingListener>();
    client.registerObserver(listener.get());
    // The broker answers in real time: the clock moves on one poll at a time until it has.
    const auto advanceUntil = [&clock](const std::function<bool()>& done) {
        // Each poll moves the clock by 100 ms before checking, so two polls cover one reconnect
        // interval of 200 ms. The condition is tested after the advance, which must therefore
        // return each time.
        return waitUntilTrue([&] {
            clock.advance(std::chrono::milliseconds(100));
            return done();
        });
    };
    ASSERT_TRUE(advanceUntil([&] { return client.isConnected(); }));
    ASSERT_TRUE(advanceUntil([&] { return broker.countInLog(std::string(kTopic) + " (QoS 2)") == 1; }));

    MqttObserver observer(broker.port(), "observer", "unrelated/topic");
    ASSERT_TRUE(observer.ready());
    const std::string payload = R"({"HexUpdateUID":"m","UserUID":"x","Updates":[]})";
    observer.publish(kTopic, payload);
    ASSERT_TRUE(advanceUntil([&] { return !listener->received().empty(); }));
    EXPECT_EQ(listener->received()[0].message, payload);
    client.unRegisterObserver(listener.get());
}

TEST_F(MqttClientTest, TwoClientsExchangeUpdatesAndAnOversizedPayloadIsDropped) {
    MosquittoBroker broker(folder_.path());
    ASSERT_TRUE(broker.start());
    // Without a folder each client caches in memory. With one, both would use the same cache file
    // and could send each other's rows.
    Current::file_dir.set({});
    MqttClient first("127.0.0.1", broker.port(), {kTopic}, testOptions());
    MqttClientOptions small = testOptions();
    // The limit applies to this client alone; the first one keeps the default and so receives both
    // messages.
    small.max_payload_bytes = 64;
    MqttClient second("127.0.0.1", broker.port(), {kTopic}, small);
    auto firstHears = std::make_shared<RecordingListener>();
    auto secondHears = std::make_shared<RecordingListener>();
    first.registerObserver(firstHears.get());
    second.registerObserver(secondHears.get());
    ASSERT_TRUE(waitUntilTrue([&] { return first.isConnected() && second.isConnected(); }));
    // Both clients use the same topic, so two subscription lines are needed before either
    // publishes.
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(std::string(kTopic) + " (QoS 2)") == 2; }));

    // This payload is 48 bytes long and fits the limit of 64; the 200 bytes of the other do not.
    const std::string fromSecond = R"({"HexUpdateUID":"b","UserUID":"h2","Updates":[]})";
    const std::string fromFirst(200, 'x');
    second.publish(kTopic, fromSecond);
    first.publish(kTopic, fromFirst);

    // Each client also hears its own message, as every subscriber does. The two come over two
    // connections, so the broker may take them in either order.
    ASSERT_TRUE(waitUntilTrue([&] { return firstHears->received().size() == 2; }));
    ASSERT_TRUE(waitUntilTrue([&] { return !secondHears->received().empty(); }));
    std::vector<std::string> heardByFirst;
    for (const auto& heard : firstHears->received()) heardByFirst.push_back(heard.message);
    std::sort(heardByFirst.begin(), heardByFirst.end());
    // Sorting makes the comparison independent of arrival order. The run of x comes first because
    // 'x' sorts before '{'.
    EXPECT_EQ(heardByFirst, (std::vector<std::string>{fromFirst, fromSecond}));
    // The second client's limit is 64 bytes: it got its own small message only.
    ASSERT_EQ(secondHears->received().size(), 1u);
    EXPECT_EQ(secondHears->received()[0].message, fromSecond);
    first.unRegisterObserver(firstHears.get());
    second.unRegisterObserver(secondHears.get());
}

TEST_F(MqttClientTest, MessagesPublishedBeforeTheBrokerRunsAreCachedThenSentOnceInOrder) {
    MosquittoBroker broker(folder_.path());
    // The port is known before the broker runs, so the client can be aimed at it and keeps
    // retrying until something answers.
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    EXPECT_EQ(client.getCachePath(), folder_.string() + "/mqtt_cache.db");
    client.publish(kTopic, "A");
    client.publish(kTopic, "B");
    client.flushCache();
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The rows are still there after flushCache, so that call finishes pending cache work and does
    // not send anything without a connection.
    EXPECT_EQ(cachedRows(client.getCachePath()), (Rows{{kTopic, "A"}, {kTopic, "B"}}));

    ASSERT_TRUE(broker.start());
    const std::string publishedBy = "Received PUBLISH from " + client.getClientId();
    // The client gets no further call here: connecting and sending the cached rows must follow
    // from its own retry.
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(publishedBy) == 2; }));
    client.flushCache();
    const std::string log = broker.log();
    // The broker logs flags and size but not the payload. The zeros stand for no duplicate flag,
    // QoS 0, no retain and no message id, and 1 byte fits both "A" and "B".
    const size_t a = log.find(publishedBy + " (d0, q0, r0, m0, '" + kTopic + "', ... (1 bytes))");
    ASSERT_NE(a, std::string::npos);
    // Searching again from a + 1 finds the second line, so both messages went out with the same
    // flags.
    EXPECT_NE(log.find(publishedBy + " (d0, q0, r0, m0, '" + kTopic + "', ... (1 bytes))", a + 1),
              std::string::npos);
    EXPECT_TRUE(cachedRows(client.getCachePath()).empty());

    // Sent at QoS 0 and not retained: a late subscriber gets nothing of them.
    MqttObserver late(broker.port(), "late", kTopic);
    ASSERT_TRUE(late.ready());
    client.publish(kTopic, "C");
    const auto seen = late.waitForMessages(1);
    // The late subscriber sees one message, the one sent after it joined. Had "A" or "B" been
    // retained, the broker would have handed it over on subscribing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].payload, "C");
    EXPECT_EQ(seen[0].qos, 0);
    EXPECT_FALSE(seen[0].retain);
    // Two from the cache plus "C" make three; a higher count would mean that a cached row was sent
    // again.
    EXPECT_EQ(broker.countInLog(publishedBy), 3u);
}

TEST_F(MqttClientTest, PublishesFromTwoThreadsAcrossTheBrokersStartEachArriveOnce) {
    MosquittoBroker broker(folder_.path());
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    constexpr int kPerThread = 200;
    // Counted after publish returns, so the number tells how many messages the client has already
    // accepted.
    std::atomic<int> published{0};
    const auto publishSome = [&client, &published](char tag) {
        for (int i = 0; i < kPerThread; ++i) {
            // Tag and index make each payload distinct, from a0 to b199.
            client.publish(kTopic, std::string(1, tag) + std::to_string(i));
            published.fetch_add(1);
            // Paced, so that the broker comes up while they run.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    std::thread first(publishSome, 'a');
    std::thread second(publishSome, 'b');
    // The broker comes up while both threads are still publishing (some messages cached, some sent
    // directly, some while the cache is flushed).
    ASSERT_TRUE(waitUntilTrue([&] { return published.load() >= kPerThread / 2; }));
    ASSERT_TRUE(broker.start());
    first.join();
    second.join();
    const std::string publishedBy = "Received PUBLISH from " + client.getClientId();
    // Waiting for at least 400 and then checking for exactly 400 catches both kinds of error: a
    // lost message times out here, and a duplicate fails the check below.
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(publishedBy) >= 2 * kPerThread; }));
    client.flushCache();
    EXPECT_EQ(broker.countInLog(publishedBy), 2u * kPerThread);
    EXPECT_TRUE(cachedRows(client.getCachePath()).empty());
}

TEST_F(MqttClientTest, AfterABrokerRestartTheClientReconnectsAndSendsWhatItCachedOnce) {
    MosquittoBroker broker(folder_.path());
    ASSERT_TRUE(broker.start());
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    ASSERT_TRUE(waitUntilTrue([&] { return client.isConnected(); }));
    {
        // The observer lives in its own scope so that its connection is closed before the broker
        // is stopped.
        MqttObserver observer(broker.port(), "observer", kTopic);
        ASSERT_TRUE(observer.ready());
        client.publish(kTopic, "before");
        const auto seen = observer.waitForMessages(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].payload, "before");
    }

    broker.stop();
    // The client must have noticed the loss before the next publish. Otherwise the message could
    // go to the dead connection instead of the cache.
    ASSERT_TRUE(waitUntilTrue([&] { return !client.isConnected(); }));
    client.publish(kTopic, "during-outage");
    client.flushCache();
    // Without this row the rest of the test would prove nothing about sending cached messages.
    ASSERT_EQ(cachedRows(client.getCachePath()).size(), 1u);

    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(waitUntilTrue([&] { return client.isConnected(); }));
    // "during-outage" is 13 bytes long, and the other payloads, "before" and "after", are 6 and 5.
    // The size in the log line therefore picks out this message.
    const std::string during = "Received PUBLISH from " + client.getClientId() + " (d0, q0, r0, m0, '" +
                               kTopic + "', ... (13 bytes))";
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(during) == 1; })) << broker.log();
    client.flushCache();
    EXPECT_TRUE(cachedRows(client.getCachePath()).empty());
    // The subscription is renewed on the new connection: a message now reaches the client again.
    auto listener = std::make_shared<RecordingListener>();
    client.registerObserver(listener.get());
    // One subscription for each connection makes two, so the log is counted across both runs of
    // the broker. Publishing before the second one is handled could lose the message.
    ASSERT_TRUE(waitUntilTrue(
        [&] { return broker.countInLog("Received SUBSCRIBE from " + client.getClientId()) == 2; }));
    client.publish(kTopic, "after");
    ASSERT_TRUE(waitUntilTrue([&] { return !listener->received().empty(); }));
    EXPECT_EQ(listener->received()[0].message, "after");
    // Checked again at the end, after more traffic, so that a late second sending would show up
    // too.
    EXPECT_EQ(broker.countInLog(during), 1u);
    client.unRegisterObserver(listener.get());
}

TEST_F(MqttClientTest, ABrokerRequiringAPasswordRefusesAnonymousClientsAndAcceptsTheAccount) {
    MosquittoBroker broker(folder_.path(), {"surveyor", "s3cret"});
    ASSERT_TRUE(broker.passwordFileMade());
    ASSERT_TRUE(broker.start());
    {
        MqttClient anonymous("127.0.0.1", broker.port(), {kTopic}, testOptions());
        // A refusal in the log proves that the client really reached the broker, so being
        // disconnected below is not just a matter of timing.
        ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog("not authorised") >= 1; }));
        anonymous.publish(kTopic, "kept");
        anonymous.flushCache();
        EXPECT_FALSE(anonymous.isConnected());
        EXPECT_EQ(cachedRows(anonymous.getCachePath()).size(), 1u);
        // The client must not subscribe on a connection that the broker has refused.
        EXPECT_EQ(broker.countInLog("Received SUBSCRIBE"), 0u);
        // A refused connection never flushes the cache: the row is still there after further refusals.
        const size_t refusals = broker.countInLog("not authorised");
        // Waits for a refusal newer than the ones counted, which means the client has retried
        // while the row was in its cache.
        ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog("not authorised") > refusals; }));
        anonymous.flushCache();
        EXPECT_EQ(cachedRows(anonymous.getCachePath()).size(), 1u);
    }
    MqttClientOptions options = testOptions();
    options.user_name = "surveyor";
    options.password = "s3cret";
    // The anonymous client is gone by the end of its block, so this one is alone in using the
    // cache file.
    MqttClient account("127.0.0.1", broker.port(), {kTopic}, options);
    ASSERT_TRUE(waitUntilTrue([&] { return account.isConnected(); }));
    // The new client finds the earlier client's row in the same cache file and sends it.
    ASSERT_TRUE(waitUntilTrue([&] { return cachedRows(account.getCachePath()).empty(); }));
    // The row leaves the cache once the message is handed to the connection; the broker logs it later.
    const std::string published = "Received PUBLISH from " + account.getClientId();
    ASSERT_TRUE(waitUntilTrue([&] { return broker.countInLog(published) >= 1; }));
    // The single row must be published once, now by a client with another id than the one that
    // stored it.
    EXPECT_EQ(broker.countInLog(published), 1u);
    // The account's password must not turn up in the broker's log in readable form.
    EXPECT_EQ(broker.log().find("s3cret"), std::string::npos);
}

TEST_F(MqttClientTest, OverTlsTheClientChecksTheBrokerAndNeverFallsBackToPlainText) {
    MosquittoBroker broker(folder_.path(), {}, true);
    ASSERT_TRUE(broker.tlsFilesMade());
    ASSERT_TRUE(broker.start());
    struct Case {
        const char* name;
        bool tls;
        std::string caFile;
        bool connects;
    };
    // One case connects and three must not. The last gives the broker's own certificate in place
    // of the authority that signed it, so having a related file is not enough for the check to
    // pass.
    const std::vector<Case> cases = {
        {"verified", true, broker.caFile(), true},
        {"plain text to a TLS listener", false, "", false},
        {"TLS without a CA", true, "", false},
        {"a CA that did not sign the broker", true, folder_.string() + "/server.crt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MqttClientOptions options = testOptions();
        options.tls_enabled = c.tls;
        options.tls_ca_file = c.caFile;
        // Each case makes a new client and destroys it at the end of the pass, so its retries do
        // not count towards the next case.
        MqttClient client("127.0.0.1", broker.port(), {kTopic}, options);
        if (c.connects) {
            EXPECT_TRUE(waitUntilTrue([&] { return client.isConnected(); }));
        } else {
            // Several reconnect intervals pass without an accepted connection.
            const size_t attempts = broker.countInLog("New connection from");
            // The result is ignored on purpose of the wait, which just gives the client time for
            // three more attempts. Two seconds hold about ten reconnect intervals, and the check
            // below decides the case.
            waitUntilTrue([&] { return broker.countInLog("New connection from") >= attempts + 3; },
                          std::chrono::milliseconds(2000));
            EXPECT_FALSE(client.isConnected());
        }
    }
}

TEST_F(MqttClientTest, TheMemoryCacheMakesNoFileAndAForeignTableIsReplaced) {
    {
        // A table with the client's name for it but other columns is put in place first. The block
        // closes this connection before the client opens the file.
        SQLite::Database db(folder_.string() + "/mqtt_cache.db",
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE mqtt_cache (key TEXT, value BLOB)");
        db.exec("INSERT INTO mqtt_cache VALUES ('a', 'b')");
    }
    MosquittoBroker broker(folder_.path());
    {
        MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
        client.flushCache();
        // The broker is not running yet, so republish has no connection to send on and the row
        // must survive it.
        client.addToPublishCache(kTopic, "x");
        client.republish();
        client.flushCache();
        SQLite::Database db(client.getCachePath(), SQLite::OPEN_READONLY);
        SQLite::Statement columns(db, "PRAGMA table_info(mqtt_cache)");
        // Column 1 of table_info is the column name, so the list shows the table's layout in
        // order.
        std::vector<std::string> names;
        while (columns.executeStep()) names.push_back(columns.getColumn(1).getString());
        EXPECT_EQ(names, (std::vector<std::string>{"id", "topic", "message"}));
        ASSERT_EQ(cachedRows(client.getCachePath()).size(), 1u);
        EXPECT_EQ(cachedRows(client.getCachePath())[0].second, "x");
    }
    // The first client is closed by now. Removing its file makes the last check meaningful: a file
    // found there could come from the memory-cached client alone.
    std::filesystem::remove(folder_.path() / "mqtt_cache.db");

    Current::file_dir.set({});
    MqttClient client("127.0.0.1", broker.port(), {kTopic}, testOptions());
    // With no folder set, the path is SQLite's name for a database in memory.
    EXPECT_EQ(client.getCachePath(), ":memory:");
    client.publish(kTopic, "M");
    client.flushCache();
    ASSERT_TRUE(broker.start());
    // A message cached in memory is sent after the broker starts, just as one from a file is.
    ASSERT_TRUE(waitUntilTrue(
        [&] { return broker.countInLog("Received PUBLISH from " + client.getClientId()) == 1; }));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "mqtt_cache.db"));
}

}  // namespace
}  // namespace VelnoraCpp
