#pragma once
// The texts of the fake service's answers, shaped like the real service's: long objects per
// work, titles with emoji and \u escapes, URLs with escaped slashes and \u0026.

#include <string>
#include <vector>

#include "tests/support/fake_douyin_service.h"

// A JSON string literal of UTF-8 text. With escapeNonAscii every character beyond ASCII is
// written as \uXXXX (surrogate pairs beyond the BMP), as some answers of the service do.
std::string JsonQuote(const std::string& utf8, bool escapeNonAscii = false);
// A URL as the service writes it inside JSON: "\/" for "/" and "\u0026" for "&".
std::string JsonUrl(const std::string& url);

// The addresses an answer made now holds, each list's first address first.
class FakeAddresses {
 public:
  virtual ~FakeAddresses() = default;
  // play_addr.url_list of a work.
  virtual std::vector<std::string> Play(const FakeWork& work) const = 0;
  // Of picture k of an image post: images[k].url_list, images[k].download_url_list (the
  // pictures with the service's watermark) and, for a live photo,
  // images[k].video.play_addr.url_list.
  virtual std::vector<std::string> Picture(const FakeWork& work, size_t k) const = 0;
  virtual std::vector<std::string> WatermarkedPicture(const FakeWork& work, size_t k) const = 0;
  virtual std::vector<std::string> MovingPicture(const FakeWork& work, size_t k) const = 0;
  // video.bit_rate[k].play_addr.url_list of a work with a ladder of its own.
  virtual std::vector<std::string> Rung(const FakeWork& work, size_t k) const = 0;
};

// origin: "https://127.0.0.1:<port>"
std::string DetailAnswer(const FakeAuthor& author, const FakeWork& work, const std::string& origin,
                         const FakeAddresses& addresses);
std::string DetailAnswerWithoutWork();
// A detail answer without aweme_detail whose filter_detail names why (e.g. "core_dep",
// "status_self_see").
std::string DetailAnswerFiltered(const std::string& awemeId, const std::string& filterReason);
// status_code 2053: the work is unavailable.
std::string DetailAnswerUnavailable();
std::string ListingAnswer(const FakeAuthor& author, const std::vector<const FakeWork*>& page,
                          bool hasMore, const std::string& origin,
                          const FakeAddresses& addresses);
std::string ListingAnswerWithoutWorks();

// A work of a list answer, with its own author (a list of likes holds many authors' works).
struct FakeListed {
  const FakeAuthor* author;
  const FakeWork* work;
};
// A page of a 合集, of likes or of favourites: cursorMembers are the answer's cursor members
// as JSON ("\"cursor\":20", or "\"max_cursor\":...,\"min_cursor\":...").
std::string WorksListAnswer(const std::vector<FakeListed>& page, bool hasMore,
                            const std::string& cursorMembers, const std::string& origin,
                            const FakeAddresses& addresses);
// What a 合集 is (mix/detail), and the answer about one that does not exist.
std::string MixDetailAnswer(const FakeAuthor& author, const FakeMix& mix, const std::string& origin);
std::string MixDetailAnswerWithoutMix();
// What a user is (user/profile/other): the author with the count of likes and whether the
// 喜欢 tab is shown; and the answer about a user that does not exist.
std::string ProfileAnswer(const FakeAuthor& author, int likes, const std::string& origin);
std::string ProfileAnswerWithoutUser();
// A listing refused outright: status_code 5 with "aweme_list": null.
std::string ListingAnswerRefused();
std::string ShortLinkBody(const std::string& sharePageUrl);
std::string ErrorPage(int status);
// openresty's 403 page, as the CDN sends it.
std::string ForbiddenPage();
