#pragma once
// A fake of the Douyin service for tests and the demo: a real HTTPS server on 127.0.0.1 with
// a certificate made when it starts. It serves short-link redirects, the detail API, the
// locate/post listing and video bodies from a scripted set of authors, with answers shaped
// like the real ones, and every route can be told to fail on purpose.
//
// Hosts: the short-link host is "localhost:<port>", the share and web hosts are
// "127.0.0.1:<port>", so a desktop link never holds the short-link prefix. Each work's
// `play_addr.url_list` holds 2 to 4 mirrors: the play address on the web host first (it
// redirects to the storage path), then storage addresses on the CDN hosts 127.0.0.2,
// 127.0.0.3 and 127.0.0.4 (each its own port), which loopback reaches as it does 127.0.0.1
// and the certificate names.
//
// With nothing set the service is polite: every answer whole, nothing gated. Fault rules
// (Fail) spoil single requests; the listing limit and the CDN rules make it behave as the
// real service does today (see fake_service_modes.h for the named behaviours).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/workflow/service_endpoints.h"

// One published work. Texts are UTF-8, as the service sends them.
struct FakeWork {
  std::string awemeId;
  std::string desc;
  int64_t createTime = 0;
  size_t videoSize = 4096;
  // Appended to the play address as it appears in answers (hostile addresses: CR LF,
  // spaces); the video route ignores it.
  std::string playUrlTail;
};

struct FakeAuthor {
  std::string secUid;
  std::string nickname;
  std::vector<FakeWork> works;  // newest first, as the listing gives them
  // Every listing page says more follow, also the last one (which then comes again).
  bool listingNeverEnds = false;
};

// An author of `count` works with titles like the real ones (emoji, tags, Chinese), ids of
// nineteen digits and creation times a few hours apart, newest first.
FakeAuthor MakeFakeAuthor(int seed, const std::string& nickname, int count,
                          size_t videoSize = 4096);

// The video of a work: deterministic bytes from the id, so tests compare files exactly.
void FillFakeVideoBytes(const std::string& awemeId, size_t offset, char* out, size_t length);
std::string FakeVideoBytes(const std::string& awemeId, size_t size);

// The title as the tool shows it: every character beyond the Basic Multilingual Plane (the
// emoji) becomes "?", since the local code page has none of them. UTF-8 in and out.
std::string FakeTitleAsShown(const std::string& desc);

enum class FakeRoute { ShortLink, Detail, Listing, Video };

enum class FakeFault {
  ErrorStatus,  // the rule's status with an HTML error page as body
  EmptyBody,    // status 200, no body (the service's most common refusal)
  CutMidBody,   // the full length announced, half the body sent, then the connection closed
  Stall,        // half the body sent, then nothing until the service stops
  BrokenJson,   // an answer cut inside a member (API routes)
  NoMembers,    // a valid answer without the members the tool reads (API routes)
  Huge,         // a valid answer with hugeBytes (40 MB) of other members in front (API routes)
  // The refusals of today's service:
  BareStatus,   // status 200, the 17 bytes {"status_code":0} and nothing else
  NullList,     // status_code 5 with "aweme_list": null
  ArgusBlocked, // 403, "Blocked by ArgusSecurityPlugin " + reason, as text
  // The connection closes once the request is read, without a byte of answer (the edge's
  // 444). A client that had reused a kept-alive connection asks once more on a fresh one
  // (libcurl does), so a rule meant to refuse one request for good spoils two (or -1).
  CloseWithoutAnswer,
  // Detail answers of works that cannot be seen (the answer has no aweme_detail):
  NotFound,     // filter_detail with filter_reason "core_dep"
  Unavailable,  // status_code 2053
  Private,      // filter_detail with filter_reason "status_self_see"
};

struct FakeFaultRule {
  FakeRoute route = FakeRoute::Video;
  FakeFault fault = FakeFault::ErrorStatus;
  std::string key;  // the work id it applies to (video, detail, listing's located id); empty: any
  int times = 1;    // how many requests it spoils; -1 for all of them
  int status = 500;
  size_t hugeBytes = 40u << 20;  // size of the other members a Huge answer carries
  std::string reason = "Uifid Not Found";  // what an ArgusBlocked answer names
};

// Listing pages beyond an author's first `works` works (counted newest first, where the
// page starts) are refused, unless the request's Cookie holds `cookie`: the real service
// gives a large author's first pages and wants a logged-in cookie for more. The tool locates
// each page at the last work of the page before, so with 8 works a page it gets whole pages
// starting at works 0 and 7: 15 works.
struct FakeListingLimit {
  size_t works = 0;                         // 0: no limit
  FakeFault refusal = FakeFault::BareStatus;  // what a refused page gets
  std::string cookie;  // a "name=value" item that unlocks every page; empty: nothing does
};

// What the video routes (the CDN) ask of a client, as the real one does.
struct FakeCdnRules {
  // 403 unless the request has the fake's web origin ("https://127.0.0.1:<port>/", standing
  // in for https://www.douyin.com/) as Referer and a browser User-Agent ("Mozilla/5.0 ...").
  bool requireBrowserHeaders = false;
  // url_list indexes whose host answers openresty's 403 with `Forbid_code: 020200`.
  std::vector<int> forbiddenMirrors;
  // Video addresses carry the time they were handed out, signed; one older than this, or
  // unsigned, is refused with 403. 0: addresses carry no stamp and never expire.
  std::chrono::milliseconds addressLifetime{0};
};

// One request as the fake received it, with the headers that matter. Header values come as
// the server library hands them over: percent escapes in them already decoded.
struct FakeRequest {
  FakeRoute route;
  std::string host;    // the Host header
  std::string target;  // request target exactly as received
  std::string userAgent;
  std::string referer;
  std::string cookie;  // the Cookie header; tests compare it without printing it
  int mirror = 0;      // which url_list host took it (0: 127.0.0.1, the service's own)
};

class FakeDouyinService {
 public:
  FakeDouyinService();
  ~FakeDouyinService();
  FakeDouyinService(const FakeDouyinService&) = delete;
  FakeDouyinService& operator=(const FakeDouyinService&) = delete;

  int Port() const;
  ServiceEndpoints Endpoints() const;
  // The server's self-signed certificate (PEM), for clients that verify it.
  const std::string& CertificatePem() const;

  // Adds an author, or replaces the one with the same sec_uid.
  void AddAuthor(const FakeAuthor& author);
  // Publishes works newer than all others (newest first).
  void PublishWorks(const std::string& secUid, const std::vector<FakeWork>& works);

  std::string ShortLink(const std::string& awemeId) const;    // https://localhost:P/XXXXXXX/
  std::string DesktopLink(const std::string& awemeId) const;  // https://127.0.0.1:P/video/ID
  std::string PlayUrl(const std::string& awemeId) const;      // the first url_list address
  // Every url_list address of the work, the first one first, as an answer made now gives
  // them (stamped when addresses expire).
  std::vector<std::string> PlayUrls(const std::string& awemeId) const;
  // "https://127.0.0.1:<port>/": the Referer the CDN rules ask for.
  std::string WebOrigin() const;
  // The host (with port) of each url_list position: 127.0.0.1, then the CDN hosts.
  std::vector<std::string> MirrorHosts() const;

  void Fail(const FakeFaultRule& rule);
  void ClearFaults();

  void SetListingLimit(const FakeListingLimit& limit);
  void SetCdnRules(const FakeCdnRules& rules);

  // Delay before each listing answer, to watch a collection happen (demo).
  void SetListingDelay(std::chrono::milliseconds delay);
  // Video bodies go out at about this many bytes per second, in ten pieces a second, so a
  // download can be watched; 0 (the start) sends them as fast as the connection takes.
  void SetVideoRate(size_t bytesPerSecond);
  // Without an announced length, video bodies go out chunked (no Content-Length).
  void SetVideoLengthAnnounced(bool announced);

  std::vector<FakeRequest> Requests() const;
  int CountRequests(FakeRoute route) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
