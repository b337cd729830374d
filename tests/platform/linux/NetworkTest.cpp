/*
 * Runs the host's real network client against a loopback server inside the test program, which
 * records the requests it receives. Successful fetches return the body; a timeout, refusal,
 * unsupported address, oversized body or early stop all give an empty optional.
 */
#include <gtest/gtest.h>

#include "platform/Network.h"
#include "support/LoopbackServer.h"

namespace mm::platform {
namespace {

using mm::testing::LoopbackServer;
using namespace std::chrono_literals;

TEST(HostNetwork, AnswerIsTheBodyAndAsksCachesForAFreshCopy) {
    LoopbackServer server(std::map<std::string, std::string>{{"/version.plist", "<plist>121</plist>"}});
    auto net = hostNetwork();
    EXPECT_EQ(net->fetch(server.url("/version.plist"), 5s, 1024, {}), "<plist>121</plist>");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only there, so this tests that the request
    // starts with the text.
    EXPECT_EQ(requests[0].rfind("GET /version.plist ", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("Cache-Control: no-cache"), std::string::npos) << requests[0];
}

TEST(HostNetwork, NoAnswerWithinTheTimeoutOrRefusedConnectionFails) {
    LoopbackServer silent({}, LoopbackServer::Mode::Silent);
    auto net = hostNetwork();
    EXPECT_EQ(net->fetch(silent.url(), 300ms, 1024, {}), std::nullopt);
    EXPECT_EQ(net->fetch(LoopbackServer::refusedUrl(), 2s, 1024, {}), std::nullopt);
    EXPECT_EQ(net->fetch("file:///etc/hostname", 2s, 1024, {}),
              std::nullopt);  // only web addresses are fetched
}

// A body longer than the caller takes fails the request; a request stopped before it begins asks nothing.
TEST(HostNetwork, BodiesOverTheLimitAndStoppedRequestsFail) {
    const std::string body(10'000, 'x');
    LoopbackServer server(std::map<std::string, std::string>{{"/big", body}});
    auto net = hostNetwork();
    EXPECT_EQ(net->fetch(server.url("/big"), 5s, body.size(), {}), body);
    // The limit is inclusive: 10000 bytes pass a limit of 10000 and fail one of 9999.
    EXPECT_EQ(net->fetch(server.url("/big"), 5s, body.size() - 1, {}), std::nullopt);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(net->fetch(server.url("/big"), 5s, body.size(), stopped.get_token()), std::nullopt);
    // The two unstopped fetches reached the server, including the one that failed on size; the
    // stopped one added no request.
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace mm::platform
