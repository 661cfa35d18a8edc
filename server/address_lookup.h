// Finding the game server: one HTTP GET of the small address document, and the check that
// what it names is a plain host before anything connects to it or stores it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace AddressLookup {

struct DownloadLimits {
    int timeoutMs = 10000;
    std::size_t maxBytes = 4096;
};

// The body of `link` (http or https only, redirects included). Throws std::runtime_error with
// the reason on any failure: bad scheme, network error, an HTTP error status, or a body larger
// than `limits.maxBytes`.
std::string DownloadText(const std::string& link, const DownloadLimits& limits);

// A host name of letters, digits, hyphens and dots (labels of 1 to 63 characters, 253 in all,
// no hyphen at either end of a label), or an IPv4 or IPv6 literal. Nothing else: no blanks,
// control characters, ports, paths, schemes or user parts.
bool IsPlainHost(std::string_view text);

}  // namespace AddressLookup
