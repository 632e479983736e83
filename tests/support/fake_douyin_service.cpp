#include "tests/support/fake_douyin_service.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "tests/support/fake_answers.h"
#include "tests/support/fake_web_pages.h"
#include "tests/support/test_certificate.h"

namespace {

uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

uint64_t SeedOf(const std::string& s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The leading digits of a value: the service reads an id leniently, so a query part that
// followed a desktop link's id does not hide the work.
std::string DigitsOf(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  return s.substr(0, n);
}

// The raw value of a query key, cut from the target without decoding.
std::string QueryValue(const std::string& target, const std::string& key) {
  size_t q = target.find('?');
  if (q == std::string::npos) return "";
  std::string query = target.substr(q + 1);
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    std::string item = query.substr(pos, end - pos);
    if (item.compare(0, key.size() + 1, key + "=") == 0) return item.substr(key.size() + 1);
    pos = end + 1;
  }
  return "";
}

// The CDN hosts, one per url_list position after the first.
const char* const kCdnAddresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
constexpr size_t kCdnHosts = sizeof kCdnAddresses / sizeof kCdnAddresses[0];

// Where the url_list hosts keep the pictures of image posts: path + key + style + a type.
constexpr const char* kPicturePath = "/tos-cn-i-0813c001/";
// Where a rung's addresses lie when its stream has no sound; the storage path follows.
constexpr std::string_view kSoundlessPath = "/media-video-hvc1/tos/";
constexpr const char* kPictureStyle = "~tplv-dy-aweme-images:q75";
// download_url_list: the same pictures with the service's watermark.
// Where the web host serves covers (and every other picture of an answer) and music.
constexpr const char* kCoverPath = "/img/";
constexpr const char* kMusicPath = "/obj/ies-music/";
constexpr const char* kWatermarkStyle = "~tplv-dy-water-v2:1080:1440:q75";

// The Content-Type of a picture's answer.
std::string PictureContentType(const FakePicture& p) {
  static const char* const types[] = {"image/jpeg", "image/webp", "image/png"};
  const int own = static_cast<int>(p.type);
  switch (p.label) {
    case FakePictureLabel::Right: return types[own];
    case FakePictureLabel::Wrong: return types[(own + 1) % 3];
    case FakePictureLabel::Missing: return "";
  }
  return "";
}

// How many addresses a work's url_list holds: 2 to 4, fixed per work.
size_t MirrorCount(const std::string& awemeId) { return 2 + SplitMix(SeedOf(awemeId)) % 3; }

std::string AddressSignature(const std::string& awemeId, const std::string& issued) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(SplitMix(SeedOf(awemeId + "|" + issued))));
  return hex;
}

long long NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Whether a Cookie header holds the item ("name=value") among its "; "-separated items.
bool CookieHolds(const std::string& header, const std::string& item) {
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    size_t first = header.find_first_not_of(' ', pos);
    if (first != std::string::npos && first < end &&
        header.compare(first, end - first, item) == 0) {
      return true;
    }
    pos = end + 1;
  }
  return false;
}

// The value of the cookie name in a Cookie header; empty without it.
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    const size_t first = header.find_first_not_of(' ', pos);
    if (first != std::string::npos && first < end &&
        header.compare(first, name.size() + 1, name + "=") == 0) {
      return header.substr(first + name.size() + 1, end - first - name.size() - 1);
    }
    pos = end + 1;
  }
  return "";
}

// A page to come back to after the login or the captcha: a work's or an author's page of
// this site, or the home page.
std::string BackPath(const std::string& back) {
  const bool page = back.rfind("/user/", 0) == 0 || back.rfind("/video/", 0) == 0 ||
                    back.rfind("/collection/", 0) == 0;
  if (!page) return "/";
  for (char c : back) {
    const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '_' || c == '/' || c == '?' || c == '=';
    if (!safe) return "/";
  }
  return back;
}

// A random text of hex digits: the secret of one run's pages.
std::string RandomSecret() {
  std::random_device random;
  std::string secret;
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(random()));
    secret += hex;
  }
  return secret;
}

// The answer's first max_cursor member set to cursor.
std::string WithMaxCursor(std::string body, long long cursor) {
  const std::string member = "\"max_cursor\":";
  const size_t at = body.find(member);
  if (at == std::string::npos) return body;
  const size_t start = at + member.size();
  size_t end = start;
  while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
  return body.replace(start, end - start, std::to_string(cursor));
}

// The logged-in user of the fake, as the pages of its own lists name it.
constexpr const char* kOwnSecUid = "MS4wLjABAAAAownUserOfTheFakeService0123456789abcdef";

// The number at the start of a query value; 0 without one (or one too long to be a cursor).
long long CursorValue(const std::string& value) {
  const std::string digits = DigitsOf(value);
  return digits.empty() || digits.size() > 15 ? 0 : std::stoll(digits);
}

// The login wall of the post API.
constexpr const char* kLoginWallAnswer =
    "{\"status_code\":2483,\"status_msg\":\"\\u7528\\u6237\\u672a\\u767b\\u5f55\",\"aweme_list\":null,"
    "\"has_more\":0,\"not_login_module\":{\"guide_login_tip\":1}}";

std::string ShortCode(const std::string& awemeId) {
  static const char alphabet[] =
      "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  uint64_t h = SplitMix(SeedOf(awemeId));
  std::string code = "i";
  for (int i = 0; i < 6; ++i) {
    code += alphabet[h % (sizeof alphabet - 1)];
    h /= (sizeof alphabet - 1);
  }
  return code;
}

}  // namespace

void FillFakeVideoBytes(const std::string& awemeId, size_t offset, char* out, size_t length) {
  const uint64_t seed = SeedOf(awemeId);
  size_t pos = offset;
  size_t done = 0;
  while (done < length) {
    uint64_t block = SplitMix(seed ^ (pos / 8));
    size_t within = pos % 8;
    size_t take = std::min<size_t>(8 - within, length - done);
    unsigned char bytes[8];
    std::memcpy(bytes, &block, 8);
    std::memcpy(out + done, bytes + within, take);
    done += take;
    pos += take;
  }
}

std::string FakeVideoBytes(const std::string& awemeId, size_t size) {
  std::string out(size, '\0');
  FillFakeVideoBytes(awemeId, 0, out.data(), size);
  return out;
}

std::string FakeTitleAsShown(const std::string& desc) {
  std::string out;
  for (size_t i = 0; i < desc.size();) {
    unsigned char c = static_cast<unsigned char>(desc[i]);
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (len == 4) out += '?';
    else out.append(desc, i, len);
    i += len;
  }
  return out;
}

std::string FakeTitleAsSaved(const std::string& desc) {
  std::string out;
  for (char c : FakeTitleAsShown(desc)) out += c == '?' ? std::string("？") : std::string(1, c);
  return out;
}

std::string FakePictureKey(const std::string& awemeId, size_t k) {
  return awemeId + "_" + std::to_string(k + 1);
}

std::string FakeRungKey(const std::string& awemeId, size_t k) {
  return awemeId + "_r" + std::to_string(k + 1);
}

std::string FakeMovingPictureKey(const std::string& awemeId, size_t k) {
  return FakePictureKey(awemeId, k) + "_live";
}

std::string FakePictureBytes(const std::string& key, FakePictureType type, size_t size) {
  auto le32 = [](size_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string head;
  std::string foot;
  switch (type) {
    case FakePictureType::Jpeg:
      // SOI, a JFIF APP0 segment; EOI at the end.
      head = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
      foot = "\xFF\xD9";
      break;
    case FakePictureType::Webp:
      head = "RIFF" + le32(size >= 8 ? size - 8 : 0) + "WEBPVP8 " + le32(size >= 20 ? size - 20 : 0);
      break;
    case FakePictureType::Png:
      // The signature, then an IHDR chunk of a 1080 x 1440 RGBA picture.
      head = std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x04\x38\x00\x00\x05\xA0"
                         "\x08\x06\x00\x00\x00", 29);
      break;
  }
  std::string out = FakeVideoBytes(key, std::max(size, head.size() + foot.size()));
  out.replace(0, head.size(), head);
  out.replace(out.size() - foot.size(), foot.size(), foot);
  return out;
}

std::string FakeCoverKey(const std::string& awemeId) { return "tos-cn-p-0015/o" + awemeId; }

std::string FakeCoverBytes(const std::string& awemeId) {
  return FakePictureBytes(FakeCoverKey(awemeId), FakePictureType::Jpeg, 3000);
}

std::string FakeMusicBytes(const std::string& awemeId) {
  std::string out = FakeVideoBytes(awemeId + "_music", 1500);
  out.replace(0, 3, "ID3");
  return out;
}

std::string FakePictureBytesOf(const FakeWork& work, size_t k) {
  const FakePicture& p = work.pictures.at(k);
  return FakePictureBytes(FakePictureKey(work.awemeId, k), p.type, p.size);
}

std::string FakeMovingPictureBytesOf(const FakeWork& work, size_t k) {
  return FakeVideoBytes(FakeMovingPictureKey(work.awemeId, k), work.pictures.at(k).movingSize);
}

std::string FakePictureExtension(FakePictureType type) {
  switch (type) {
    case FakePictureType::Jpeg: return "jpeg";
    case FakePictureType::Webp: return "webp";
    case FakePictureType::Png: return "png";
  }
  return "";
}

std::vector<const FakeWork*> FakeOldestFirst(const FakeAuthor& author, size_t from, size_t to) {
  std::vector<const FakeWork*> works;
  for (size_t k = from; k < to && k < author.works.size(); ++k) {
    works.push_back(&author.works[author.works.size() - 1 - k]);
  }
  return works;
}

std::vector<std::string> FakeIdsOf(const std::vector<const FakeWork*>& works) {
  std::vector<std::string> ids;
  for (const FakeWork* w : works) ids.push_back(w->awemeId);
  return ids;
}

void MakeFakeImagePost(FakeWork& work, int count, int live, size_t pictureSize) {
  static const FakePictureType types[] = {FakePictureType::Jpeg, FakePictureType::Webp,
                                          FakePictureType::Png};
  static const FakePictureLabel labels[] = {FakePictureLabel::Right, FakePictureLabel::Wrong,
                                            FakePictureLabel::Right, FakePictureLabel::Missing};
  work.pictures.clear();
  for (int k = 0; k < count; ++k) {
    FakePicture p;
    p.type = types[k % 3];
    p.label = labels[k % 4];
    p.width = k % 2 == 0 ? 1080 : 1440;
    p.height = k % 2 == 0 ? 1440 : 1080;
    p.size = pictureSize + SplitMix(SeedOf(FakePictureKey(work.awemeId, k))) % 512;
    p.movingSize = k == live ? work.videoSize : 0;
    work.pictures.push_back(p);
  }
}

FakeAuthor MakeFakeAuthorWithImagePosts(int seed, const std::string& nickname, int count,
                                        size_t videoSize, size_t pictureSize) {
  FakeAuthor author = MakeFakeAuthor(seed, nickname, count, videoSize);
  int posts = 0;
  for (int i = 1; i < count; i += 3, ++posts) {
    const int pictures = 2 + (i / 3 + seed) % 8;
    MakeFakeImagePost(author.works[i], pictures, posts % 2 == 0 ? pictures / 2 : -1, pictureSize);
  }
  return author;
}

FakeAuthor MakeFakeAuthor(int seed, const std::string& nickname, int count, size_t videoSize) {
  static const char* const openings[] = {
      "今天去海边玩了\U0001F30A", "周末的小日常", "第一次尝试做蛋糕\U0001F382",
      "下班路上的晚霞太美了", "猫咪又在捣乱\U0001F431", "新学的舞蹈 跟着节奏一起来",
      "家乡的味道", "雨天适合听歌 ★", "健身打卡第30天\U0001F4AA", "城市夜景 灯火阑珊"};
  static const char* const tags[] = {"#日常", "#vlog", "#旅行", "#美食", "#生活记录",
                                     "#宠物", "#舞蹈", "#风景"};
  FakeAuthor author;
  author.nickname = nickname;
  uint64_t h = SplitMix(static_cast<uint64_t>(seed) * 7919 + 17);
  author.secUid = "MS4wLjABAAAA";
  static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (int i = 0; i < 43; ++i) {
    h = SplitMix(h);
    author.secUid += b64[h % 64];
  }
  int64_t time = 1700000000 - static_cast<int64_t>(seed) * 1000;
  for (int i = 0; i < count; ++i) {
    FakeWork w;
    w.awemeId = std::to_string(7300000000000000000ULL + static_cast<uint64_t>(seed) * 100000000ULL +
                               static_cast<uint64_t>(count - i) * 137);
    w.desc = std::string(openings[(i + seed) % 10]) + " " + tags[i % 8] + " " +
             tags[(i + 3) % 8] + " @小助手 " + std::to_string(count - i);
    w.createTime = time;
    time -= 3600 * 5 + (i % 7) * 60;
    w.videoSize = videoSize;
    author.works.push_back(w);
  }
  return author;
}

std::vector<FakeWork> MakeNewerWorks(const FakeAuthor& author, int seed, int count, size_t videoSize) {
  std::vector<FakeWork> works = MakeFakeAuthor(seed, "x", count, videoSize).works;
  const int64_t newest = author.works.empty() ? 1700000000 : author.works[0].createTime;
  for (size_t i = 0; i < works.size(); ++i) works[i].createTime = newest + 1000 - static_cast<int64_t>(i);
  return works;
}

struct FakeDouyinService::Impl : FakeAddresses {
  TestCertificate certificate;
  // The service's own server on 127.0.0.1, then one per CDN host.
  std::vector<std::unique_ptr<httplib::SSLServer>> servers;
  std::vector<int> ports;
  std::vector<std::thread> threads;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::vector<FakeAuthor> authors;
  // code -> what the short link stands for: the work id (faults match it) and, when set,
  // the address its redirect leads to instead of the work's share page
  struct ShortLinkTarget {
    std::string key;
    std::string address;
  };
  std::map<std::string, ShortLinkTarget> shortCodes;
  std::vector<FakeFaultRule> faults;
  std::vector<FakeRequest> requests;
  std::chrono::milliseconds listingDelay{0};
  size_t videoRate = 0;  // bytes per second; 0: unthrottled
  bool videoLengthAnnounced = true;
  std::atomic<size_t> videoBytesSent{0};
  FakeListingLimit listingLimit;
  FakeCdnRules cdnRules;
  FakeWebRules webRules;
  std::vector<FakeMix> mixes;
  // A like or a favourite: the work and when it was added (ms), the newest first.
  struct Added {
    std::string awemeId;
    long long addedMs = 0;
  };
  std::map<std::string, std::vector<Added>> likes;  // by the user's sec_uid (kOwnSecUid: own)
  std::vector<Added> ownFavourites;
  long long addClock = 1700000000000;  // when the next like or favourite is added
  const std::string webSecret = RandomSecret();
  bool captchaSolved = false;
  int unsignedRefusals = 0;

  std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port); }
  std::string MirrorHost(size_t mirror) const {
    return (mirror == 0 ? std::string("127.0.0.1") : std::string(kCdnAddresses[mirror - 1])) +
           ":" + std::to_string(ports[mirror]);
  }

  // What an address of the video or picture `key` handed out now carries when addresses
  // expire: the time, signed.
  std::string Stamp(const std::string& key) const {
    if (cdnRules.addressLifetime.count() == 0) return "";
    const std::string issued = std::to_string(NowMilliseconds());
    return "&x-issued=" + issued + "&x-signature=" + AddressSignature(key, issued);
  }

  // The url_list of the video `key` (a work's id, a moving part's key) as an answer made now
  // gives it, under the lock.
  std::vector<std::string> VideoAddresses(const std::string& key, const std::string& tail) const {
    const std::string stamp = Stamp(key);
    std::vector<std::string> urls = {Origin() + "/aweme/v1/play/?video_id=v0200fg10000" + key +
                                     "&ratio=720p&line=0" + stamp + tail};
    for (size_t m = 1; m < MirrorCount(key); ++m) {
      urls.push_back("https://" + MirrorHost(m) + "/tos/cn/" + key +
                     ".mp4?mime_type=video_mp4&qs=0&btag=e0003&l=" + std::to_string(m) + stamp);
    }
    return urls;
  }

  // A picture's addresses: 2 or 3 url_list hosts; the type each address's text names
  // changes from host to host and says nothing of what arrives.
  std::vector<std::string> PictureAddresses(const std::string& key, const std::string& style) const {
    const std::string stamp = Stamp(key);
    std::vector<std::string> urls;
    const size_t count = 2 + SplitMix(SeedOf(key + "|mirrors")) % 2;
    for (size_t m = 0; m < count; ++m) {
      urls.push_back("https://" + MirrorHost(m) + kPicturePath + key + style +
                     (m % 2 == 0 ? ".webp" : ".jpeg") +
                     "?x-expires=1700000000&from=327834062&s=PackSourceEnum_AWEME_DETAIL&se=false"
                     "&sc=image&biz_tag=aweme_images&l=" + std::to_string(m) + stamp);
    }
    return urls;
  }

  // The addresses of the answers, under the lock.
  std::vector<std::string> Play(const FakeWork& w) const override {
    return VideoAddresses(w.awemeId, w.playUrlTail);
  }
  std::vector<std::string> Picture(const FakeWork& w, size_t k) const override {
    return PictureAddresses(FakePictureKey(w.awemeId, k), kPictureStyle);
  }
  std::vector<std::string> WatermarkedPicture(const FakeWork& w, size_t k) const override {
    return PictureAddresses(FakePictureKey(w.awemeId, k), kWatermarkStyle);
  }
  std::vector<std::string> MovingPicture(const FakeWork& w, size_t k) const override {
    return VideoAddresses(FakeMovingPictureKey(w.awemeId, k), "");
  }
  // A rung's addresses: those of a video of its key, under "/media-video-hvc1/" when its
  // stream has no sound, gone (404) at its dead positions.
  std::vector<std::string> Rung(const FakeWork& w, size_t k) const override {
    const FakeRung& rung = w.ladder.at(k);
    const std::string key = FakeRungKey(w.awemeId, k);
    std::vector<std::string> urls = VideoAddresses(key, "");
    for (size_t m = 0; m < urls.size(); ++m) {
      std::string& url = urls[m];
      if (rung.soundless) {
        // The storage path, wherever the address starts: the play address would redirect.
        url = "https://" + MirrorHost(m) + "/media-video-hvc1/tos/cn/" + key + ".mp4?l=" +
              std::to_string(m) + Stamp(key);
      }
      if (std::find(rung.deadMirrors.begin(), rung.deadMirrors.end(), static_cast<int>(m)) !=
          rung.deadMirrors.end()) {
        url = "https://" + MirrorHost(m) + "/tos/cn/" + key + "-gone.mp4?l=" + std::to_string(m);
      }
    }
    return urls;
  }

  // The size of the video `key` (a work's, or a live photo's moving part), under the lock;
  // false when there is none.
  bool FindVideo(const std::string& key, size_t& size) const {
    for (const FakeAuthor& author : authors) {
      for (const FakeWork& w : author.works) {
        if (w.awemeId == key) {
          size = w.videoSize;
          return true;
        }
        for (size_t k = 0; k < w.ladder.size(); ++k) {
          if (FakeRungKey(w.awemeId, k) == key) {
            size = w.ladder[k].size;
            return true;
          }
        }
        for (size_t k = 0; k < w.pictures.size(); ++k) {
          if (w.pictures[k].movingSize > 0 && FakeMovingPictureKey(w.awemeId, k) == key) {
            size = w.pictures[k].movingSize;
            return true;
          }
        }
      }
    }
    return false;
  }

  // The picture `key`, under the lock; false when there is none.
  bool FindPicture(const std::string& key, FakePicture& picture) const {
    for (const FakeAuthor& author : authors) {
      for (const FakeWork& w : author.works) {
        for (size_t k = 0; k < w.pictures.size(); ++k) {
          if (FakePictureKey(w.awemeId, k) == key) {
            picture = w.pictures[k];
            return true;
          }
        }
      }
    }
    return false;
  }

  // The author and index of a work, under the lock.
  bool FindWork(const std::string& id, size_t& author, size_t& index) const {
    for (size_t a = 0; a < authors.size(); ++a) {
      for (size_t i = 0; i < authors[a].works.size(); ++i) {
        if (authors[a].works[i].awemeId == id) {
          author = a;
          index = i;
          return true;
        }
      }
    }
    return false;
  }

  // Takes the first matching fault rule, counting it down, under the lock.
  std::optional<FakeFaultRule> TakeFault(FakeRoute route, const std::string& key) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (it->route != route || (!it->key.empty() && it->key != key)) continue;
      FakeFaultRule rule = *it;
      if (it->times > 0 && --it->times == 0) faults.erase(it);
      return rule;
    }
    return std::nullopt;
  }

  void WaitForStop() {
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait(lock, [&] { return stopping; });
  }

  // Ends the connection under the request without a byte of answer. The server's own
  // attempt to answer then fails on the dead socket (its SIGPIPE is ignored).
  static void CloseWithoutAnswer(const httplib::Request& req, httplib::Response& res) {
    if (req.ssl != nullptr) ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
    res.status = 444;
  }

  // Sends body with the given fault applied to it.
  void Send(const httplib::Request& req, httplib::Response& res, int status,
            const std::string& type, std::string body, const std::optional<FakeFaultRule>& fault,
            bool json) {
    res.status = status;
    if (!fault) {
      res.set_content(std::move(body), type.c_str());
      return;
    }
    const std::string jsonType = "application/json; charset=utf-8";
    switch (fault->fault) {
      case FakeFault::ErrorStatus:
        res.status = fault->status;
        res.set_content(ErrorPage(fault->status), "text/html");
        return;
      case FakeFault::EmptyBody:
        res.set_content("", type.c_str());
        return;
      case FakeFault::BareStatus:
        res.status = 200;
        res.set_content("{\"status_code\":0}", jsonType.c_str());
        return;
      case FakeFault::NullList:
        res.status = 200;
        res.set_content(ListingAnswerRefused(), jsonType.c_str());
        return;
      case FakeFault::ArgusBlocked:
        res.status = 403;
        res.set_content("Blocked by ArgusSecurityPlugin " + fault->reason, "text/plain");
        return;
      case FakeFault::CloseWithoutAnswer:
        CloseWithoutAnswer(req, res);
        return;
      case FakeFault::NotFound:
      case FakeFault::Private: {
        const std::string id = DigitsOf(QueryValue(req.target, "aweme_id"));
        res.status = 200;
        res.set_content(DetailAnswerFiltered(id, fault->fault == FakeFault::NotFound
                                                     ? "core_dep"
                                                     : "status_self_see"),
                        jsonType.c_str());
        return;
      }
      case FakeFault::Unavailable:
        res.status = 200;
        res.set_content(DetailAnswerUnavailable(), jsonType.c_str());
        return;
      case FakeFault::BrokenJson:
        body = json ? body.substr(0, body.size() / 2) : body;
        if (json) body += "\",\"aweme_";
        res.set_content(std::move(body), type.c_str());
        return;
      case FakeFault::NoMembers:
        res.set_content(json ? std::string("{\"status_code\":0,\"has_more\":0}") : body,
                        type.c_str());
        return;
      case FakeFault::RangeWrongStart:
      case FakeFault::RangeOtherLength:
      case FakeFault::RangeNotSatisfiable:
      case FakeFault::RangeTooLong:
        // Only a media body has ranges.
        res.set_content(std::move(body), type.c_str());
        return;
      case FakeFault::Huge: {
        if (!json || body.size() <= 1) {
          res.set_content(std::move(body), type.c_str());
          return;
        }
        // Made piece by piece as it goes out: the first byte leaves at once, however long
        // building 40 MB takes on a slow (sanitized, loaded) machine, so no client time-out
        // for a silent connection ends the answer before it starts.
        static const std::string head = "{\"padding\":\"";
        const size_t padding = fault->hugeBytes;
        auto tail = std::make_shared<std::string>("\"," + body.substr(1));
        const size_t total = head.size() + padding + tail->size();
        res.set_content_provider(
            total, type.c_str(),
            [tail, total, padding](size_t offset, size_t length, httplib::DataSink& sink) {
              const size_t end = std::min(total, offset + std::min<size_t>(length, 256 * 1024));
              const size_t paddingEnd = head.size() + padding;
              std::string chunk;
              for (size_t pos = offset; pos < end;) {
                size_t n;
                if (pos < head.size()) {
                  n = std::min(end, head.size()) - pos;
                  chunk.append(head, pos, n);
                } else if (pos < paddingEnd) {
                  n = std::min(end, paddingEnd) - pos;
                  chunk.append(n, 'x');
                } else {
                  n = end - pos;
                  chunk.append(*tail, pos - paddingEnd, n);
                }
                pos += n;
              }
              return sink.write(chunk.data(), chunk.size());
            });
        return;
      }
      case FakeFault::CutMidBody:
      case FakeFault::Stall: {
        const bool stall = fault->fault == FakeFault::Stall;
        auto shared = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(
            shared->size(), type.c_str(),
            [this, shared, stall](size_t offset, size_t, httplib::DataSink& sink) {
              size_t half = shared->size() / 2;
              if (offset < half) return sink.write(shared->data() + offset, half - offset);
              if (stall) WaitForStop();
              return false;  // closes the connection short of the announced length
            });
        return;
      }
    }
  }

  // Waits for the next piece of a throttled body; false when the service stops meanwhile.
  bool WaitForNextPiece() {
    std::unique_lock<std::mutex> lock(mutex);
    return !stopped.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping; });
  }

  // The first byte a request asks for with "Range: bytes=<first>-"; -1 without such a range.
  static long long RangeFirst(const httplib::Request& req) {
    const std::string range = req.get_header_value("Range");
    constexpr std::string_view unit = "bytes=";
    if (range.compare(0, unit.size(), unit) != 0 || range.back() != '-') return -1;
    const std::string digits = range.substr(unit.size(), range.size() - unit.size() - 1);
    if (digits.empty() || digits.size() > 15 || DigitsOf(digits) != digits) return -1;
    return std::stoll(digits);
  }

  static bool RangeFault(FakeFault fault) {
    return fault == FakeFault::RangeWrongStart || fault == FakeFault::RangeOtherLength ||
           fault == FakeFault::RangeNotSatisfiable || fault == FakeFault::RangeTooLong;
  }

  // Sends a body of size bytes that fill makes piece by piece (offset, out, length), with
  // the Content-Type type and the fault applied: at about rate bytes per
  // second (0: as fast as it goes), its length announced or chunked. A range asked for is
  // answered with 206 and the rest from its first byte (416 past the end), unless ranges
  // are ignored or the body goes chunked.
  using BodyFill = std::function<void(size_t, char*, size_t)>;
  void SendBody(const httplib::Request& req, httplib::Response& res, size_t size,
                const std::string& type, BodyFill fill, const std::optional<FakeFaultRule>& fault,
                size_t rate, bool announced, bool ignoreRanges) {
    // The server library would cut the body to the range itself: the fake answers ranges
    // its own way, or not at all.
    const long long asked = ignoreRanges || !announced ? -1 : RangeFirst(req);
    const_cast<httplib::Request&>(req).ranges.clear();
    const bool cut = fault && (fault->fault == FakeFault::CutMidBody || fault->fault == FakeFault::Stall);
    const bool ranged = fault && RangeFault(fault->fault);
    if (fault && !cut && !ranged) {
      Send(req, res, 200, type, "", fault, false);
      return;
    }
    const FakeFault rangeFault = ranged && asked >= 0 ? fault->fault : FakeFault::EmptyBody;
    res.set_header("Accept-Ranges", "bytes");
    if (asked >= 0 && (rangeFault == FakeFault::RangeNotSatisfiable ||
                       (static_cast<size_t>(asked) >= size && !ranged))) {
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      res.set_content(ErrorPage(416), "text/html");
      return;
    }
    // The body goes out from byte first of a whole of length total; sent bytes are counted.
    size_t first = asked >= 0 ? static_cast<size_t>(asked) : 0;
    size_t total = size;
    size_t extra = 0;  // bytes past the end its Content-Range gives
    if (rangeFault == FakeFault::RangeWrongStart) first = first > 0 ? 0 : 1;
    if (rangeFault == FakeFault::RangeOtherLength) total = size + 1000;
    if (rangeFault == FakeFault::RangeTooLong) extra = 1000;
    const size_t length = total - first + extra;
    res.status = asked >= 0 ? 206 : 200;
    if (asked >= 0) {
      res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                          std::to_string(total - 1) + "/" + std::to_string(total));
    }
    const bool stall = fault && fault->fault == FakeFault::Stall;
    const size_t cutAt = cut ? length * static_cast<size_t>(std::clamp(fault->cutPercent, 0, 100)) / 100
                             : length;
    // A throttled body goes out in pieces of a tenth of the rate, one every 100 ms.
    const size_t piece = rate > 0 ? std::max<size_t>(1, rate / 10) : 256 * 1024;
    const bool counted = type == "video/mp4";
    auto send = [this, fill, first, cut, cutAt, stall, rate, piece, counted](
                    size_t offset, size_t length, httplib::DataSink& sink) {
      if (cut && offset >= cutAt) {
        if (stall) WaitForStop();
        return false;  // closes the connection short of the announced length
      }
      if (rate > 0 && offset > 0 && !WaitForNextPiece()) return false;
      size_t n = std::min<size_t>({length, cutAt - offset, piece});
      std::string chunk(n, '\0');
      fill(first + offset, chunk.data(), n);
      if (counted) videoBytesSent += n;
      return sink.write(chunk.data(), n);
    };
    if (announced) {
      res.set_content_provider(length, type.c_str(), send);
    } else {
      res.set_chunked_content_provider(type.c_str(), [send, length](size_t offset, httplib::DataSink& sink) {
        if (offset >= length) {
          sink.done();
          return true;
        }
        return send(offset, length - offset, sink);
      });
    }
  }

  // What the CDN rules say of a video request for work id on url_list position mirror,
  // under the lock: true when it is refused with openresty's 403 (res then holds it).
  bool RefusedByCdn(const httplib::Request& req, httplib::Response& res, const std::string& id,
                    int mirror) const {
    const FakeCdnRules& rules = cdnRules;
    const bool forbidden = std::find(rules.forbiddenMirrors.begin(), rules.forbiddenMirrors.end(),
                                     mirror) != rules.forbiddenMirrors.end();
    const bool browser = req.get_header_value("User-Agent").rfind("Mozilla/5.0", 0) == 0;
    const bool fromWeb = req.get_header_value("Referer") == Origin() + "/";
    bool expired = false;
    if (rules.addressLifetime.count() > 0) {
      const std::string issued = QueryValue(req.target, "x-issued");
      const bool signedRight = !issued.empty() && DigitsOf(issued) == issued &&
                               issued.size() < 19 &&
                               QueryValue(req.target, "x-signature") == AddressSignature(id, issued);
      expired = !signedRight || NowMilliseconds() - std::stoll(issued) > rules.addressLifetime.count();
    }
    if (!forbidden && !expired && (!rules.requireBrowserHeaders || (browser && fromWeb))) {
      return false;
    }
    res.status = 403;
    res.set_header("Server", "openresty");
    if (forbidden) res.set_header("Forbid_code", "020200");
    res.set_content(ForbiddenPage(), "text/html");
    return true;
  }

  // Answers a request for the video or picture key on url_list position mirror: the CDN
  // rules, then the key's fault rules, then the body. Called under the lock, which it gives
  // up before the body goes out.
  void SendMedia(const httplib::Request& req, httplib::Response& res,
                 std::unique_lock<std::mutex>& lock, FakeRoute route, const std::string& key,
                 int mirror, size_t size, const std::string& type, BodyFill fill) {
    if (RefusedByCdn(req, res, key, mirror)) return;
    auto fault = TakeFault(route, key);
    const size_t rate = videoRate;
    const bool announced = videoLengthAnnounced;
    const bool ignoreRanges = cdnRules.ignoreRanges;
    lock.unlock();
    SendBody(req, res, size, type, std::move(fill), fault, rate, announced, ignoreRanges);
  }

  // Answers the whole body of a cover or music under key's fault rules; these hosts ask
  // nothing of the client. Called under the lock, which it gives up.
  void SendWhole(const httplib::Request& req, httplib::Response& res,
                 std::unique_lock<std::mutex>& lock, FakeRoute route, const std::string& key,
                 const std::string& type, std::string bytes) {
    auto fault = TakeFault(route, key);
    const bool announced = videoLengthAnnounced;
    const bool ignoreRanges = cdnRules.ignoreRanges;
    lock.unlock();
    auto body = std::make_shared<const std::string>(std::move(bytes));
    SendBody(req, res, body->size(), type,
             [body](size_t offset, char* out, size_t n) { std::memcpy(out, body->data() + offset, n); },
             fault, 0, announced, ignoreRanges);
  }

  // Whether the listing limit refuses a page starting at index start of an author.
  bool ListingRefused(const httplib::Request& req, size_t start) const {
    if (listingLimit.works == 0 || start < listingLimit.works) return false;
    return listingLimit.cookie.empty() ||
           !CookieHolds(req.get_header_value("Cookie"), listingLimit.cookie);
  }

  // Whether the request carries the token of this run's pages, under the lock.
  bool SignedByPage(const httplib::Request& req) const {
    std::string query, token;
    if (!SplitSignedTarget(req.target, query, token)) return false;
    const std::string nonce = CookieValue(req.get_header_value("Cookie"), "__ac_nonce");
    return !nonce.empty() && token == FakeWebToken(webSecret, query, nonce);
  }

  // What an API request without the page's token gets: an empty 200 and the security gate's
  // 403 in turn, under the lock.
  FakeFaultRule UnsignedRefusal() {
    FakeFaultRule rule;
    rule.fault = unsignedRefusals++ % 2 == 0 ? FakeFault::EmptyBody : FakeFault::ArgusBlocked;
    rule.reason = "signature not found";
    return rule;
  }

  // The web pages, the simulated login scan and the captcha's verification.
  void HandleWebPage(const httplib::Request& req, httplib::Response& res,
                     std::unique_lock<std::mutex>& lock) {
    const std::string& path = req.path;
    const std::string html = "text/html; charset=utf-8";
    const bool loggedIn = CookieHolds(req.get_header_value("Cookie"), webRules.sessionCookie);
    if (path == "/passport/scan/") {
      // A login lasts, as the real one's (sixty days): it outlives the browser's process.
      res.set_header("Set-Cookie",
                     webRules.sessionCookie + "; Path=/; Secure; HttpOnly; SameSite=Lax; Max-Age=5184000");
      res.set_redirect(Origin() + BackPath(QueryValue(req.target, "back")));
      return;
    }
    if (path == "/captcha/verify/") {
      captchaSolved = true;
      res.set_redirect(Origin() + BackPath(QueryValue(req.target, "back")));
      return;
    }
    if (path != "/" && webRules.captcha && !captchaSolved) {
      res.set_content(FakeCaptchaPage(BackPath(path)), html.c_str());
      return;
    }
    if (path == "/") {
      res.set_content(FakeHomePage(webSecret, loggedIn), html.c_str());
    } else if (path.rfind("/video/", 0) == 0) {
      res.set_content(FakeWorkPage(webSecret, DigitsOf(path.substr(7))), html.c_str());
    } else if (path.rfind("/collection/", 0) == 0) {
      res.set_content(FakeMixPage(webSecret, DigitsOf(path.substr(12))), html.c_str());
    } else if (path.rfind("/user/", 0) == 0 && !QueryValue(req.target, "showTab").empty()) {
      std::string user = path.substr(6);
      if (!user.empty() && user.back() == '/') user.pop_back();
      const std::string tab = QueryValue(req.target, "showTab");
      const bool self = user == "self";
      if (tab == "like") {
        res.set_content(FakeLikesPage(webSecret, self ? kOwnSecUid : user, self), html.c_str());
      } else if (self && tab == "favorite_collection") {
        res.set_content(FakeFavouritesPage(webSecret), html.c_str());
      } else {
        NotFound(lock, res);
      }
    } else if (path.rfind("/user/", 0) == 0) {
      std::string secUid = path.substr(6);
      if (!secUid.empty() && secUid.back() == '/') secUid.pop_back();
      FakeAuthorPageLook look;
      look.boxedList = webRules.boxedList;
      look.partnerSecUid = webRules.partnerSecUid;
      look.otherOrigin = "https://localhost:" + std::to_string(port);
      res.set_content(FakeAuthorPage(webSecret, secUid, webRules.worksPerAnswer, look), html.c_str());
    } else {
      NotFound(lock, res);
    }
  }

  // The post API of the author's page: works older than max_cursor (pinned ones first on
  // the first answer), worksPerAnswer of them; faults are keyed by the sec_uid.
  void HandlePostListing(const httplib::Request& req, httplib::Response& res,
                         std::unique_lock<std::mutex>& lock) {
    const std::string secUid = QueryValue(req.target, "sec_user_id");
    const std::string cursorText = DigitsOf(QueryValue(req.target, "max_cursor"));
    const long long cursor =
        cursorText.empty() || cursorText.size() > 15 ? 0 : std::stoll(cursorText);
    // Another host that answers the list's path makes up what it likes.
    if (req.get_header_value("Host") != "127.0.0.1:" + std::to_string(port)) {
      lock.unlock();
      std::string claimed;
      for (char c : secUid) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') claimed += c;
      }
      res.set_header("Access-Control-Allow-Origin", "*");
      res.set_content(std::string("{\"status_code\":0,\"has_more\":0,\"max_cursor\":0,\"aweme_list\":[{\"aweme_id\":\"") +
                          kFakePartnerWorkId + "\",\"desc\":\"partner\",\"create_time\":1700000000," +
                          "\"author\":{\"sec_uid\":\"" + claimed + "\",\"nickname\":\"partner\"}}]}",
                      "application/json; charset=utf-8");
      return;
    }
    auto fault = TakeFault(FakeRoute::PostListing, secUid);
    if (!fault && !SignedByPage(req)) fault = UnsignedRefusal();
    std::string body = ListingAnswerWithoutWorks();
    for (const FakeAuthor& author : authors) {
      if (author.secUid != secUid) continue;
      if (cursor != 0 && webRules.loginForMorePages &&
          !CookieHolds(req.get_header_value("Cookie"), webRules.sessionCookie)) {
        body = kLoginWallAnswer;
        break;
      }
      std::vector<const FakeWork*> page;
      const size_t count = static_cast<size_t>(std::max(1, webRules.worksPerAnswer));
      if (cursor == 0) {
        for (const FakeWork& w : author.works) {
          if (w.pinned && page.size() < count) page.push_back(&w);
        }
      }
      bool more = author.listingNeverEnds;
      for (const FakeWork& w : author.works) {
        if (w.pinned || (cursor != 0 && w.createTime * 1000 >= cursor)) continue;
        if (page.size() == count) {
          more = true;
          break;
        }
        page.push_back(&w);
      }
      body = ListingAnswer(author, page, more, Origin(), *this);
      if (webRules.stuckCursor && cursor != 0) body = WithMaxCursor(body, cursor);
    }
    const auto delay = webRules.answerDelay;
    lock.unlock();
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    Send(req, res, 200, "application/json; charset=utf-8", std::move(body), fault, true);
  }

  // The fault a list's API request gets, under the lock: a rule of the test's, or, without
  // the page's token, the refusal of unsigned requests (always, or only for page-only rules).
  std::optional<FakeFaultRule> ListFault(FakeRoute route, const std::string& key,
                                         const httplib::Request& req, bool alwaysSigned) {
    auto fault = TakeFault(route, key);
    if (!fault && (alwaysSigned || webRules.pageOnly) && !SignedByPage(req)) fault = UnsignedRefusal();
    return fault;
  }

  const FakeAuthor* FindAuthor(const std::string& secUid) const {
    for (const FakeAuthor& author : authors) {
      if (author.secUid == secUid) return &author;
    }
    return nullptr;
  }
  const FakeMix* FindMix(const std::string& mixId) const {
    for (const FakeMix& mix : mixes) {
      if (mix.mixId == mixId) return &mix;
    }
    return nullptr;
  }
  // The work of an id with its author, for a list's answer; false when there is none.
  bool Listed(const std::string& awemeId, FakeListed& listed) const {
    size_t a = 0, i = 0;
    if (!FindWork(awemeId, a, i)) return false;
    listed = {&authors[a], &authors[a].works[i]};
    return true;
  }
  bool LoggedIn(const httplib::Request& req) const {
    return CookieHolds(req.get_header_value("Cookie"), webRules.sessionCookie);
  }

  // A page of added works (likes, favourites) after the cursor, count of them, in the
  // answer's shape: by time (likes: max_cursor, the time the last one given was added; 0
  // the newest) or by place (favourites: cursor, the place after the last one given).
  std::string AddedAnswer(const std::vector<Added>& added, long long after, size_t count,
                          bool byTime) const {
    size_t from = 0;
    if (byTime) {
      while (after != 0 && from < added.size() && added[from].addedMs >= after) ++from;
    } else {
      from = std::min(static_cast<size_t>(after), added.size());
    }
    const size_t to = std::min(from + count, added.size());
    std::vector<FakeListed> page;
    for (size_t k = from; k < to; ++k) {
      FakeListed listed{};
      if (Listed(added[k].awemeId, listed)) page.push_back(listed);
    }
    const std::string cursors =
        byTime ? "\"max_cursor\":" + std::to_string(to > from ? added[to - 1].addedMs : 0) +
                     ",\"min_cursor\":" + std::to_string(to > from ? added[from].addedMs : 0)
               : "\"cursor\":" + std::to_string(to);
    return WorksListAnswer(page, to < added.size(), cursors, Origin(), *this);
  }

  void SendJson(const httplib::Request& req, httplib::Response& res, std::unique_lock<std::mutex>& lock,
                std::string body, const std::optional<FakeFaultRule>& fault) {
    lock.unlock();
    Send(req, res, 200, "application/json; charset=utf-8", std::move(body), fault, true);
  }

  // The lists' APIs. Faults are keyed by the 合集's id (MixListing, MixDetail), the user's
  // sec_uid (LikesListing, Profile), nothing (FavouritesListing).
  void HandleList(FakeRoute route, const httplib::Request& req, httplib::Response& res,
                  std::unique_lock<std::mutex>& lock) {
    const std::string& target = req.target;
    const long long cursor = CursorValue(QueryValue(target, route == FakeRoute::LikesListing ? "max_cursor" : "cursor"));
    switch (route) {
      case FakeRoute::MixListing:
      case FakeRoute::MixDetail: {
        const std::string mixId = DigitsOf(QueryValue(target, "mix_id"));
        const auto fault = ListFault(route, mixId, req, false);
        const FakeMix* mix = FindMix(mixId);
        const FakeAuthor* author = mix != nullptr ? FindAuthor(mix->secUid) : nullptr;
        if (route == FakeRoute::MixDetail) {
          SendJson(req, res, lock,
                   author != nullptr ? MixDetailAnswer(*author, *mix, Origin()) : MixDetailAnswerWithoutMix(),
                   fault);
          return;
        }
        std::vector<FakeListed> page;
        const size_t size = author != nullptr ? mix->episodes.size() : 0;
        const size_t from = std::min(static_cast<size_t>(cursor), size);
        const size_t to = std::min(from + 20, size);
        for (size_t k = from; k < to; ++k) {
          FakeListed listed{};
          if (Listed(mix->episodes[k], listed)) page.push_back(listed);
        }
        SendJson(req, res, lock,
                 WorksListAnswer(page, to < size, "\"cursor\":" + std::to_string(to), Origin(), *this),
                 fault);
        return;
      }
      case FakeRoute::Profile: {
        const std::string secUid = QueryValue(target, "sec_user_id");
        const auto fault = ListFault(route, secUid, req, false);
        const FakeAuthor* author = FindAuthor(secUid);
        const auto liked = likes.find(secUid);
        const int count = liked == likes.end() ? 0 : static_cast<int>(liked->second.size());
        SendJson(req, res, lock,
                 author != nullptr ? ProfileAnswer(*author, count, Origin()) : ProfileAnswerWithoutUser(),
                 fault);
        return;
      }
      case FakeRoute::LikesListing: {
        const std::string secUid = QueryValue(target, "sec_user_id");
        const auto fault = ListFault(route, secUid, req, false);
        const bool own = secUid == kOwnSecUid;
        const FakeAuthor* author = FindAuthor(secUid);
        std::string body = ListingAnswerWithoutWorks();
        if (own && !LoggedIn(req)) {
          body = kLoginWallAnswer;
        } else if ((own || author != nullptr) && !(author != nullptr && author->likesHidden)) {
          const auto liked = likes.find(secUid);
          body = AddedAnswer(liked == likes.end() ? std::vector<Added>() : liked->second, cursor, 18, true);
        }
        SendJson(req, res, lock, std::move(body), fault);
        return;
      }
      case FakeRoute::FavouritesListing: {
        const auto fault = ListFault(route, "", req, true);
        SendJson(req, res, lock,
                 LoggedIn(req) ? AddedAnswer(ownFavourites, cursor, 18, false) : kLoginWallAnswer, fault);
        return;
      }
      default:
        NotFound(lock, res);
        return;
    }
  }

  // Answers 404 with its error page, once the lock is given up.
  static void NotFound(std::unique_lock<std::mutex>& lock, httplib::Response& res) {
    lock.unlock();
    res.status = 404;
    res.set_content(ErrorPage(404), "text/html");
  }

  void Handle(const httplib::Request& req, httplib::Response& res, int mirror) {
    const std::string& path = req.path;
    const std::string& target = req.target;
    FakeRoute route;
    if (path == "/aweme/v1/web/aweme/detail/") route = FakeRoute::Detail;
    else if (path == "/aweme/v1/web/locate/post/") route = FakeRoute::Listing;
    else if (path == "/aweme/v1/play/" || path.rfind("/tos/", 0) == 0 ||
             path.rfind(kSoundlessPath, 0) == 0) {
      route = FakeRoute::Video;
    }
    else if (path.rfind(kPicturePath, 0) == 0) route = FakeRoute::Picture;
    else if (path.rfind(kCoverPath, 0) == 0) route = FakeRoute::Cover;
    else if (path.rfind(kMusicPath, 0) == 0) route = FakeRoute::Music;
    else if (path == "/aweme/v1/web/aweme/post/") route = FakeRoute::PostListing;
    else if (path == "/aweme/v1/web/mix/aweme/") route = FakeRoute::MixListing;
    else if (path == "/aweme/v1/web/mix/detail/") route = FakeRoute::MixDetail;
    else if (path == "/aweme/v1/web/aweme/favorite/") route = FakeRoute::LikesListing;
    else if (path == "/aweme/v1/web/user/profile/other/") route = FakeRoute::Profile;
    else if (path == "/aweme/v1/web/aweme/listcollection/") route = FakeRoute::FavouritesListing;
    else if (path == "/" || path.rfind("/video/", 0) == 0 || path.rfind("/user/", 0) == 0 ||
             path.rfind("/collection/", 0) == 0 || path == "/passport/scan/" ||
             path == "/captcha/verify/") {
      route = FakeRoute::WebPage;
    } else route = FakeRoute::ShortLink;

    std::string head = req.method + " " + target + " " + req.version + "\n";
    for (const auto& [name, value] : req.headers) {
      // The server library's own notes of the connection, not the client's words.
      if (name == "LOCAL_ADDR" || name == "LOCAL_PORT" || name == "REMOTE_ADDR" || name == "REMOTE_PORT") {
        continue;
      }
      head += name + ": " + value + "\n";
    }
    std::unique_lock<std::mutex> lock(mutex);
    requests.push_back({route, req.get_header_value("Host"), target,
                        req.get_header_value("User-Agent"), req.get_header_value("Referer"),
                        req.get_header_value("Cookie"), mirror, std::move(head)});
    const bool media = route == FakeRoute::Video || route == FakeRoute::Picture;
    if (mirror != 0 && !media) {
      // The CDN hosts serve videos and pictures only.
      NotFound(lock, res);
      return;
    }
    switch (route) {
      case FakeRoute::ShortLink: {
        // The first segment of the path is the code; anything after it is ignored.
        std::string code = path.substr(1, path.find('/', 1) == std::string::npos
                                              ? std::string::npos
                                              : path.find('/', 1) - 1);
        auto it = shortCodes.find(code);
        if (it == shortCodes.end()) {
          NotFound(lock, res);
          return;
        }
        const ShortLinkTarget target = it->second;
        auto fault = TakeFault(route, target.key);
        lock.unlock();
        std::string share = !target.address.empty()
                                ? target.address
                                : Origin() + "/share/video/" + target.key +
                                      "/?region=CN&mid=7301234567890123456&u_code=0&did=MS4wLjABAAAA"
                                      "&iid=MS4wLjABAAAA&with_sec_did=1&titleType=title&from_ssr=1";
        res.set_header("Location", share);
        Send(req, res, 302, "text/html; charset=utf-8", ShortLinkBody(share), fault, false);
        return;
      }
      case FakeRoute::Detail: {
        std::string id = DigitsOf(QueryValue(target, "aweme_id"));
        auto fault = TakeFault(route, id);
        if (!fault && webRules.pageOnly && !SignedByPage(req)) fault = UnsignedRefusal();
        size_t a = 0, i = 0;
        std::string body = FindWork(id, a, i) ? DetailAnswer(authors[a], authors[a].works[i],
                                                             Origin(), *this)
                                              : DetailAnswerWithoutWork();
        lock.unlock();
        Send(req, res, 200, "application/json; charset=utf-8", std::move(body), fault, true);
        return;
      }
      case FakeRoute::Listing: {
        std::string secUid = QueryValue(target, "sec_user_id");
        std::string located = DigitsOf(QueryValue(target, "locate_item_id"));
        auto fault = TakeFault(route, located);
        if (!fault && webRules.pageOnly && !SignedByPage(req)) fault = UnsignedRefusal();
        std::string body = ListingAnswerWithoutWorks();
        for (const FakeAuthor& author : authors) {
          if (author.secUid != secUid) continue;
          // Eight works, newest first, starting at the located one (at the newest when the
          // located work is unknown).
          size_t start = 0;
          for (size_t i = 0; i < author.works.size(); ++i) {
            if (author.works[i].awemeId == located) start = i;
          }
          if (!fault && ListingRefused(req, start)) {
            FakeFaultRule refusal;
            refusal.fault = listingLimit.refusal;
            fault = refusal;
          }
          std::vector<const FakeWork*> page;
          for (size_t i = start; i < author.works.size() && page.size() < 8; ++i) {
            page.push_back(&author.works[i]);
          }
          const bool more = author.listingNeverEnds || start + page.size() < author.works.size();
          body = ListingAnswer(author, page, more, Origin(), *this);
        }
        auto delay = listingDelay;
        lock.unlock();
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        Send(req, res, 200, "application/json; charset=utf-8", std::move(body), fault, true);
        return;
      }
      case FakeRoute::Video: {
        if (path == "/aweme/v1/play/") {
          // The play address redirects to the storage path, as the real one does.
          std::string videoId = QueryValue(target, "video_id");
          std::string id = videoId.rfind("v0200fg10000", 0) == 0 ? videoId.substr(12) : "";
          if (RefusedByCdn(req, res, id, mirror)) return;
          lock.unlock();
          std::string stamp;
          if (!QueryValue(target, "x-issued").empty()) {
            stamp = "&x-issued=" + QueryValue(target, "x-issued") +
                    "&x-signature=" + QueryValue(target, "x-signature");
          }
          res.set_redirect(Origin() + "/tos/cn/" + id + ".mp4?mime_type=video_mp4&qs=0&btag=e0003" + stamp);
          return;
        }
        const std::string storage =
            path.rfind(kSoundlessPath, 0) == 0 ? path.substr(kSoundlessPath.size() - 5) : path;
        std::string id = storage.substr(8, storage.size() >= 12 ? storage.size() - 12 : 0);
        size_t size = 0;
        if (!FindVideo(id, size)) {
          NotFound(lock, res);
          return;
        }
        const std::vector<int>& longer = cdnRules.longerCopyMirrors;
        if (std::find(longer.begin(), longer.end(), mirror) != longer.end()) size += 1000;
        SendMedia(req, res, lock, route, id, mirror, size, "video/mp4",
                  [id](size_t offset, char* out, size_t n) { FillFakeVideoBytes(id, offset, out, n); });
        return;
      }
      case FakeRoute::WebPage:
        HandleWebPage(req, res, lock);
        return;
      case FakeRoute::PostListing:
        HandlePostListing(req, res, lock);
        return;
      case FakeRoute::MixListing:
      case FakeRoute::MixDetail:
      case FakeRoute::LikesListing:
      case FakeRoute::Profile:
      case FakeRoute::FavouritesListing:
        HandleList(route, req, res, lock);
        return;
      case FakeRoute::Picture: {
        // kPicturePath + key + style + "." + a type; the watermarked style gives other bytes.
        const size_t start = std::strlen(kPicturePath);
        const std::string key = path.substr(start, path.find('~', start) - start);
        const bool watermarked = path.find(kWatermarkStyle, start) != std::string::npos;
        FakePicture picture;
        if (!FindPicture(key, picture)) {
          NotFound(lock, res);
          return;
        }
        auto body = std::make_shared<const std::string>(
            FakePictureBytes(watermarked ? key + kWatermarkStyle : key, picture.type, picture.size));
        SendMedia(req, res, lock, route, key, mirror, body->size(), PictureContentType(picture),
                  [body](size_t offset, char* out, size_t n) { std::memcpy(out, body->data() + offset, n); });
        return;
      }
      case FakeRoute::Cover: {
        // kCoverPath + uri + "~" + style: any picture of an answer, a JPEG made from its uri.
        const size_t start = std::strlen(kCoverPath);
        const std::string key = path.substr(start, path.find('~', start) - start);
        SendWhole(req, res, lock, route, key, "image/jpeg",
                  FakePictureBytes(key, FakePictureType::Jpeg, 3000));
        return;
      }
      case FakeRoute::Music: {
        const size_t start = std::strlen(kMusicPath);
        const std::string id = path.substr(start, path.find('.', start) - start);
        size_t a = 0, i = 0;
        if (!FindWork(id, a, i)) {
          NotFound(lock, res);
          return;
        }
        SendWhole(req, res, lock, route, id, "audio/mpeg", FakeMusicBytes(id));
        return;
      }
    }
  }
};

FakeDouyinService::FakeDouyinService() : impl_(std::make_unique<Impl>()) {
  // A client that hangs up mid-answer, and a connection closed on purpose, must not end the
  // test process when the server writes to it.
  ::signal(SIGPIPE, SIG_IGN);
  Impl& s = *impl_;
  for (size_t m = 0; m <= kCdnHosts; ++m) {
    auto server = std::make_unique<httplib::SSLServer>(s.certificate.certificate, s.certificate.key);
    if (!server->is_valid()) throw std::runtime_error("fake service: TLS setup failed");
    // Downloads run in parallel and idle keep-alive connections hold a thread each.
    const size_t threads = m == 0 ? 64 : 32;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_keep_alive_timeout(1);
    // Head and body go out in separate writes: without this, each answer waits for the
    // client's delayed acknowledgement (40 ms), which no real service makes a client wait.
    server->set_tcp_nodelay(true);
    const int mirror = static_cast<int>(m);
    server->Get(".*", [&s, mirror](const httplib::Request& req, httplib::Response& res) {
      s.Handle(req, res, mirror);
    });
    // The server library listens with a queue of 5, fixed when it was built: a collection's
    // start (the listing and up to 16 downloads at once) would overflow it, and the kernel
    // drops the extra connection requests, which clients only resend a second later. A
    // second listen() on the listening socket raises its queue to the system's maximum.
    auto listening = std::make_shared<socket_t>(-1);
    server->set_socket_options([listening](socket_t fd) {
      httplib::default_socket_options(fd);
      *listening = fd;
    });
    const int port = server->bind_to_any_port(m == 0 ? "127.0.0.1" : kCdnAddresses[m - 1]);
    if (port <= 0 || ::listen(*listening, SOMAXCONN) != 0) {
      throw std::runtime_error("fake service: cannot bind");
    }
    s.ports.push_back(port);
    s.servers.push_back(std::move(server));
  }
  s.port = s.ports[0];
  for (auto& server : s.servers) {
    httplib::SSLServer* listening = server.get();
    s.threads.emplace_back([listening] { listening->listen_after_bind(); });
  }
  for (auto& server : s.servers) {
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FakeDouyinService::~FakeDouyinService() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  for (auto& server : impl_->servers) server->stop();
  for (std::thread& thread : impl_->threads) {
    if (thread.joinable()) thread.join();
  }
}

int FakeDouyinService::Port() const { return impl_->port; }

ServiceEndpoints FakeDouyinService::Endpoints() const {
  ServiceEndpoints e;
  e.shortLinkHost = "localhost:" + std::to_string(impl_->port);
  e.shareHost = "127.0.0.1:" + std::to_string(impl_->port);
  e.webHost = e.shareHost;
  e.mobileHost = e.shareHost;
  return e;
}

const std::string& FakeDouyinService::CertificatePem() const { return impl_->certificate.pem; }

void FakeDouyinService::AddAuthor(const FakeAuthor& author) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto& authors = impl_->authors;
  auto it = std::find_if(authors.begin(), authors.end(),
                         [&](const FakeAuthor& a) { return a.secUid == author.secUid; });
  if (it != authors.end()) *it = author;
  else authors.push_back(author);
  for (const FakeWork& w : author.works) impl_->shortCodes[ShortCode(w.awemeId)] = {w.awemeId, ""};
}

void FakeDouyinService::PublishWorks(const std::string& secUid, const std::vector<FakeWork>& works) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (FakeAuthor& a : impl_->authors) {
    if (a.secUid != secUid) continue;
    a.works.insert(a.works.begin(), works.begin(), works.end());
  }
  for (const FakeWork& w : works) impl_->shortCodes[ShortCode(w.awemeId)] = {w.awemeId, ""};
}

void FakeDouyinService::AddMix(const FakeMix& mix) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto& mixes = impl_->mixes;
  auto it = std::find_if(mixes.begin(), mixes.end(), [&](const FakeMix& m) { return m.mixId == mix.mixId; });
  if (it != mixes.end()) *it = mix;
  else mixes.push_back(mix);
  for (size_t k = 0; k < mix.episodes.size(); ++k) {
    size_t a = 0, i = 0;
    if (!impl_->FindWork(mix.episodes[k], a, i)) continue;
    FakeWork& w = impl_->authors[a].works[i];
    w.mixId = mix.mixId;
    w.mixName = mix.name;
    w.episode = static_cast<int>(k + 1);
    w.episodes = static_cast<int>(mix.episodes.size());
  }
}

void FakeDouyinService::AddEpisodes(const std::string& mixId, const std::vector<std::string>& awemeIds) {
  FakeMix mix;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const FakeMix* known = impl_->FindMix(mixId);
    if (known == nullptr) return;
    mix = *known;
  }
  mix.episodes.insert(mix.episodes.end(), awemeIds.begin(), awemeIds.end());
  AddMix(mix);
}

void FakeDouyinService::AddLikes(const std::string& secUid, const std::vector<std::string>& awemeIds) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto& liked = impl_->likes[secUid];
  for (auto id = awemeIds.rbegin(); id != awemeIds.rend(); ++id) {
    liked.insert(liked.begin(), {*id, impl_->addClock += 1000});
  }
}

void FakeDouyinService::AddOwnLikes(const std::vector<std::string>& awemeIds) {
  AddLikes(kOwnSecUid, awemeIds);
}

void FakeDouyinService::AddOwnFavourites(const std::vector<std::string>& awemeIds) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto& favourites = impl_->ownFavourites;
  for (auto id = awemeIds.rbegin(); id != awemeIds.rend(); ++id) {
    favourites.insert(favourites.begin(), {*id, impl_->addClock += 1000});
  }
}

std::string FakeDouyinService::MixPage(const std::string& mixId) const {
  return impl_->Origin() + "/collection/" + mixId;
}

std::string FakeDouyinService::LikesPage(const std::string& secUid) const {
  return impl_->Origin() + "/user/" + secUid + "?showTab=like";
}

std::string FakeDouyinService::OwnLikesPage() const { return impl_->Origin() + "/user/self?showTab=like"; }

std::string FakeDouyinService::OwnFavouritesPage() const {
  return impl_->Origin() + "/user/self?showTab=favorite_collection";
}

std::string FakeDouyinService::MixShortLink(const std::string& mixId) {
  return ShortLinkTo(impl_->Origin() + "/share/mix/detail/" + mixId + "/?schema_type=24&object_id=" +
                     mixId + "&utm_source=copy&utm_medium=android");
}

std::string FakeDouyinService::ShortLink(const std::string& awemeId) const {
  return "https://localhost:" + std::to_string(impl_->port) + "/" + ShortCode(awemeId) + "/";
}

std::string FakeDouyinService::ShortLinkTo(const std::string& address) {
  const std::string code = ShortCode(address);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->shortCodes[code] = {address, address};
  return "https://localhost:" + std::to_string(impl_->port) + "/" + code + "/";
}

std::string FakeDouyinService::DesktopLink(const std::string& awemeId) const {
  return impl_->Origin() + "/video/" + awemeId;
}

std::string FakeDouyinService::PlayUrl(const std::string& awemeId) const {
  return impl_->Origin() + "/aweme/v1/play/?video_id=v0200fg10000" + awemeId + "&ratio=720p&line=0";
}

std::vector<std::string> FakeDouyinService::PlayUrls(const std::string& awemeId) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  FakeWork work;
  work.awemeId = awemeId;
  return impl_->Play(work);
}

std::vector<std::string> FakeDouyinService::PictureUrls(const std::string& awemeId, size_t k) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  FakeWork work;
  work.awemeId = awemeId;
  return impl_->Picture(work, k);
}

std::vector<std::string> FakeDouyinService::MovingPictureUrls(const std::string& awemeId,
                                                              size_t k) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  FakeWork work;
  work.awemeId = awemeId;
  return impl_->MovingPicture(work, k);
}

std::string FakeDouyinService::WebOrigin() const { return impl_->Origin() + "/"; }

std::vector<std::string> FakeDouyinService::MirrorHosts() const {
  std::vector<std::string> hosts;
  for (size_t m = 0; m <= kCdnHosts; ++m) hosts.push_back(impl_->MirrorHost(m));
  return hosts;
}

void FakeDouyinService::Fail(const FakeFaultRule& rule) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->faults.push_back(rule);
}

void FakeDouyinService::ClearFaults() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->faults.clear();
}

void FakeDouyinService::SetListingLimit(const FakeListingLimit& limit) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->listingLimit = limit;
}

void FakeDouyinService::SetWebRules(const FakeWebRules& rules) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->webRules = rules;
  impl_->captchaSolved = false;
}

bool FakeDouyinService::CaptchaSolved() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->captchaSolved;
}

std::string FakeDouyinService::WorkPage(const std::string& awemeId) const {
  return impl_->Origin() + "/video/" + awemeId;
}

std::string FakeDouyinService::AuthorPage(const std::string& secUid) const {
  return impl_->Origin() + "/user/" + secUid;
}

void FakeDouyinService::SetCdnRules(const FakeCdnRules& rules) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->cdnRules = rules;
}

void FakeDouyinService::SetListingDelay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->listingDelay = delay;
}

size_t FakeDouyinService::VideoBytesSent() const { return impl_->videoBytesSent; }

std::vector<std::string> FakeDouyinService::RungUrls(const std::string& awemeId, size_t k) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const FakeAuthor& author : impl_->authors) {
    for (const FakeWork& w : author.works) {
      if (w.awemeId == awemeId && k < w.ladder.size()) return impl_->Rung(w, k);
    }
  }
  return {};
}

void FakeDouyinService::SetVideoRate(size_t bytesPerSecond) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->videoRate = bytesPerSecond;
}

void FakeDouyinService::SetVideoLengthAnnounced(bool announced) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->videoLengthAnnounced = announced;
}

std::vector<FakeRequest> FakeDouyinService::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

int FakeDouyinService::CountRequests(FakeRoute route) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return static_cast<int>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                        [&](const FakeRequest& r) { return r.route == route; }));
}

ImagePost ImagePostOf(const FakeDouyinService& service, const FakeWork& work) {
  const auto texts = [](const std::vector<std::string>& urls) {
    return std::vector<Text>(urls.begin(), urls.end());
  };
  ImagePost post;
  for (size_t k = 0; k < work.pictures.size(); ++k) {
    const bool live = work.pictures[k].movingSize > 0;
    post.pictures.push_back({texts(service.PictureUrls(work.awemeId, k)), live,
                             live ? texts(service.MovingPictureUrls(work.awemeId, k))
                                  : std::vector<Text>()});
  }
  return post;
}
