#include "engine/network/mqtt/MqttClient.h"

#include <mosquitto.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/Current.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

// Design
//
// The network side runs on "ioc": the start-up task connects, then a loop step re-posts itself until
// the destructor stops the queue. A step drives libmosquitto once with `mosquitto_loop` (which waits at
// most kLoopTimeout_ms for socket activity; on a manual clock it only polls, and the step then waits as
// long on the engine clock) while a socket is open, and otherwise waits on the engine clock, at most as
// long, for the reconnect deadline; so no task runs long and the destructor's stop is seen promptly. Every
// libmosquitto callback therefore runs on "ioc". `socketOpen_` and `reconnectPending_` are touched only
// there. The connected flag is set only by an accepted CONNACK, so cached rows are never sent (and deleted)
// on a connection the broker then refuses.
//
// Publishing from the caller's thread and from "db" while the loop runs is made safe by
// `mosquitto_threaded_set`: libmosquitto then locks its packet queues and wakes the loop to write.
//
// The cache database is opened on "db" at its first use, with its table checked and made there, so a
// publish that comes before the connection is set up never meets a missing table. Each client owns its
// connection and its database: nothing is shared between instances.

namespace VelnoraCpp {

namespace {

constexpr char kExecutorIoc[] = "MqttClient:ioc";
constexpr char kExecutorDb[] = "MqttClient:db";
constexpr char kTaskStart[] = "13";
constexpr char kTaskAddToCache[] = "433";
constexpr char kTaskRepublish[] = "132";
constexpr char kTaskLoop[] = "loop";
constexpr int32_t kLoopTimeout_ms = 100;
// How long SQLite waits for another connection to the cache file (a reader) to let go.
constexpr int32_t kBusyTimeout_ms = 2000;
constexpr int32_t kQosPublish = 0;
constexpr int32_t kQosSubscribe = 2;
constexpr int32_t kSubscribeFailure = 0x80;

// The table's layout: name, declared type, not-null flag and primary-key position of each column.
struct ColumnLayout {
    const char* name;
    const char* type;
    int32_t notNull;
    int32_t primaryKey;
};
constexpr ColumnLayout kCacheColumns[] = {
    {"id", "INTEGER", 0, 1},
    {"topic", "TEXT", 1, 0},
    {"message", "TEXT", 1, 0},
};
constexpr char kCreateTable[] =
    "CREATE TABLE mqtt_cache (id INTEGER PRIMARY KEY AUTOINCREMENT, topic TEXT NOT NULL, message TEXT NOT "
    "NULL)";

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string cachePathFor(const std::string& fileDir) {
    if (fileDir.empty()) return MqttClient::kMemoryCachePath;
    if (fileDir.back() == '/') return fileDir + MqttClient::kCacheFileName;
    return fileDir + "/" + MqttClient::kCacheFileName;
}

// Whether the table "mqtt_cache" exists with exactly the cache's columns.
bool hasCacheLayout(SQLite::Database& db) {
    SQLite::Statement query(db, "PRAGMA table_info(mqtt_cache)");
    size_t index = 0;
    while (query.executeStep()) {
        if (index >= std::size(kCacheColumns)) return false;
        const ColumnLayout& expected = kCacheColumns[index++];
        if (query.getColumn(1).getString() != expected.name) return false;
        if (query.getColumn(2).getString() != expected.type) return false;
        if (query.getColumn(3).getInt() != expected.notNull) return false;
        if (query.getColumn(5).getInt() != expected.primaryKey) return false;
    }
    return index == std::size(kCacheColumns);
}

int64_t steadyNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(EngineClock::now().time_since_epoch())
        .count();
}

}  // namespace

MqttClientOptions MqttClientOptions::fromSettings(const MqttSettings& settings) {
    MqttClientOptions options;
    options.user_name = settings.user_name;
    options.password = settings.password;
    options.tls_enabled = settings.tls_enabled;
    options.tls_ca_file = settings.tls_ca_file;
    options.tls_ca_path = settings.tls_ca_path;
    options.reconnect_interval_ms = settings.reconnect_interval_ms;
    return options;
}

MqttClient::MqttClient(const std::string& brokerHost, int32_t brokerPort,
                       const std::vector<std::string>& topics, const MqttClientOptions& options)
    : SerialExecutionQueueProvider(kExecutorBroadcast),
      brokerHost_(brokerHost),
      brokerPort_(brokerPort),
      topics_(topics),
      options_(options),
      clientId_(options.client_id.empty() ? Current::generateUID() : options.client_id),
      cachePath_(cachePathFor(Current::file_dir.get())),
      dbQueue_(std::make_unique<SerialExecutionQueue>(kExecutorDb)),
      iocQueue_(std::make_unique<SerialExecutionQueue>(kExecutorIoc)) {
    debugLog.d("%s Constructor. brokerIp: %s, NumTopics: %d", kLogTag, brokerHost_.c_str(),
               static_cast<int>(topics_.size()));
    initLibrary();
    mosq_ = mosquitto_new(clientId_.c_str(), true, this);
    if (mosq_ == nullptr) {
        debugLog.d("%s could not create the MQTT client", kLogTag);
        return;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_threaded_set(mosq_, true);
    mosquitto_connect_with_flags_callback_set(mosq_, [](mosquitto* m, void* self, int rc, int flags) {
        onConnectCallback(m, self, rc, flags, nullptr);
    });
    mosquitto_disconnect_callback_set(mosq_, &MqttClient::onDisconnectCallback);
    mosquitto_subscribe_callback_set(mosq_, &MqttClient::onSubscribeCallback);
    mosquitto_publish_callback_set(mosq_, &MqttClient::onPublishCallback);
    mosquitto_message_callback_set(mosq_, &MqttClient::onMessageCallback);
    initMqtt();
}

MqttClient::~MqttClient() {
    stopping_.store(true);
    {
        MutexLock lock(wakeMutex_);
        wake_.notifyAll();
    }
    // The cache queue publishes through the connection, so it stops first; the network loop then ends
    // within one loop timeout, and only then is the connection released.
    dbQueue_->stopAndEmptyQueue(false);
    iocQueue_->stopAndEmptyQueue(false);
    getExecutor()->stopAndEmptyQueue(false);
    dbQueue_.reset();
    iocQueue_.reset();
    if (mosq_ != nullptr) {
        mosquitto_disconnect(mosq_);
        mosquitto_destroy(mosq_);
    }
    mosq_ = nullptr;
    storage_.reset();
}

void MqttClient::initMqtt() {
    iocQueue_->enqueueWork(
        kTaskStart, [this] { startConnection(); }, SerialExecutionQueue::CRITICAL);
}

void MqttClient::publish(const std::string& topic, const std::string& payload) {
    debugLog.v("%s publish: %s", kLogTag, topic.c_str());
    if (payload.size() > kMaxMqttPayloadBytes) {
        debugLog.d("%s publish: a payload of %zu bytes is beyond MQTT's limit, dropped", kLogTag,
                   payload.size());
        return;
    }
    if (connected_.load() && mosq_ != nullptr) {
        const int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                         payload.data(), kQosPublish, false);
        if (rc == MOSQ_ERR_SUCCESS) return;
        debugLog.d("%s publish failed, caching: %s", kLogTag, mosquitto_strerror(rc));
    }
    addToPublishCache(topic, payload);
}

void MqttClient::addToPublishCache(const std::string& topic, const std::string& payload) {
    dbQueue_->enqueueWork(
        kTaskAddToCache,
        [this, topic, payload] {
            debugLog.d("%s addToPublishCache", kLogTag);
            SQLite::Database* db = dbStorage();
            if (db == nullptr) return;
            try {
                SQLite::Statement insert(*db, "INSERT INTO mqtt_cache (topic, message) VALUES (?, ?)");
                insert.bind(1, topic);
                insert.bind(2, payload);
                insert.exec();
            } catch (const std::exception& error) {
                debugLog.d("%s addToPublishCache failed: %s", kLogTag, error.what());
                return;
            }
            // The connection may have been accepted after the caller found it down and before this row
            // was written, that is after the flush of that acceptance: such a row goes out now.
            if (connected_.load()) sendCachedRows();
        },
        SerialExecutionQueue::CRITICAL);
}

void MqttClient::republish() {
    dbQueue_->enqueueWork(
        kTaskRepublish, [this] { sendCachedRows(); }, SerialExecutionQueue::CRITICAL);
}

void MqttClient::sendCachedRows() {
    SQLite::Database* db = dbStorage();
    if (db == nullptr || mosq_ == nullptr) return;
    try {
        std::vector<TopicMessage> rows;
        SQLite::Statement select(*db, "SELECT id, topic, message FROM mqtt_cache ORDER BY id");
        while (select.executeStep()) {
            rows.push_back({select.getColumn(0).getInt(), select.getColumn(1).getString(),
                            select.getColumn(2).getString()});
        }
        debugLog.d("%s republish -> NumItems: %d", kLogTag, static_cast<int>(rows.size()));
        SQLite::Statement remove(*db, "DELETE FROM mqtt_cache WHERE id = ?");
        for (const TopicMessage& row : rows) {
            if (!connected_.load()) continue;
            debugLog.d("%s republish -> republish message id: %d", kLogTag, row.id);
            const int rc =
                mosquitto_publish(mosq_, nullptr, row.topic.c_str(), static_cast<int>(row.message.size()),
                                  row.message.data(), kQosPublish, false);
            if (rc != MOSQ_ERR_SUCCESS) continue;
            remove.reset();
            remove.bind(1, row.id);
            remove.exec();
        }
    } catch (const std::exception& error) {
        debugLog.d("%s republish failed: %s", kLogTag, error.what());
    }
}

void MqttClient::flushCache() {
    dbQueue_->enqueueAndWait("flush", [] { return true; });
}

SQLite::Database* MqttClient::dbStorage() {
    if (storage_ != nullptr) return storage_.get();
    if (storageFailed_) return nullptr;
    try {
        storage_ =
            std::make_unique<SQLite::Database>(cachePath_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        storage_->setBusyTimeout(kBusyTimeout_ms);
        if (!hasCacheLayout(*storage_)) {
            // A table of another layout is replaced by an empty one of ours.
            storage_->exec("DROP TABLE IF EXISTS mqtt_cache");
            storage_->exec(kCreateTable);
        }
    } catch (const std::exception& error) {
        debugLog.d("%s cache %s unusable (%s); keeping messages in memory", kLogTag, cachePath_.c_str(),
                   error.what());
        storage_.reset();
        try {
            storage_ = std::make_unique<SQLite::Database>(kMemoryCachePath, SQLite::OPEN_READWRITE);
            storage_->exec(kCreateTable);
        } catch (const std::exception& memoryError) {
            debugLog.d("%s no cache: %s", kLogTag, memoryError.what());
            storage_.reset();
            storageFailed_ = true;
        }
    }
    return storage_.get();
}

void MqttClient::startConnection() {
    if (mosq_ == nullptr) return;
    debugLog.v("%s initMqtt Client", kLogTag);
    if (!options_.user_name.empty()) {
        // The password is handed over, never logged.
        mosquitto_username_pw_set(mosq_, options_.user_name.c_str(),
                                  options_.password.empty() ? nullptr : options_.password.c_str());
    }
    if (options_.tls_enabled) {
        const char* caFile = options_.tls_ca_file.empty() ? nullptr : options_.tls_ca_file.c_str();
        const char* caPath = options_.tls_ca_path.empty() ? nullptr : options_.tls_ca_path.c_str();
        const int rc = mosquitto_tls_set(mosq_, caFile, caPath, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            // Never fall back to a connection in the clear: stay disconnected, messages stay cached.
            debugLog.d("%s TLS set-up failed, not connecting: %s", kLogTag, mosquitto_strerror(rc));
            return;
        }
    }
    const int rc = mosquitto_connect(mosq_, brokerHost_.c_str(), brokerPort_, kKeepAlive_s);
    if (rc == MOSQ_ERR_SUCCESS) {
        socketOpen_ = true;
    } else {
        debugLog.d("%s connection failed: try reconnect: %s", kLogTag, mosquitto_strerror(rc));
        connected_.store(false);
        scheduleReconnect();
    }
    postLoopStep();
}

void MqttClient::postLoopStep() {
    if (stopping_.load()) return;
    iocQueue_->enqueueWork(
        kTaskLoop,
        [this] {
            runLoopStep();
            postLoopStep();
        },
        SerialExecutionQueue::CRITICAL);
}

void MqttClient::runLoopStep() {
    if (stopping_.load()) return;
    if (socketOpen_) {
        // On a manual clock the socket is polled without waiting, and the pause between polls is a wait
        // on the engine clock, which hands the step's work back while it lasts: a wait in the socket
        // call would hold it for real time, and the clock could never find the engine idle.
        const bool manualClock = EngineClock::isManual();
        const int loopRc = mosquitto_loop(mosq_, manualClock ? 0 : kLoopTimeout_ms, 1);
        if (loopRc != MOSQ_ERR_SUCCESS && socketOpen_) onConnectionLost(mosquitto_strerror(loopRc));
        if (manualClock && socketOpen_) {
            MutexLock lock(wakeMutex_);
            EngineClock::waitFor(wake_, wakeMutex_, std::chrono::milliseconds(kLoopTimeout_ms),
                                 [this] { return stopping_.load(); });
        }
        return;
    }
    bool due = false;
    {
        MutexLock lock(wakeMutex_);
        const int64_t stepEnd_ns = steadyNow_ns() + int64_t{kLoopTimeout_ms} * 1000000;
        const int64_t until_ns = std::min(reconnectDeadline_ns_, stepEnd_ns);
        const EngineClock::time_point deadline{std::chrono::nanoseconds(until_ns)};
        EngineClock::waitUntil(wake_, wakeMutex_, deadline, [this] { return stopping_.load(); });
        due = steadyNow_ns() >= reconnectDeadline_ns_;
    }
    if (stopping_.load() || !due || !reconnectPending_) return;
    reconnectPending_ = false;
    debugLog.v("%s try reconnect", kLogTag);
    const int reconnectRc = mosquitto_reconnect(mosq_);
    if (reconnectRc == MOSQ_ERR_SUCCESS) {
        // Connected only once the broker accepts (the CONNACK handler).
        debugLog.v("%s reconnect Successful", kLogTag);
        socketOpen_ = true;
    } else {
        debugLog.v("%s reconnect error: %s", kLogTag, mosquitto_strerror(reconnectRc));
        connected_.store(false);
        scheduleReconnect();
    }
}

void MqttClient::scheduleReconnect() {
    if (reconnectPending_) return;
    reconnectPending_ = true;
    MutexLock lock(wakeMutex_);
    reconnectDeadline_ns_ = steadyNow_ns() + int64_t{options_.reconnect_interval_ms} * 1000000;
}

void MqttClient::onConnectionLost(const char* reason) {
    debugLog.d("%s connection error: try reconnect: %s", kLogTag, reason);
    socketOpen_ = false;
    connected_.store(false);
    scheduleReconnect();
}

void MqttClient::onConnack(int32_t returnCode, int32_t flags) {
    const bool sessionPresent = (flags & 1) != 0;
    debugLog.d("%s Connack handler. Session: %s. Return Code: %d => %s, numTopics: %d", kLogTag,
               sessionPresent ? "Yes" : "No", returnCode, returnCode == 0 ? "Success" : "Failed",
               static_cast<int>(topics_.size()));
    if (returnCode != 0) {
        connected_.store(false);
        return;
    }
    for (const std::string& topic : topics_) {
        debugLog.d("%s Subscribe to: %s", kLogTag, topic.c_str());
        mosquitto_subscribe(mosq_, nullptr, topic.c_str(), kQosSubscribe);
    }
    connected_.store(true);
    republish();
}

void MqttClient::onDisconnected(int32_t reason) {
    if (stopping_.load()) return;
    if (!socketOpen_) return;
    debugLog.d("%s connection closed: try reconnect (%s)", kLogTag, mosquitto_strerror(reason));
    socketOpen_ = false;
    connected_.store(false);
    scheduleReconnect();
}

void MqttClient::onSubscribed(int32_t mid, int32_t grantedCount, const int* grantedQos) {
    debugLog.d("%s suback received. packet_id: %d", kLogTag, mid);
    for (int32_t i = 0; i < grantedCount; ++i) {
        debugLog.d("%s suback result: %s", kLogTag,
                   grantedQos[i] == kSubscribeFailure ? "Failed" : "Success");
    }
}

void MqttClient::onPublished(int32_t mid) { debugLog.d("%s puback: packet_id: %d", kLogTag, mid); }

void MqttClient::onMessage(const mosquitto_message* message) {
    if (message == nullptr || message->topic == nullptr) return;
    const size_t length = message->payloadlen > 0 ? static_cast<size_t>(message->payloadlen) : 0;
    // libmosquitto does not report the dup flag; the payload is logged by its size only.
    debugLog.d(
        "%s publish received. dup: unknown qos: %d retain: %d\npacket_id: %d\ntopic_name: %s\ncontents: %d "
        "bytes\n",
        kLogTag, message->qos, message->retain ? 1 : 0, message->mid, message->topic,
        static_cast<int>(length));
    if (length > options_.max_payload_bytes) {
        debugLog.d("%s dropped a message of %d bytes (limit %d)", kLogTag, static_cast<int>(length),
                   static_cast<int>(options_.max_payload_bytes));
        return;
    }
    std::string topic(message->topic);
    std::string payload(static_cast<const char*>(message->payload), length);
    getExecutor()->enqueueWork(
        [this, topic = std::move(topic), payload = std::move(payload)] {
            debugLog.d("%s Broadcast to %d observers", kLogTag, static_cast<int>(getNumObservers()));
            broadcast([&](IMqttListener& listener) { listener.onMqttMessage(topic, payload); });
        },
        SerialExecutionQueue::CRITICAL);
}

void MqttClient::onConnectCallback(mosquitto*, void* self, int rc, int flags, const void*) {
    static_cast<MqttClient*>(self)->onConnack(rc, flags);
}
void MqttClient::onDisconnectCallback(mosquitto*, void* self, int rc) {
    static_cast<MqttClient*>(self)->onDisconnected(rc);
}
void MqttClient::onSubscribeCallback(mosquitto*, void* self, int mid, int count, const int* granted) {
    static_cast<MqttClient*>(self)->onSubscribed(mid, count, granted);
}
void MqttClient::onPublishCallback(mosquitto*, void* self, int mid) {
    static_cast<MqttClient*>(self)->onPublished(mid);
}
void MqttClient::onMessageCallback(mosquitto*, void* self, const mosquitto_message* message) {
    static_cast<MqttClient*>(self)->onMessage(message);
}

}  // namespace VelnoraCpp
