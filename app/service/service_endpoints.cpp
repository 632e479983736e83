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
  // A createTime of "123" gives locate_item_cursor=123000. max_cursor is always 0 and count is
  // always 8.
  return "https://" + webHost +
         "/aweme/v1/web/locate/post/?device_platform=webapp&aid=6383&channel=channel_pc_web"
         "&sec_user_id=" +
         secUid + "&max_cursor=0&locate_item_id=" + workId + "&locate_item_cursor=" + createTime +
         "000&locate_query=true&publish_video_strategy_type=1&count=8";
}

namespace {

// The shared leading query of the web API requests; each address appends its own parameters with
// "&".
constexpr std::string_view kWebApp = "?device_platform=webapp&aid=6383&channel=channel_pc_web";

}  // namespace

Text ServiceEndpoints::ListAddress(const WorksList& list) const {
  const Text user = "https://" + webHost + Text(kUserPath);
  const Text tab = "?" + Text(kTabQueryKey) + "=";
  switch (list.kind) {
    case ListKind::AuthorPosts:
      return AuthorAddress(list.id);
    case ListKind::Mix:
      return "https://" + webHost + Text(kMixPath) + list.id;
    case ListKind::AuthorLikes:
      return user + list.id + tab + Text(kLikesTab);
    case ListKind::OwnLikes:
      return user + Text(kSelfUser) + tab + Text(kLikesTab);
    case ListKind::OwnFavourites:
      return user + Text(kSelfUser) + tab + Text(kFavouritesTab);
  }
  // Reached only for a value outside the enumeration, which gets an empty address.
  return Text();
}

Text ServiceEndpoints::MixWorksAddress(const Text& mixId, const Text& cursor) const {
  return "https://" + webHost + Text(kMixWorksPath) + Text(kWebApp) + "&mix_id=" + mixId +
         "&cursor=" + cursor + "&count=20";
}

Text ServiceEndpoints::MixDetailAddress(const Text& mixId) const {
  return "https://" + webHost + Text(kMixDetailPath) + Text(kWebApp) + "&mix_id=" + mixId;
}

Text ServiceEndpoints::LikesAddress(const Text& secUid, const Text& maxCursor) const {
  // min_cursor stays 0 and only max_cursor moves from page to page; count fixes eighteen works a
  // page.
  return "https://" + webHost + Text(kLikesPath) + Text(kWebApp) + "&sec_user_id=" + secUid +
         "&max_cursor=" + maxCursor + "&min_cursor=0&count=18";
}

Text ServiceEndpoints::ProfileAddress(const Text& secUid) const {
  return "https://" + webHost + Text(kProfilePath) + Text(kWebApp) + "&sec_user_id=" + secUid;
}

Text ServiceEndpoints::FavouritesAddress(const Text& cursor) const {
  return "https://" + webHost + Text(kFavouritesPath) + Text(kWebApp) + "&cursor=" + cursor +
         "&count=18";
}

Text ServiceEndpoints::CdnReferer() const { return "https://" + webHost + "/"; }

bool ServiceEndpoints::IsServiceAddress(const Text& url) const {
  if (LowerAscii(url.substr(0, 8)) != "https://") return false;
  const Text host = UrlHost(url);
  const int port = UrlPort(url);
  // Each host is made into an address and read by the same UrlHost and UrlPort as the candidate,
  // so both sides are parsed alike. A URL whose host matches but whose port differs is rejected.
  for (const Text* service : {&shortLinkHost, &shareHost, &webHost}) {
    const Text address = "https://" + *service + "/";
    if (UrlHost(address) == host && UrlPort(address) == port) return true;
  }
  return false;
}
