// The transport over TLS: a server whose certificate is not trusted is refused on every path; with that
// certificate configured as the trusted authority the same requests succeed, host checks included.

#include "sdk/network/VLNetworkUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/network/TransportTestSupport.h"

namespace Velnora {
namespace {

// A folder holding a fresh self-signed certificate and its key, for the names `names` (a subjectAltName
// list).
class SelfSignedCertificate {
  public:
    // The paths used by the command come from folder_, so the folder is made before the command is
    // put together.
    explicit SelfSignedCertificate(const std::string& names = "DNS:localhost,IP:127.0.0.1") {
        // This is a writable array, not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/velnora-tls-XXXXXX";
        folder_ = mkdtemp(pattern);
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=velnora-test -addext "
            "subjectAltName=" +
            names + " -keyout '" + key() + "' -out '" + certificate() + "' >/dev/null 2>&1";
        // Only a zero exit status counts as made. The output of openssl is discarded, so this flag
        // is the one sign of failure, and the tests assert it before they hand the files to a
        // server.
        made_ = std::system(command.c_str()) == 0;
    }
    // Removes the certificate and key with their folder. The tests declare the certificate before
    // the server, so the server is destroyed first and the files last as long as it does.
    ~SelfSignedCertificate() { std::filesystem::remove_all(folder_); }
    // A copy would share the folder, and the first of the two to be destroyed would delete the
    // files under the other.
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    bool made() const { return made_; }
    std::string certificate() const { return folder_ + "/cert.pem"; }
    std::string key() const { return folder_ + "/key.pem"; }

  private:
    std::string folder_;
    bool made_ = false;
};

// Runs a GET and a POST by address and by name, first with no authority configured and then with
// the certificate itself as authority.
TEST(TransportTlsThreadsTest, AServerCertificateIsAcceptedOnlyWhenItsAuthorityIsTrusted) {
    // Declared first, so it is destroyed last, after the server and the certificate folder.
    test::TransportConfigurationGuard guard;
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.made());
    test::LoopbackServer server(certificate.certificate(), certificate.key());
    server.server().Post("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"name":"secure"})", "application/json");
    });
    server.server().Get("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"name":"secure"})", "application/json");
    });
    server.start();
    const std::string byAddress = server.url("/list");
    const std::string byName = "https://localhost:" + std::to_string(server.port()) + "/list";

    struct Case {
        std::string caFile;
        bool succeeds;
    };
    // The system's store does not know the certificate; configured as the authority it is trusted.
    const std::vector<Case> cases = {{"", false}, {certificate.certificate(), true}};
    for (const Case& c : cases) {
        // Starts from the current configuration and changes one field, so the other settings stay
        // as they were.
        TransportConfiguration settings = VLNetworkUtils::configuration();
        settings.caFile = c.caFile;
        VLNetworkUtils::setConfiguration(settings);
        for (const std::string& url : {byAddress, byName}) {
            const std::optional<std::vector<uint8_t>> body = VLNetworkUtils::requestGetSync(url);
            EXPECT_EQ(body.has_value(), c.succeeds) << url << " " << c.caFile;

            test::HandlerProbe<test::NamedReply> probe;
            VLNetworkUtils::requestPostAsync<test::NamedReply>(url, "POST", {{"a", 1}}, probe.handler());
            const auto call = probe.get();
            EXPECT_EQ(call.value.has_value(), c.succeeds) << url;
            // With the check above, this requires exactly one of value and error to be present in
            // either case.
            EXPECT_EQ(call.error.has_value(), !c.succeeds) << url;
            if (call.value) {
                EXPECT_EQ(call.value->name, "secure");
            }
        }
    }
    // Refused handshakes never reach a route: only the trusted requests are in the log.
    const auto requests = server.requests();
    // The trusted case gives two URLs times one GET and one POST, which is 4. The four requests of
    // the first case must add nothing.
    ASSERT_EQ(requests.size(), 4u);
    for (const test::LoggedRequest& seen : requests) {
        if (seen.method == "POST") {
            EXPECT_EQ(seen.body, R"({"a":1})");
        }
    }
}

// The certificate is configured as trusted here, so the mismatch between its name and the host
// asked for is what must cause the refusal.
TEST(TransportTlsThreadsTest, ATrustedCertificateForAnotherHostIsRefused) {
    test::TransportConfigurationGuard guard;
    SelfSignedCertificate certificate("DNS:elsewhere.example");
    ASSERT_TRUE(certificate.made());
    test::LoopbackServer server(certificate.certificate(), certificate.key());
    server.server().Get("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server.start();
    TransportConfiguration settings = VLNetworkUtils::configuration();
    settings.caFile = certificate.certificate();
    VLNetworkUtils::setConfiguration(settings);
    for (const std::string& url :
         {server.url("/list"), "https://localhost:" + std::to_string(server.port()) + "/list"}) {
        EXPECT_FALSE(VLNetworkUtils::requestGetSync(url).has_value()) << url;
        test::HandlerProbe<std::vector<uint8_t>> probe;
        // Passes GET, matching the one route registered above, so a missing route cannot be the
        // reason for the error.
        VLNetworkUtils::requestPostAsyncRawForDataCapture(url, "GET", nlohmann::json::object(),
                                                          probe.handler());
        const auto call = probe.get();
        EXPECT_TRUE(call.error.has_value()) << url;
        EXPECT_FALSE(call.value.has_value()) << url;
    }
    // An empty log shows that the refusal came before any HTTP request was handled, not from an
    // error status.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace Velnora
