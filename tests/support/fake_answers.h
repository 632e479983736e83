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

// origin: "https://127.0.0.1:<port>"
std::string DetailAnswer(const FakeAuthor& author, const FakeWork& work, const std::string& origin);
std::string DetailAnswerWithoutWork();
std::string ListingAnswer(const FakeAuthor& author, const std::vector<const FakeWork*>& page,
                          bool hasMore, const std::string& origin);
std::string ListingAnswerWithoutWorks();
std::string ShortLinkBody(const std::string& sharePageUrl);
std::string ErrorPage(int status);
