#pragma once
// The one way the workflow reads a page or an API answer from the service.

#include "common/text_types.h"

// The browser identity sent with every page and API request.
inline constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:46.0) Gecko/20100101 Firefox/46.0";

// GET of url with the single header "User-Agent" (plus the lines HttpAccess adds), no
// redirect followed, the body converted from UTF-8 to local text and ended at its first
// NUL. The empty text when the request fails.
Text FetchPageText(const Text& url);
