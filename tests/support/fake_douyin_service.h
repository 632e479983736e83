#pragma once
// A fake of the Douyin service for tests and the demo: a real HTTPS server on 127.0.0.1 with
// a certificate made when it starts. It serves short-link redirects, the detail API, the
// locate/post listing, video bodies and the pictures of image posts from a scripted set of
// authors, with answers shaped like the real ones, and every route can be told to fail on
// purpose.
//
// Hosts: the short-link host is "localhost:<port>", the share, web and mobile hosts are
// "127.0.0.1:<port>", so a desktop link never holds the short-link prefix. Each work's
// `play_addr.url_list` holds 2 to 4 mirrors: the play address on the web host first (it
// redirects to the storage path), then storage addresses on the CDN hosts 127.0.0.2,
// 127.0.0.3 and 127.0.0.4 (each its own port), which loopback reaches as it does 127.0.0.1
// and the certificate names. A picture's `url_list` (2 or 3 mirrors) and a live photo's
// moving part lie on the same hosts, position for position, under the same CDN rules.
//
// With nothing set the service is polite: every answer whole, nothing gated. Fault rules
// (Fail) spoil single requests; the listing limit and the CDN rules make it behave as the
// real service does today (see fake_service_modes.h for the named behaviours).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/service/service_endpoints.h"
#include "app/works/work.h"

// What the bytes of a picture are.
enum class FakePictureType { Jpeg, Webp, Png };

// What the Content-Type of a picture's answer says of it.
enum class FakePictureLabel {
  Right,    // its own type
  Wrong,    // another picture type: only the bytes tell the truth
  Missing,  // no type: the line "Content-Type: " without a value (the server library
            // always sends the line)
};

// One picture of an image post.
struct FakePicture {
  FakePictureType type = FakePictureType::Jpeg;
  FakePictureLabel label = FakePictureLabel::Right;
  int width = 1080;
  int height = 1440;
  size_t size = 2048;
  // A live photo's moving part: a video of this many bytes; 0 for a still picture.
  size_t movingSize = 0;
};

// How a rung of a quality ladder is encoded, as the answer names it.
enum class FakeCodec { H264, H265, ByteVc1, ByteVc2 };

// One rung of a work's quality ladder (video.bit_rate[k]). Its video has bytes of its own
// (FakeVideoBytes of FakeRungKey), so a test tells which rung a file came from; its
// url_list lies on the same hosts as play_addr's, under the same CDN rules.
struct FakeRung {
  int width = 1080;
  int height = 1920;
  int64_t bitRate = 2'000'000;
  FakeCodec codec = FakeCodec::H264;
  bool dash = false;       // format "dash"
  bool soundless = false;  // its addresses lie under "/media-video-hvc1/"
  size_t size = 4096;
  std::vector<int> deadMirrors;  // url_list positions whose address answers 404
};

// One published work. Texts are UTF-8, as the service sends them.
struct FakeWork {
  std::string awemeId;
  std::string desc;
  int64_t createTime = 0;
  size_t videoSize = 4096;
  // Appended to the play address as it appears in answers (hostile addresses: CR LF,
  // spaces); the video route ignores it.
  std::string playUrlTail;
  // An image post's pictures, in order; empty for a video. An image post keeps its
  // play_addr: the background music's address, served as a video is.
  std::vector<FakePicture> pictures;
  // The item's `images` member as this raw JSON instead of the one made from pictures
  // (hostile answers: null, not an array, entries without url_list); empty: made.
  std::string imagesJson;
  // The author pinned it: is_top 1 (the listing's order is the test's to choose).
  bool pinned = false;
  // video.bit_rate[]; empty: three rungs that are play_addr itself, as many answers give.
  std::vector<FakeRung> ladder;
  // No ladder at all (video.bit_rate empty), as older answers and some videos give: the
  // video's size is then only play_addr's and video.width and video.height.
  bool noLadder = false;
  // The video's size as play_addr and video.width and video.height state it.
  int width = 720;
  int height = 1280;
  // The 合集 it is an episode of (mix_info), set by AddMix: its id and name, the episode's
  // number (from 1) and how many episodes the 合集 holds.
  std::string mixId;
  std::string mixName;
  int episode = 0;
  int episodes = 0;
};

struct FakeAuthor {
  std::string secUid;
  std::string nickname;
  std::vector<FakeWork> works;  // newest first, as the listing gives them
  // Every listing page says more follow, also the last one (which then comes again).
  bool listingNeverEnds = false;
  // The author keeps the 喜欢 tab private: the profile says show_favorite_list false, and
  // the likes API answers an empty list.
  bool likesHidden = false;
};

// A 合集 (mix) of an author: its episodes are works of the author, the first one first.
struct FakeMix {
  std::string mixId;  // nineteen digits, as the service's
  std::string name;
  std::string secUid;  // the author whose series it is
  std::vector<std::string> episodes;  // work ids
};

// An author of `count` works with titles like the real ones (emoji, tags, Chinese), ids of
// nineteen digits and creation times a few hours apart, newest first.
FakeAuthor MakeFakeAuthor(int seed, const std::string& nickname, int count,
                          size_t videoSize = 4096);

// count works newer than any of the author's (newest first, a second apart), made as
// MakeFakeAuthor makes them from seed: what the author published since.
std::vector<FakeWork> MakeNewerWorks(const FakeAuthor& author, int seed, int count,
                                     size_t videoSize = 4096);
// The author's works (newest first) from the oldest on, places from to to: the episodes of
// a 合集 made of them, the first one first.
std::vector<const FakeWork*> FakeOldestFirst(const FakeAuthor& author, size_t from, size_t to);
// The ids of works, in their order.
std::vector<std::string> FakeIdsOf(const std::vector<const FakeWork*>& works);

// Makes the work an image post of `count` pictures whose types and Content-Types vary
// from picture to picture (some answered with a misleading or no Content-Type), each of
// about pictureSize bytes; picture `live` (none when -1) is a live photo whose moving
// part has the work's videoSize.
void MakeFakeImagePost(FakeWork& work, int count, int live = -1, size_t pictureSize = 2048);

// MakeFakeAuthor's author with image posts among its videos: every third work, from the
// second on, is a post of 2 to 9 pictures, and every second post holds a live photo.
FakeAuthor MakeFakeAuthorWithImagePosts(int seed, const std::string& nickname, int count,
                                        size_t videoSize = 4096, size_t pictureSize = 2048);

// The key of rung k (from 0) of a work's ladder, "<aweme_id>_r<k+1>": what its addresses
// and fault rules name and what its bytes are made from.
std::string FakeRungKey(const std::string& awemeId, size_t k);

// The video of a work: deterministic bytes from the id, so tests compare files exactly.
void FillFakeVideoBytes(const std::string& awemeId, size_t offset, char* out, size_t length);
std::string FakeVideoBytes(const std::string& awemeId, size_t size);

// The key of picture k (from 0) of a work, "<aweme_id>_<k+1>", and of its moving part,
// that + "_live": what the fault rules of the Picture and Video routes match and what
// the bytes are made from.
std::string FakePictureKey(const std::string& awemeId, size_t k);
std::string FakeMovingPictureKey(const std::string& awemeId, size_t k);
// A picture's body: deterministic bytes from the key behind the real signature of the
// type (JPEG, WebP, PNG), size bytes in all.
std::string FakePictureBytes(const std::string& key, FakePictureType type, size_t size);
// Picture k of the work as its url_list serves it, and its live photo's moving part.
std::string FakePictureBytesOf(const FakeWork& work, size_t k);
std::string FakeMovingPictureBytesOf(const FakeWork& work, size_t k);
// Every work states two covers: video.cover at 720 x 720 and video.origin_cover at
// 1080 x 1920, a JPEG each, served by the web host (Cover route). The largest, the one a
// work's cover is saved from, and its key (what the Cover route's fault rules match):
std::string FakeCoverKey(const std::string& awemeId);
std::string FakeCoverBytes(const std::string& awemeId);
// music.play_url.url_list of every work holds one address on the web host (Music route,
// keyed by the work id); these are its bytes, an MP3 with an ID3 tag.
std::string FakeMusicBytes(const std::string& awemeId);

// The extension a picture of the type is saved with: "jpeg", "webp", "png".
std::string FakePictureExtension(FakePictureType type);

// The title as the tool shows it: every character beyond the Basic Multilingual Plane (the
// emoji) becomes "?", since the local code page has none of them. UTF-8 in and out.
std::string FakeTitleAsShown(const std::string& desc);
// The title of a MakeFakeAuthor work as its file name holds it: as shown, with the "?"
// that no portable file name holds in its full-width form "？".
std::string FakeTitleAsSaved(const std::string& desc);

// Picture: the pictures of image posts (their live photos' moving parts go the Video way).
// Cover: the covers of works (and any other "/img/" picture); Music: a work's music.
// WebPage: the web pages (home, login, a work's, an author's, the captcha's); PostListing:
// the post API the author's page asks (max_cursor, 18 works an answer).
// The lists: MixListing the works of a 合集 (mix/aweme, cursor, 20 an answer), MixDetail what
// a 合集 is, LikesListing a user's likes (aweme/favorite, max_cursor, 18 an answer), Profile
// what a user is, FavouritesListing the logged-in user's favourites (aweme/listcollection,
// cursor, 18 an answer; only for the page's signed requests, and only with a login).
enum class FakeRoute {
  ShortLink, Detail, Listing, Video, Picture, Cover, Music, WebPage, PostListing,
  MixListing, MixDetail, LikesListing, Profile, FavouritesListing,
};

enum class FakeFault {
  ErrorStatus,  // the rule's status with an HTML error page as body
  EmptyBody,    // status 200, no body (the service's most common refusal)
  CutMidBody,   // the full length announced, half the body sent, then the connection closed
  Stall,        // half the body sent, then nothing until the service stops
  // Answers to a request for a range (Range: bytes=<first>-; a request without one gets
  // the whole body, and the rule is spent):
  RangeWrongStart,      // 206 from another first byte, as its Content-Range says
  RangeOtherLength,     // 206 of a body 1000 bytes longer than the video, by its Content-Range
  RangeNotSatisfiable,  // 416 with the video's length, although the range is inside it
  RangeTooLong,         // 206 whose Content-Range is right and whose body runs 1000 bytes longer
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
  // What it applies to: the work id (video, detail, listing's located id), a picture's or
  // moving part's key (FakePictureKey, FakeMovingPictureKey); empty: any.
  std::string key;
  int times = 1;    // how many requests it spoils; -1 for all of them
  int status = 500;
  size_t hugeBytes = 40u << 20;  // size of the other members a Huge answer carries
  std::string reason = "Uifid Not Found";  // what an ArgusBlocked answer names
  int cutPercent = 50;  // where CutMidBody and Stall stop a media body, in percent of it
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

// What the video and picture routes (the CDN) ask of a client, as the real one does.
struct FakeCdnRules {
  // 403 unless the request has the fake's web origin ("https://127.0.0.1:<port>/", standing
  // in for https://www.douyin.com/) as Referer and a browser User-Agent ("Mozilla/5.0 ...").
  bool requireBrowserHeaders = false;
  // url_list indexes whose host answers openresty's 403 with `Forbid_code: 020200` (a
  // picture's url_list positions lie on the same hosts as a video's).
  std::vector<int> forbiddenMirrors;
  // Video and picture addresses carry the time they were handed out, signed; one older than this, or
  // unsigned, is refused with 403. 0: addresses carry no stamp and never expire.
  std::chrono::milliseconds addressLifetime{0};
  // Ranges are not answered: a request for one gets the whole body with 200, as some
  // servers do. Otherwise "Range: bytes=<first>-" gets 206 with the rest (416 past the end).
  bool ignoreRanges = false;
  // url_list positions whose host has another copy of every video: 1000 bytes longer.
  std::vector<int> longerCopyMirrors;
};

// What the web pages and the API they ask demand (fake_web_pages.h). The post API always
// wants the page's token; the rest only when pageOnly is set.
struct FakeWebRules {
  // The detail and locate/post APIs, and those of the 合集 and the likes and profiles, refuse
  // every request without a valid token, alternately with an empty HTTP 200 and the 403
  // "Blocked by ArgusSecurityPlugin", so only the page gets answers. (The favourites' API
  // always does, as today's service.)
  bool pageOnly = false;
  // Post answers beyond the first: status_code 2483 (the login wall) unless the request's
  // Cookie holds the session cookie that the home page's simulated scan sets.
  bool loginForMorePages = false;
  // The work and author pages show a captcha until it is solved through its button.
  bool captcha = false;
  // Every post answer after the first gives the first one's max_cursor: the list asks the
  // same answer again and again.
  bool stuckCursor = false;
  int worksPerAnswer = 18;
  // The author's page keeps its list in a box that scrolls and asks for it with
  // XMLHttpRequest and responseType "json" (FakeAuthorPageLook::boxedList).
  bool boxedList = false;
  // The author's page carries a partner's script that shows this other author's list
  // beside the author's, posts look-alike answers and fetches the list's path from the
  // short-link host, which answers it with a made-up work (FakePartnerWorkId) claimed for
  // the listed author. Empty: no partner.
  std::string partnerSecUid;
  // Each post answer waits this long: the pacing floor of a page-route listing.
  std::chrono::milliseconds answerDelay{0};
  // The "name=value" item the simulated scan sets, HttpOnly: an obviously made-up value.
  std::string sessionCookie = "sessionid=fake-session-for-tests-0000";
};

// The work the partner's look-alike answers make up: no archive may ever hold it.
inline constexpr const char* kFakePartnerWorkId = "7999999999999999999";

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
  // The request line and every header line as the server library hands them over (its
  // order of names, not the wire's): what the client said, for tests that hold it fixed.
  std::string head;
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

  // Adds a 合集, or replaces the one with the same id; its episodes must be works of its
  // author already (AddAuthor, PublishWorks; a later AddAuthor of the author takes the
  // 合集 off its works), and their answers then name it (mix_info).
  void AddMix(const FakeMix& mix);
  // Adds later episodes to the end of a 合集.
  void AddEpisodes(const std::string& mixId, const std::vector<std::string>& awemeIds);
  // The user (an author of the fake) likes these works now, after every earlier like; they
  // are given as the list shows them, the newest like first.
  void AddLikes(const std::string& secUid, const std::vector<std::string>& awemeIds);
  // The same for the logged-in user's own likes and favourites (收藏).
  void AddOwnLikes(const std::vector<std::string>& awemeIds);
  void AddOwnFavourites(const std::vector<std::string>& awemeIds);
  // The pages of the lists: https://127.0.0.1:<port>/collection/<mix_id>,
  // /user/<sec_uid>?showTab=like, /user/self?showTab=like and
  // /user/self?showTab=favorite_collection; and a short link that leads to a 合集's share
  // page (/share/mix/detail/<mix_id>/).
  std::string MixPage(const std::string& mixId) const;
  std::string LikesPage(const std::string& secUid) const;
  std::string OwnLikesPage() const;
  std::string OwnFavouritesPage() const;
  std::string MixShortLink(const std::string& mixId);

  std::string ShortLink(const std::string& awemeId) const;    // https://localhost:P/XXXXXXX/
  // A short link whose redirect leads to address (any link, of this service or not); its
  // faults are keyed by the address.
  std::string ShortLinkTo(const std::string& address);
  std::string DesktopLink(const std::string& awemeId) const;  // https://127.0.0.1:P/video/ID
  std::string PlayUrl(const std::string& awemeId) const;      // the first url_list address
  // Every url_list address of the work, the first one first, as an answer made now gives
  // them (stamped when addresses expire).
  std::vector<std::string> PlayUrls(const std::string& awemeId) const;
  // images[k].url_list of a work (2 or 3 addresses on the url_list hosts, the text of
  // each naming some picture type, never a promise of what arrives), and the url_list of
  // its live photo's moving part, as an answer made now gives them.
  std::vector<std::string> PictureUrls(const std::string& awemeId, size_t k) const;
  std::vector<std::string> MovingPictureUrls(const std::string& awemeId, size_t k) const;
  // The url_list of rung k of the work's ladder as an answer made now gives it.
  std::vector<std::string> RungUrls(const std::string& awemeId, size_t k) const;
  // "https://127.0.0.1:<port>/": the Referer the CDN rules ask for.
  std::string WebOrigin() const;
  // The host (with port) of each url_list position: 127.0.0.1, then the CDN hosts.
  std::vector<std::string> MirrorHosts() const;

  void Fail(const FakeFaultRule& rule);
  void ClearFaults();

  void SetListingLimit(const FakeListingLimit& limit);
  void SetWebRules(const FakeWebRules& rules);
  // Whether the captcha of FakeWebRules::captcha was solved since the rules were set.
  bool CaptchaSolved() const;
  // The pages a browser opens: https://127.0.0.1:<port>/video/<id> and /user/<sec_uid>.
  std::string WorkPage(const std::string& awemeId) const;
  std::string AuthorPage(const std::string& secUid) const;
  void SetCdnRules(const FakeCdnRules& rules);

  // Delay before each listing answer, to watch a collection happen (demo).
  void SetListingDelay(std::chrono::milliseconds delay);
  // Video and picture bodies go out at about this many bytes per second, in ten pieces a
  // second, so a download can be watched; 0 (the start) sends them as fast as the
  // connection takes.
  void SetVideoRate(size_t bytesPerSecond);
  // Without an announced length, video bodies go out chunked (no Content-Length).
  void SetVideoLengthAnnounced(bool announced);

  // The bytes of video bodies (works', rungs', moving parts') sent so far: what a client's
  // downloads cost on the wire.
  size_t VideoBytesSent() const;

  std::vector<FakeRequest> Requests() const;
  int CountRequests(FakeRoute route) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The image post of work as the service's listing gives it: its pictures' addresses and
// its live photos' moving parts'.
ImagePost ImagePostOf(const FakeDouyinService& service, const FakeWork& work);
