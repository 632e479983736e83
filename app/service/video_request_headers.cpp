/*
 * Builds the two header lines for CDN requests from the endpoints' Referer and the shared browser
 * identity.
 */
#include "app/service/video_request_headers.h"

#include "app/service/fetch_page_text.h"

std::vector<Text> VideoRequestHeaders(const ServiceEndpoints& endpoints) {
  return {"Referer: " + endpoints.CdnReferer(), Text("User-Agent: ") + kBrowserUserAgent};
}
