// Today's service, one way at a time: a whole collection of a 20-work author against the
// fake behaving as the real service does in one of its modes. Each mode says how the
// collection ends (its last notice) and how many works it lists; every mode holds the same
// promises: the button comes back; each listed work is recorded once, with its first video
// address, and has its whole video under its number; nothing half-written is left; a
// collection that ends at the lookup records and saves nothing; every video request comes
// as a browser from the web pages would, and no request carries a cookie none was set for.
//
// With a cookie in the database: the pages only a logged-in cookie gets are listed, and
// the cookie goes with every request to the service's hosts and with none to the videos'.

#include <algorithm>
#include <map>
#include <set>

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "app/store/user_cookie.h"
#include "app/service/fetch_page_text.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "tests/http/recording_server.h"
#include "tests/support/fake_service_modes.h"
#include "tests/collection/workflow_fixture.h"

// Test names and failures name a mode by its name.
void PrintTo(const FakeServiceModeInfo& info, std::ostream* out) { *out << info.name; }

namespace {

namespace fs = std::filesystem;

constexpr int kWorks = 20;
// Pages of eight located at the last work of the page before start at works 0 and 7, so
// the first refused page comes after 15 works.
constexpr int kListedBeforeRefusal = 15;

// How a collection in a mode ends: the works it lists and its last notice (GBK); whether it
// ends at the lookup, before any listing.
struct ModeEnding {
  int listed = kWorks;
  Text notice;
  bool atLookup = false;
};

ModeEnding EndingOf(FakeServiceMode mode) {
  const Text whole = SummaryNotice(kWorks, 0);
  switch (mode) {
    case FakeServiceMode::Polite:
    case FakeServiceMode::FirstMirrorForbidden:
    case FakeServiceMode::CdnWantsBrowser:
    case FakeServiceMode::AddressesExpire:
    case FakeServiceMode::RangesIgnored:
      return {kWorks, whole};
    case FakeServiceMode::EmptyBody:
    // Without a browser session only the page could sign: the lookup's request is the
    // first one without the page's token, which gets the empty answer.
    case FakeServiceMode::PageOnly:
    case FakeServiceMode::PageWantsLogin:
    case FakeServiceMode::PageCaptcha:
    case FakeServiceMode::PageCursorStuck:
      return {0, LookupRefusedNotice(ServiceRefusal::EmptyBody, 200, false), true};
    case FakeServiceMode::ArgusBlocked:
      return {0, LookupRefusedNotice(ServiceRefusal::SecurityGate, 403, false), true};
    case FakeServiceMode::ConnectionClosed:
      return {0, LookupRefusedNotice(ServiceRefusal::ConnectionClosed, 0, false), true};
    case FakeServiceMode::WorkNotFound:
    case FakeServiceMode::WorkUnavailable:
      return {0, WorkNotFoundNotice(), true};
    case FakeServiceMode::WorkPrivate:
      return {0, WorkPrivateNotice(), true};
    case FakeServiceMode::ListingRefused:
      return {0, SummaryNoticeWithReason(0, 0, ListingRefusedNotice(0, ServiceRefusal::StatusCode, 200, false))};
    case FakeServiceMode::BareStatusAfterPages:
    case FakeServiceMode::CookieOnlyPages:
      return {kListedBeforeRefusal,
              SummaryNoticeWithReason(kListedBeforeRefusal, 0,
                                      ListingRefusedNotice(kListedBeforeRefusal, ServiceRefusal::NothingInside,
                                                           200, false))};
  }
  return {};
}

class ServiceModesTest : public WorkflowFixture {
 protected:
  ServiceModesTest() : author(MakeFakeAuthor(61, "今天的作者", kWorks, 3000)) { service.AddAuthor(author); }

  // The author's records as the database holds them: key -> value (UTF-8).
  std::map<std::string, std::string> Records() const {
    std::map<std::string, std::string> records;
    ForEachProfileEntry(CollectionDatabase::PathIn(state->programDirectory),
                        [&](std::string_view section, std::string_view key, std::string_view value) {
                          if (LocalToUtf8(Text(section)) == author.nickname) {
                            records[std::string(key)] = LocalToUtf8(Text(value));
                          }
                        });
    return records;
  }

  // The promises of every mode, for the rows of the author's first `listed` works, listed
  // by one collection or more, or for a collection that ended at the lookup. With a cookie
  // set, it went with every request to the service's hosts.
  void ExpectArchiveOf(int listed, bool atLookup = false, bool withCookie = false) {
    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
    EXPECT_TRUE(desktop->Messages().empty());
    ASSERT_EQ(desktop->RowCount(), listed);

    // Each listed work once, recorded with the first of its addresses, its row "真" and its
    // whole video under its number.
    const std::map<std::string, std::string> records = Records();
    EXPECT_EQ(records.size(), static_cast<size_t>(listed)) << "a work recorded twice, or one left out";
    std::set<std::string> files;
    for (int r = 0; r < listed; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const FakeWork& w = author.works[r];
      EXPECT_EQ(Cell(r, 0), std::to_string(r + 1));
      EXPECT_EQ(Cell(r, 2), w.awemeId);
      EXPECT_EQ(Cell(r, 3), "真");
      // The play address as the page gave it (stamped where addresses expire).
      EXPECT_EQ(Cell(r, 4).rfind(service.PlayUrl(w.awemeId), 0), 0u) << Cell(r, 4);
      EXPECT_EQ(Record(author.nickname, r + 1), w.awemeId + " " + Cell(r, 4));
      EXPECT_EQ(desktop->RowTooltip(r), "");
      const fs::path video = VideoPath(author.nickname, r);
      EXPECT_TRUE(ReadFileBytes(video) == FakeVideoBytes(w.awemeId, w.videoSize)) << "not the whole video";
      files.insert(fs::relative(video, scratch.Path()).string());
    }
    // Nothing else: no temporary file, no part of a video, and no author folder at all
    // when no work was listed.
    for (const std::string& file : scratch.Files()) {
      if (file == "program/数据库文件.ini") continue;
      if (IsWorksTable(file)) {
        EXPECT_EQ(fs::path(file).parent_path(), fs::path("videos") / author.nickname);
        continue;
      }
      EXPECT_EQ(files.count(file), 1u) << "left behind: " << file;
    }
    if (atLookup) {
      EXPECT_EQ(desktop->ColumnCount(), 0) << "no listing without an author";
      EXPECT_FALSE(fs::exists(SaveFolder() / author.nickname));
      EXPECT_EQ(state->Database().SectionNames(), std::vector<Text>{Text(kGlobalSection)});
    }

    // Every video request comes from the web pages, as a browser, and carries no cookie,
    // not even to the play address on the web host. The cookie is compared, never printed.
    const std::vector<FakeRequest> requests = service.Requests();
    for (size_t i = requestsBefore; i < requests.size(); ++i) {
      const FakeRequest& r = requests[i];
      if (r.route == FakeRoute::Video) {
        EXPECT_EQ(r.referer, service.WebOrigin()) << r.target;
        EXPECT_EQ(r.userAgent, kBrowserUserAgent) << r.target;
        EXPECT_TRUE(r.cookie.empty()) << "a cookie on " << r.target;
      } else {
        EXPECT_TRUE(r.cookie == (withCookie ? kFakeSessionCookie : ""))
            << (withCookie ? "no cookie on " : "a cookie on ") << r.target;
      }
    }
  }

  FakeAuthor author;
  size_t requestsBefore = 0;  // requests of earlier collections, which ExpectArchiveOf leaves out
};

class EachServiceMode : public ServiceModesTest,
                        public ::testing::WithParamInterface<FakeServiceModeInfo> {};

TEST_P(EachServiceMode, EndsSayingWhyAndLosesNothing) {
  const FakeServiceMode mode = GetParam().mode;
  ApplyFakeServiceMode(service, mode);
  const ModeEnding ending = EndingOf(mode);
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));
  if (HasFatalFailure()) return;

  ASSERT_FALSE(NoticeTexts().empty());
  EXPECT_EQ(NoticeTexts().back(), LocalToUtf8(ending.notice));
  ExpectArchiveOf(ending.listed, ending.atLookup);

  if (mode == FakeServiceMode::FirstMirrorForbidden) {
    // Every first address was refused; each video came from another.
    for (int r = 0; r < kWorks; ++r) {
      const std::optional<DownloadOutcome> outcome = LastCollection()->DownloadOf(r).lastOutcomes.back();
      ASSERT_TRUE(outcome.has_value());
      EXPECT_GE(outcome->mirror, 1) << "row " << r;
      EXPECT_EQ(outcome->attempts[0].failure, DownloadFailure::HttpStatus);
      EXPECT_EQ(outcome->attempts[0].status, 403);
    }
  }
  if (ending.listed < kWorks && ending.listed > 0) {
    // The refused page was asked again before the listing stopped, and only it.
    const std::vector<std::string> located = LocatedIds();
    ASSERT_EQ(located.size(), 2u + 1u + static_cast<size_t>(timings.emptyPageRetries));
    EXPECT_EQ(located.back(), author.works[kListedBeforeRefusal - 1].awemeId);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EachServiceMode, ::testing::ValuesIn(FakeServiceModes()),
                         [](const ::testing::TestParamInfo<FakeServiceModeInfo>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The cookie as a user pastes it into the database.
void PutCookie(const Text& database, const Text& value) {
  ASSERT_TRUE(WriteProfileValue(database, kGlobalSection, kCookieKey, value));
}

TEST_F(ServiceModesTest, LoggedInCookieListsEveryPageAndGoesOnlyToTheServiceHosts) {
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  PutCookie(state->Database().Path(), kFakeSessionCookie);
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));

  EXPECT_EQ(NoticeTexts().back(), SummaryText(kWorks, 0));
  ExpectArchiveOf(kWorks, false, true);
  // The short link, the lookup and every page.
  std::map<FakeRoute, int> asked;
  for (const FakeRequest& r : service.Requests()) ++asked[r.route];
  EXPECT_EQ(asked[FakeRoute::ShortLink], 1);
  EXPECT_EQ(asked[FakeRoute::Detail], 1);
  EXPECT_EQ(asked[FakeRoute::Listing], 4);
}

TEST_F(ServiceModesTest, ListingCutShortGoesOnFromItsLastWorkOnceTheCookieIsSet) {
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(NoticeTexts().back(), LocalToUtf8(EndingOf(FakeServiceMode::CookieOnlyPages).notice));
  ExpectArchiveOf(kListedBeforeRefusal);

  // As the notice says: the cookie pasted into the database (read at the next collection,
  // without a restart), then the last row's work address ("复制作品地址") collected.
  PutCookie(state->Database().Path(), kFakeSessionCookie);
  requestsBefore = service.Requests().size();
  const Text lastWork = desktop->CellText(desktop->RowCount() - 1, 2);
  CollectUntilTheEnd(LocalToUtf8(workflow->endpoints.WorkAddress(lastWork)));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(kWorks - kListedBeforeRefusal, 0));
  ExpectArchiveOf(kWorks, false, true);
}

TEST_F(ServiceModesTest, CookieThatCannotBeSentIsSaidAndLeftOut) {
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  // Longer than any browser sends: no cookie.
  PutCookie(state->Database().Path(), Text(kFakeSessionCookie) + "; x=" + Text(kMaxCookieBytes, 'a'));
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));

  const std::vector<std::string> notices = NoticeTexts();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front(), LocalToUtf8(CookieRefusedNotice()));
  // Collected as without a cookie, and the advice is to set one.
  EXPECT_EQ(notices.back(), LocalToUtf8(EndingOf(FakeServiceMode::CookieOnlyPages).notice));
  ExpectArchiveOf(kListedBeforeRefusal);
}

TEST_F(ServiceModesTest, LookupWithoutAServiceOrWithAForgedOneSaysSo) {
  // Nothing listens at the service's address.
  ServiceEndpoints closed;
  closed.shortLinkHost = "localhost:" + std::to_string(ClosedPort());
  closed.shareHost = closed.webHost = closed.mobileHost = "127.0.0.1:" + std::to_string(ClosedPort());
  for (const std::string& link : {"https://" + closed.shortLinkHost + "/iRNBho6u/",
                                  "https://" + closed.webHost + "/video/" + author.works[0].awemeId}) {
    SCOPED_TRACE(link);
    workflow = MakeWorkflow(state, desktop, closed, timings, download);
    CollectUntilTheEnd(link);
    EXPECT_EQ(NoticeTexts().back(), LocalToUtf8(ServiceUnreachableNotice()));
    ExpectArchiveOf(0, true);
  }

  // With a cookie set, a server whose certificate the system does not trust hears nothing:
  // the fake's own is not handed in.
  PutCookie(state->Database().Path(), kFakeSessionCookie);
  download.trustedCertificatePem.clear();
  NewRun();
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(NoticeTexts().back(), LocalToUtf8(CertificateUntrustedNotice()));
  EXPECT_TRUE(service.Requests().empty()) << "a request went to an unverified server";
  ExpectArchiveOf(0, true);
}

// A video whose every address fails is "假", and its row says what each address answered.
TEST_F(ServiceModesTest, VideoThatNoAddressGivesSaysWhyOnItsRow) {
  FakeCdnRules rules;
  rules.forbiddenMirrors = {0, 1, 2, 3};
  service.SetCdnRules(rules);
  CollectUntilTheEnd(service.ShortLink(author.works[0].awemeId));

  EXPECT_EQ(NoticeTexts().back(), SummaryText(kWorks, kWorks));
  for (int r = 0; r < kWorks; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(Cell(r, 3), "假");
    std::string why;
    for (size_t k = 1; k <= service.PlayUrls(author.works[r].awemeId).size(); ++k) {
      why += (k > 1 ? "\n" : "") + std::string("地址") + std::to_string(k) + "：HTTP 403";
    }
    EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(r)), why);
    // The record keeps the work; its empty file is what a failed download leaves.
    EXPECT_EQ(Record(author.nickname, r + 1), author.works[r].awemeId + " " + Cell(r, 4));
    EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, r)), "");
  }
}

}  // namespace
