/*
 * Fetches the body of a URL with libcurl in one blocking call, bounded by a time limit, a size
 * limit and a stop token. Each fetch has its own handle and headers, plus a Transfer on the stack
 * that libcurl hands back to the two callbacks, one gathering the body and one looking at the stop
 * token. When either ends the transfer, or libcurl fails, the caller gets nullopt and no partial
 * body. An HTTP error status is not a failure here, so the page sent with a 404 is returned like
 * any other.
 */
#include <curl/curl.h>

#include <mutex>

#include "platform/Network.h"

namespace mm::platform {

namespace {

struct Transfer {
    std::string body;
    // appendBody keeps the body within this, so its subtraction cannot wrap: with a limit of 1000
    // and 900 held, 100 more bytes fit and 101 are refused.
    size_t maxBytes;
    std::stop_token stop;
};

// Answering less than was handed over makes curl end the transfer with an error.
size_t appendBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    if (size * count > transfer->maxBytes - transfer->body.size()) return 0;
    transfer->body.append(data, size * count);
    return size * count;
}

// Called by curl about once a second and whenever data moves; non-zero ends the transfer.
int checkStop(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(context)->stop.stop_requested() ? 1 : 0;
}

// libcurl does not copy the header list, so it has to live until the transfer is over.
struct CurlSession {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlSession() {
        curl_slist_free_all(headers);
        if (handle) curl_easy_cleanup(handle);
    }
};

class CurlNetwork final : public Network {
  public:
    CurlNetwork() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    std::optional<std::string> fetch(const std::string& url, std::chrono::milliseconds timeout,
                                     size_t maxBytes, std::stop_token stop) override {
        CurlSession session;
        if (!session.handle || stop.stop_requested()) return std::nullopt;
        Transfer transfer{{}, maxBytes, std::move(stop)};
        // Ask every cache on the way for a fresh answer: the caller wants to know the server is there now.
        session.headers = curl_slist_append(session.headers, "Cache-Control: no-cache");
        session.headers = curl_slist_append(session.headers, "Pragma: no-cache");
        CURL* h = session.handle;
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, session.headers);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
        // Refuses early when the server announces a larger size; appendBody covers sizes that are
        // not announced.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkStop);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
        // Progress calls are off by default, and without them checkStop would not run.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
        return std::move(transfer.body);
    }
};

}  // namespace

std::shared_ptr<Network> hostNetwork() {
    return std::make_shared<CurlNetwork>();
}

}  // namespace mm::platform
