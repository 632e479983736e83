#pragma once
// Splitting a URL into the host to connect to, the port and the path with its query.
// Plain text cutting, no URL parser and no percent-decoding: every text yields some host,
// some port and some path. Only "http://" and "https://" are known; no scheme means http.

#include <optional>
#include <string_view>

#include "common/text_types.h"

// The host, lower-cased. dropSubdomain keeps the last two labels; keepPort keeps ":port".
// With labelCount N the host is cut down to its last N + 2 labels (N + 1 with
// dropSubdomain), counting dots from the right; a negative N counts as 0.
Text UrlHost(std::string_view url, bool dropSubdomain = false, bool keepPort = false,
             std::optional<int> labelCount = std::nullopt);

// The number after the host's last colon (0 when it has no digits), else 443 for a URL
// starting with "https" and 80 for any other.
int UrlPort(std::string_view url);

// The URL from the first "/" after the host, query and fragment included; "/" when none.
Text UrlPath(std::string_view url);
