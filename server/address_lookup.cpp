// libcurl download of the address document and the plain-host check. The download keeps the
// whole body in memory, so it is capped; it never installs signal handlers, because it runs
// on report threads.
#include "server/address_lookup.h"

#include <arpa/inet.h>  // for inet_pton
#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace AddressLookup {
namespace {

// State of one transfer, shared by DownloadText and Collect. DownloadText sets the cap before the
// transfer, Collect fills the text or raises the flag, and DownloadText reads both afterwards.
// Each call has its own on the stack, so downloads on different threads share nothing here.
struct Body {
    std::string text;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

// Curl may call this many times per body and takes any return value other than the offered byte
// count as a failure. A piece is kept whole or not at all: with a cap of 4096 and 4000 bytes held,
// 96 more fit, but 97 end the transfer with none of them added.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    std::size_t bytes = size * count;
    if (body->text.size() + bytes > body->maxBytes) {
        body->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    body->text.append(data, bytes);
    return bytes;
}

// Global setup has to come before other curl use. Report threads may get here together, and
// call_once makes the later ones wait until the first has finished.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Explicit ranges keep the answer independent of the locale, which isalnum would not.
bool IsHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsHostName(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    std::size_t start = 0;
    // The `<=` matters for a trailing dot: in "ab." the next start is 3, equal to the size, so one
    // more round sees an empty label and refuses the name. With `<` it would be accepted.
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        std::size_t end = dot == std::string_view::npos ? text.size() : dot;
        std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!IsHostNameChar(c)) return false;
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return true;
}

}  // namespace

std::string DownloadText(const std::string& link, const DownloadLimits& limits) {
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) throw std::runtime_error("curl_easy_init failed");

    Body body;
    body.maxBytes = limits.maxBytes;
    // Zeroed so that an empty buffer means curl gave no details; the message then falls back to
    // curl_easy_strerror.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, link.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeoutMs));
    // Stops a transfer early when the server announces its size. A body of unannounced length gets
    // past this option and is stopped by Collect.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // Turns an HTTP status of 400 or above into an error, so an error page is not returned as the
    // address document.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);

    CURLcode result = curl_easy_perform(curl);
    // Cleaned up before the checks below, because they throw and would otherwise leak the handle.
    curl_easy_cleanup(curl);

    // Checked before the general case: when Collect aborts, curl reports only a write error, which
    // would hide the real reason.
    if (body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        throw std::runtime_error("Address document larger than " + std::to_string(limits.maxBytes) +
                                 " bytes: " + link);
    }
    if (result != CURLE_OK) {
        std::string reason = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
        throw std::runtime_error("Address download failed: " + reason + " (" + link + ")");
    }
    return body.text;
}

bool IsPlainHost(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string copy(text);
    in6_addr v6{};
    if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1) return true;
    // Names made only of digits and dots must be a well-formed IPv4 address; a resolver
    // would otherwise read "10.1" or "012.1.1.1" in surprising ways.
    bool digitsAndDots = text.find_first_not_of("0123456789.") == std::string_view::npos;
    // Decided here without falling through, since IsHostName would accept "10.1" as two ordinary
    // labels.
    if (digitsAndDots) {
        in_addr v4{};
        return inet_pton(AF_INET, copy.c_str(), &v4) == 1;
    }
    return IsHostName(text);
}

}  // namespace AddressLookup
