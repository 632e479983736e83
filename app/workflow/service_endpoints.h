#pragma once
// Where the workflow finds the service: the three hosts and the addresses built on them.
// The product uses the defaults; tests and the demo point a value at a local fake service.
// Every address of the service is built here, so a change of route touches this file only.

#include "common/text_types.h"

struct ServiceEndpoints {
  Text shortLinkHost = "v.douyin.com";
  Text shareHost = "www.iesdouyin.com";
  Text webHost = "www.douyin.com";

  // "https://" + short-link host: a pasted text holding it is a short link.
  Text ShortLinkPrefix() const;
  // "https://" + web host + "/video/": a desktop link has the work id after it.
  Text DesktopVideoPrefix() const;
  // "https://" + share host + "/share/video/": the redirect of a short link holds it,
  // then the work id, then SharePageEnd().
  Text SharePagePrefix() const;
  static Text SharePageEnd() { return "/?region"; }

  // The detail API address for one work; the id is inserted as it is.
  Text DetailAddress(const Text& workId) const;
  // The locate/post listing address, eight works located at workId; values inserted as
  // they are, createTime followed by "000".
  Text ListingAddress(const Text& secUid, const Text& workId, const Text& createTime) const;

  // "https://" + web host + "/": the Referer the video hosts (the CDN) want, as a browser
  // on the service's web pages sends it.
  Text CdnReferer() const;
  // Whether url goes over https to one of the three hosts: only those may receive the
  // user's cookie. Host (any letter case) and port are taken as the request routine takes
  // them, so the check holds for where the request really goes.
  bool IsServiceAddress(const Text& url) const;
};
