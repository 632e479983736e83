#include "app/service/service_endpoints.h"

#include "http/text_trim.h"
#include "http/url_split.h"

Text ServiceEndpoints::ShortLinkAddress(const Text& code) const {
  return "https://" + shortLinkHost + "/" + code + "/";
}

Text ServiceEndpoints::WorkAddress(const Text& workId) const {
  return "https://" + webHost + Text(kWebWorkPaths[0]) + workId;
}

Text ServiceEndpoints::AuthorAddress(const Text& secUid) const {
  return "https://" + webHost + "/user/" + secUid;
}

Text ServiceEndpoints::SharePagePrefix() const {
  return "https://" + shareHost + "/share/video/";
}

Text ServiceEndpoints::DetailAddress(const Text& workId) const {
  return "https://" + shareHost + "/aweme/v1/web/aweme/detail/?aweme_id=" + workId;
}

Text ServiceEndpoints::ListingAddress(const Text& secUid, const Text& workId,
                                      const Text& createTime) const {
  return "https://" + webHost +
         "/aweme/v1/web/locate/post/?device_platform=webapp&aid=6383&channel=channel_pc_web"
         "&sec_user_id=" +
         secUid + "&max_cursor=0&locate_item_id=" + workId + "&locate_item_cursor=" + createTime +
         "000&locate_query=true&publish_video_strategy_type=1&count=8";
}

Text ServiceEndpoints::CdnReferer() const { return "https://" + webHost + "/"; }

bool ServiceEndpoints::IsServiceAddress(const Text& url) const {
  if (LowerAscii(url.substr(0, 8)) != "https://") return false;
  const Text host = UrlHost(url);
  const int port = UrlPort(url);
  for (const Text* service : {&shortLinkHost, &shareHost, &webHost}) {
    const Text address = "https://" + *service + "/";
    if (UrlHost(address) == host && UrlPort(address) == port) return true;
  }
  return false;
}
