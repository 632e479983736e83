#pragma once
// The header lines every video request sends: the CDN refuses a bare client, and answers one
// that comes, as a browser would, from the service's web pages.

#include <vector>

#include "app/service/service_endpoints.h"
#include "common/text_types.h"

// "Referer: " + the web host's address, and the browser identity of the page requests.
// Never a cookie: the video hosts are not the service's own.
std::vector<Text> VideoRequestHeaders(const ServiceEndpoints& endpoints);
