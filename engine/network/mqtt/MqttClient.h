#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/MqttParams.h"
#include "engine/network/mqtt/IMqttListener.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

struct mosquitto;
struct mosquitto_message;

namespace SQLite {
class Database;
}  // namespace SQLite

namespace VelnoraCpp {

// One message kept in the offline cache.
struct TopicMessage {
    int32_t id = 0;
    std::string topic;
    std::string message;
};

// How an MQTT client connects, besides the broker's host and port.
struct MqttClientOptions {
    // Sent in the CONNECT packet when not empty; the password goes only with a user name.
    std::string user_name;
    std::string password;
    // TLS with the broker's certificate checked against the CA file or directory. When TLS is on and
    // cannot be set up, the client never connects in the clear: it stays disconnected and caches.
    bool tls_enabled = false;
    std::string tls_ca_file;
    std::string tls_ca_path;
    // Delay between two connection attempts while the broker cannot be reached or has refused.
    int32_t reconnect_interval_ms = 20000;
    // Incoming payloads longer than this are dropped unread.
    size_t max_payload_bytes = 64 * 1024;
    // The MQTT client identifier; empty: a new random identifier for each client.
    std::string client_id;

    // The credentials, TLS files and reconnect delay of `settings`, with the defaults above for the rest.
    static MqttClientOptions fromSettings(const MqttSettings& settings);
};

// An MQTT 3.1.1 client (clean session, keep-alive 30 s) that publishes at QoS 0, not retained, and
// subscribes to its topics at QoS 2 on every accepted connection. What is published while the broker is
// not reachable waits in an SQLite table, "mqtt_cache" (in "<file_dir>/mqtt_cache.db", or in memory when
// the engine has no file directory), and is sent, oldest first, once the broker has accepted the
// connection again. Incoming messages go to the registered listeners.
//
// Threads: `publish` may be called from any thread and publishes from it while connected. The network
// work (connecting, the reconnect delay, every packet handler) runs on "MqttClient:ioc", every cache
// access on "MqttClient:db", and listeners are called on "MqttClient:broadcast". The destructor stops
// all three; a listener must unregister, or report being destroyed, before it goes.
//
// Engine clock: the network queue always holds its next loop step, so the engine is never idle while
// a client exists; a test that drives a manual clock and waits for idleness must not make one.
class MqttClient : private SerialExecutionQueueProvider, public Observable<IMqttListener> {
  public:
    static constexpr char kLogTag[] = "MqttClient:";
    static constexpr char kExecutorBroadcast[] = "MqttClient:broadcast";
    static constexpr char kCacheFileName[] = "mqtt_cache.db";
    static constexpr char kMemoryCachePath[] = ":memory:";
    static constexpr int32_t kKeepAlive_s = 30;
    static constexpr size_t kMaxMqttPayloadBytes = 268435455;

    // Copies the arguments and starts connecting in the background (`initMqtt`).
    MqttClient(const std::string& brokerHost, int32_t brokerPort, const std::vector<std::string>& topics,
               const MqttClientOptions& options = MqttClientOptions());
    // Stops the network loop (closing the connection), then the cache and delivery queues, dropping
    // what they still hold. Rows already in a cache file stay there for the next client.
    virtual ~MqttClient();

    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Publishes `payload` on `topic` at once while connected (QoS 0, not retained); otherwise, or when
    // the publish is refused, keeps it in the offline cache. A payload beyond MQTT's limit (256 MiB)
    // is dropped and logged.
    void publish(const std::string& topic, const std::string& payload);
    // Appends the message to the offline cache ("433", on the cache queue).
    void addToPublishCache(const std::string& topic, const std::string& payload);
    // Sends every cached message, oldest first, while connected, removing each one that was sent
    // ("132", on the cache queue).
    void republish();

    // True between an accepted CONNACK and the loss of that connection.
    bool isConnected() const { return connected_.load(); }
    const std::string& getClientId() const { return clientId_; }
    // The SQLite path of the offline cache: a file path or ":memory:".
    const std::string& getCachePath() const { return cachePath_; }
    // Blocks until the cache queue has run every task posted before the call.
    void flushCache();

  private:
    void initMqtt();
    // Sets up the connection's options and connects, then starts the loop steps. On "ioc".
    void startConnection();
    // Posts the next loop step, unless the client is stopping.
    void postLoopStep();
    // One step of the network loop: socket work, or a short wait for the reconnect deadline. On "ioc".
    void runLoopStep();
    // Schedules the next connection attempt one interval from now. On "ioc".
    void scheduleReconnect();
    // Marks the connection as gone and schedules a reconnect. On "ioc".
    void onConnectionLost(const char* reason);
    // Sends the cached rows, oldest first, while connected, deleting each one sent. On "db".
    void sendCachedRows();
    // The cache database, opened and given its table on first use; null when it cannot be opened. On
    // "db".
    SQLite::Database* dbStorage();

    void onConnack(int32_t returnCode, int32_t flags);
    void onDisconnected(int32_t reason);
    void onSubscribed(int32_t mid, int32_t grantedCount, const int* grantedQos);
    void onPublished(int32_t mid);
    void onMessage(const mosquitto_message* message);

    static void onConnectCallback(mosquitto*, void* self, int rc, int flags, const void* properties);
    static void onDisconnectCallback(mosquitto*, void* self, int rc);
    static void onSubscribeCallback(mosquitto*, void* self, int mid, int count, const int* granted);
    static void onPublishCallback(mosquitto*, void* self, int mid);
    static void onMessageCallback(mosquitto*, void* self, const mosquitto_message* message);

    const std::string brokerHost_;
    const int32_t brokerPort_;
    const std::vector<std::string> topics_;
    const MqttClientOptions options_;
    const std::string clientId_;
    const std::string cachePath_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    // Made at construction, released by the destructor after every queue that uses it has stopped.
    // libmosquitto's own locks make publishing from any thread safe while the loop runs on "ioc".
    mosquitto* mosq_ = nullptr;
    // Whether a socket is open (connected or awaiting CONNACK). Touched on "ioc" only.
    bool socketOpen_ = false;
    bool reconnectPending_ = false;

    // `wakeMutex_` guards the reconnect deadline; the destructor notifies `wake_` to end the wait.
    Mutex wakeMutex_;
    CondVar wake_;
    int64_t reconnectDeadline_ns_ VL_GUARDED_BY(wakeMutex_) = 0;

    // Touched on "db" only.
    std::unique_ptr<SQLite::Database> storage_;
    bool storageFailed_ = false;

    std::unique_ptr<SerialExecutionQueue> dbQueue_;
    std::unique_ptr<SerialExecutionQueue> iocQueue_;
};

}  // namespace VelnoraCpp
