#pragma once
// Where the tool finds the service: its hosts, the addresses built on them and the forms
// of the links users copy from it. The product uses the defaults; tests and the demo point a
// value at a local fake service. Every address of the service is built here, so a change of
// route touches this file only.

#include <string_view>

#include "app/works/works_list.h"
#include "common/text_types.h"

struct ServiceEndpoints {
  Text shortLinkHost = "v.douyin.com";
  Text shareHost = "www.iesdouyin.com";
  Text webHost = "www.douyin.com";
  Text mobileHost = "m.douyin.com";

  // Where a copied link carries its work id: the id's digits follow one of these paths, on
  // the web host and on the share and mobile hosts; or, on the web host, they are the value
  // of the query key kWorkQueryKey (a work opened over another page).
  static constexpr std::string_view kWebWorkPaths[] = {"/video/", "/note/"};
  static constexpr std::string_view kShareWorkPaths[] = {"/share/video/", "/share/note/"};
  static constexpr std::string_view kWorkQueryKey = "modal_id";

  // Where a copied link names a list: a 合集's page on the web host, its share page (where
  // a short link of a 合集 leads), and a user's page on the web host with the tab its query
  // opens (kLikesTab, kFavouritesTab); the user kSelfUser is the one logged in.
  static constexpr std::string_view kMixPath = "/collection/";
  static constexpr std::string_view kShareMixPath = "/share/mix/detail/";
  static constexpr std::string_view kUserPath = "/user/";
  static constexpr std::string_view kSelfUser = "self";
  static constexpr std::string_view kTabQueryKey = "showTab";
  static constexpr std::string_view kLikesTab = "like";
  static constexpr std::string_view kFavouritesTab = "favorite_collection";

  // The API paths of the lists: a 合集's works and what it is, a user's likes, what a user
  // is, and the logged-in user's favourites.
  static constexpr std::string_view kMixWorksPath = "/aweme/v1/web/mix/aweme/";
  static constexpr std::string_view kMixDetailPath = "/aweme/v1/web/mix/detail/";
  static constexpr std::string_view kLikesPath = "/aweme/v1/web/aweme/favorite/";
  static constexpr std::string_view kProfilePath = "/aweme/v1/web/user/profile/other/";
  static constexpr std::string_view kFavouritesPath = "/aweme/v1/web/aweme/listcollection/";

  // The short link of a code, as the short-link host hands it out: "https://" + host + "/"
  // + code + "/". Its answer is a redirect to a link of the work.
  Text ShortLinkAddress(const Text& code) const;
  // "https://" + share host + "/share/video/": where a short link's redirect leads.
  Text SharePagePrefix() const;
  // A work's own page on the web host: "https://" + web host + "/video/" + the work id.
  Text WorkAddress(const Text& workId) const;
  // An author's own page on the web host: "https://" + web host + "/user/" + the sec_uid.
  Text AuthorAddress(const Text& secUid) const;

  // The detail API address for one work; the id is inserted as it is.
  Text DetailAddress(const Text& workId) const;
  // The locate/post listing address, eight works located at workId; values inserted as
  // they are, createTime followed by "000".
  Text ListingAddress(const Text& secUid, const Text& workId, const Text& createTime) const;

  // A list's own page on the web host, what its section keeps as its address ("来源"):
  // "/collection/<mix_id>", "/user/<sec_uid>?showTab=like", "/user/self?showTab=like",
  // "/user/self?showTab=favorite_collection"; an author's posts, the author's page.
  Text ListAddress(const WorksList& list) const;

  // The direct requests of the lists, values inserted as they are: twenty works of a 合集
  // from cursor on; what the 合集 is; eighteen likes of a user before maxCursor (0: the
  // newest); what a user is; eighteen favourites of the logged-in user from cursor on.
  Text MixWorksAddress(const Text& mixId, const Text& cursor) const;
  Text MixDetailAddress(const Text& mixId) const;
  Text LikesAddress(const Text& secUid, const Text& maxCursor) const;
  Text ProfileAddress(const Text& secUid) const;
  Text FavouritesAddress(const Text& cursor) const;

  // "https://" + web host + "/": the Referer the video hosts (the CDN) want, as a browser
  // on the service's web pages sends it.
  Text CdnReferer() const;
  // Whether url goes over https to one of the three hosts: only those may receive the
  // user's cookie. Host (any letter case) and port are taken as the request routine takes
  // them, so the check holds for where the request really goes.
  bool IsServiceAddress(const Text& url) const;
};
