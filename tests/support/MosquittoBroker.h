#pragma once

// A real mosquitto broker on 127.0.0.1 for one test: its own configuration in a test folder, an
// ephemeral port, persistence off, a log file that tests read, and a stop by SIGTERM and waitpid on its
// own process id. Also a plain libmosquitto subscriber that queues what it receives.

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace VelnoraCpp::TestSupport {

// Polls `condition` every 10 ms until it holds or `limit` has passed; returns its last value.
inline bool waitUntilTrue(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class MosquittoBroker {
  public:
    // Credentials the broker requires; empty: anonymous clients are allowed.
    struct Account {
        std::string user;
        std::string password;
    };

    // Writes the configuration for a free port in `folder`; `start` runs the broker. With `tls`, the
    // listener speaks TLS only, with a certificate for 127.0.0.1 signed by a test authority whose
    // certificate is `caFile()` (made with the openssl command).
    explicit MosquittoBroker(std::filesystem::path folder, Account account = {}, bool tls = false)
        : folder_(std::move(folder)), port_(freePort()), account_(std::move(account)) {
        std::filesystem::permissions(folder_, std::filesystem::perms::all,
                                     std::filesystem::perm_options::replace);
        std::ofstream conf(confPath());
        conf << "listener " << port_ << " 127.0.0.1\n"
             << "persistence false\n"
             << "log_dest file " << logPath().string() << "\n"
             << "log_type all\n"
             << "connection_messages true\n";
        // As root the broker would drop to its own user, which may not read the test folder.
        if (geteuid() == 0) conf << "user root\n";
        if (tls) {
            const std::string dir = "'" + folder_.string() + "/";
            const std::string commands =
                "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir + "ca.key' -out " + dir +
                "ca.crt' -days 2 -subj /CN=test-ca && openssl req -newkey rsa:2048 -nodes -keyout " + dir +
                "server.key' -out " + dir +
                "server.csr' -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 && " +
                "openssl x509 -req -in " + dir + "server.csr' -CA " + dir + "ca.crt' -CAkey " + dir +
                "ca.key' -CAcreateserial -out " + dir + "server.crt' -days 2 -copy_extensions copy";
            tlsFilesMade_ = std::system((commands + " > /dev/null 2>&1").c_str()) == 0;
            conf << "cafile " << caFile() << "\n"
                 << "certfile " << (folder_ / "server.crt").string() << "\n"
                 << "keyfile " << (folder_ / "server.key").string() << "\n";
        }
        if (account_.user.empty()) {
            conf << "allow_anonymous true\n";
        } else {
            const std::filesystem::path passwords = folder_ / "passwords";
            const std::string command = "/usr/bin/mosquitto_passwd -b -c '" + passwords.string() + "' '" +
                                        account_.user + "' '" + account_.password + "'";
            passwordFileMade_ = std::system(command.c_str()) == 0;
            conf << "allow_anonymous false\n"
                 << "password_file " << passwords.string() << "\n";
        }
    }
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    int32_t port() const { return port_; }
    bool passwordFileMade() const { return passwordFileMade_; }
    bool tlsFilesMade() const { return tlsFilesMade_; }
    // The certificate of the authority that signed the broker's certificate.
    std::string caFile() const { return (folder_ / "ca.crt").string(); }

    // Starts the broker and waits (at most 10 s) until it accepts TCP connections.
    bool start() {
        if (pid_ > 0) return true;
        const std::string binary = "/usr/sbin/mosquitto";
        const std::string conf = confPath().string();
        std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("-c"),
                                   const_cast<char*>(conf.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = (folder_ / "broker-output.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            return false;
        }
        return waitUntilTrue([this] { return accepts(); });
    }

    // Stops the broker with SIGTERM and reaps it.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // The broker's log so far (every run of this broker appends to it).
    std::string log() const {
        std::ifstream in(logPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // How many times `needle` occurs in the log.
    size_t countInLog(const std::string& needle) const {
        const std::string text = log();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + needle.size())) {
            ++count;
        }
        return count;
    }

  private:
    std::filesystem::path confPath() const { return folder_ / "mosquitto.conf"; }
    std::filesystem::path logPath() const { return folder_ / "mosquitto.log"; }

    // A port that was free a moment ago: bind 127.0.0.1:0, read it, close.
    static int32_t freePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    bool accepts() const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return connected;
    }

    std::filesystem::path folder_;
    int32_t port_;
    Account account_;
    bool passwordFileMade_ = false;
    bool tlsFilesMade_ = false;
    pid_t pid_ = -1;
};

// A plain libmosquitto subscriber with its own network thread, for checking what a broker delivers.
class MqttObserver {
  public:
    struct Message {
        std::string topic;
        std::string payload;
        int32_t qos = -1;
        bool retain = false;
    };

    // Connects as `clientId` and subscribes to `topic` at QoS 2; `ready` tells whether the broker
    // acknowledged the subscription within 10 s.
    MqttObserver(int32_t port, const std::string& clientId, const std::string& topic) {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(clientId.c_str(), true, this);
        mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
            auto* observer = static_cast<MqttObserver*>(self);
            std::lock_guard<std::mutex> lock(observer->mutex_);
            observer->subscribed_ = true;
            observer->changed_.notify_all();
        });
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* message) {
            auto* observer = static_cast<MqttObserver*>(self);
            std::lock_guard<std::mutex> lock(observer->mutex_);
            observer->messages_.push_back({message->topic,
                                           std::string(static_cast<const char*>(message->payload),
                                                       static_cast<size_t>(message->payloadlen)),
                                           message->qos, message->retain});
            observer->changed_.notify_all();
        });
        if (mosquitto_connect(mosq_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return;
        mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 2);
        mosquitto_loop_start(mosq_);
        std::unique_lock<std::mutex> lock(mutex_);
        ready_ = changed_.wait_for(lock, std::chrono::seconds(10), [this] { return subscribed_; });
    }
    // Disconnects and lets the network thread end by itself: cancelling it could leave a lock of
    // libmosquitto held.
    ~MqttObserver() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }
    MqttObserver(const MqttObserver&) = delete;
    MqttObserver& operator=(const MqttObserver&) = delete;

    bool ready() const { return ready_; }

    // Publishes at QoS 1 and waits for nothing.
    void publish(const std::string& topic, const std::string& payload) {
        mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                          false);
    }
    // Waits (at most 10 s) until `count` messages have arrived, then returns every message so far.
    std::vector<Message> waitForMessages(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return messages_.size() >= count; });
        return std::vector<Message>(messages_.begin(), messages_.end());
    }
    std::vector<Message> messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::vector<Message>(messages_.begin(), messages_.end());
    }

  private:
    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool subscribed_ = false;
    bool ready_ = false;
    std::deque<Message> messages_;
};

}  // namespace VelnoraCpp::TestSupport
