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
    EXPECT_EQ(net->fetch(server.url("/version.plist"), 5s), "<plist>121</plist>");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /version.plist ", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("Cache-Control: no-cache"), std::string::npos) << requests[0];
}

TEST(HostNetwork, NoAnswerWithinTheTimeoutOrRefusedConnectionFails) {
    LoopbackServer silent({}, LoopbackServer::Mode::Silent);
    auto net = hostNetwork();
    EXPECT_EQ(net->fetch(silent.url(), 300ms), std::nullopt);
    EXPECT_EQ(net->fetch(LoopbackServer::refusedUrl(), 2s), std::nullopt);
    EXPECT_EQ(net->fetch("file:///etc/hostname", 2s), std::nullopt);  // only web addresses are fetched
}

}  // namespace
}  // namespace mm::platform
