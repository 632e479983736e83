// What the tool says to the service, held fixed: the request line and headers of every
// request of a scripted pair of runs (a batch of five links with a refused page asked again,
// a listing cut short, a failed and a skipped link, image posts and a mirror that fails;
// then, with a cookie, owed works and a post missing a picture) against the recording kept
// in wire_recording.txt. A change of the tool's inside leaves this recording as it is.
//
// The service's own requests (short links, lookups, pages) come one after another, so their
// order is recorded as it is. Downloads run side by side: per work, its requests keep their
// order; the works are recorded in the order of their ids.
//
// TRAWLIX_RECORD_WIRE=<file> writes the recording to that file instead of comparing.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/store/profile_file.h"
#include "app/store/user_cookie.h"
#include "tests/support/fake_service_modes.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

class WireTest : public WorkflowFixture {
 protected:
  WireTest()
      : a(MakeFakeAuthorWithImagePosts(71, "图文甲", 12, 3000, 1500)),
        b(MakeFakeAuthor(72, "乙", 20, 2000)),
        c(MakeFakeAuthor(73, "丙", 5, 2000)) {
    service.AddAuthor(a);
    service.AddAuthor(b);
    service.AddAuthor(c);
  }

  // The host names of this run's ports, which change from run to run, as fixed names.
  std::string Fixed(std::string text) const {
    std::vector<std::pair<std::string, std::string>> names;
    const std::vector<std::string> hosts = service.MirrorHosts();
    for (size_t m = 0; m < hosts.size(); ++m) names.push_back({hosts[m], "<host" + std::to_string(m) + ">"});
    names.push_back({"localhost:" + std::to_string(service.Port()), "<short-link-host>"});
    for (const auto& [from, to] : names) {
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
      }
    }
    return text;
  }

  // The work of a media request: the last nineteen digits of the first run of at least
  // nineteen in its target ("video_id=v0200fg10000<id>", "/tos/cn/<id>.mp4", "<id>_<k>").
  static std::string WorkOf(const std::string& target) {
    size_t start = 0;
    while (start < target.size()) {
      size_t end = start;
      while (end < target.size() && std::isdigit(static_cast<unsigned char>(target[end]))) ++end;
      if (end - start >= 19) return target.substr(end - 19, 19);
      start = end + 1;
    }
    return "?";
  }

  std::string Recording() const {
    std::ostringstream asked;
    std::map<std::string, std::string> media;
    for (const FakeRequest& r : service.Requests()) {
      if (r.route == FakeRoute::Video || r.route == FakeRoute::Picture) {
        media[WorkOf(r.target)] += Fixed(r.head) + "\n";
      } else {
        asked << Fixed(r.head) << "\n";
      }
    }
    std::string text = "== the service's requests, in order\n" + asked.str();
    for (const auto& [work, heads] : media) text += "== downloads of " + work + "\n" + heads;
    return text;
  }

  FakeAuthor a, b, c;
};

TEST_F(WireTest, RequestsOfTwoRunsAreTheRecordedOnes) {
  // First run: five links. A's first video fails on its first mirror once; B's first page is
  // refused once and asked again, its second page refused for good; a work that does not
  // exist; C, then C again.
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, a.works[0].awemeId, 1, 403});
  service.Fail({FakeRoute::Listing, FakeFault::EmptyBody, b.works[0].awemeId, 1});
  service.Fail({FakeRoute::Listing, FakeFault::BareStatus, b.works[7].awemeId, -1});
  CollectUntilTheEnd(service.ShortLink(a.works[0].awemeId) + "\n" + service.DesktopLink(b.works[0].awemeId) +
                     "\n" + service.DesktopLink("7000000000000000001") + "\n" +
                     service.ShortLink(c.works[0].awemeId) + "\n" + service.DesktopLink(c.works[2].awemeId));
  ASSERT_EQ(desktop->RowCount(), 12 + 8 + 5);

  // Second run, with a logged-in cookie: A has two new works, lost the video of its third
  // and a picture of its fifth (an image post); B is taken up where its listing stopped.
  service.ClearFaults();
  const std::vector<FakeWork> published = MakeFakeAuthor(74, "新", 2, 3000).works;
  service.PublishWorks(a.secUid, published);
  const fs::path folder = SaveFolder() / a.nickname;
  ASSERT_TRUE(fs::remove(folder / ("3、" + FakeTitleAsSaved(a.works[2].desc) + ".mp4")));
  ASSERT_FALSE(a.works[4].pictures.empty());
  ASSERT_TRUE(fs::remove(folder / ("5、" + FakeTitleAsSaved(a.works[4].desc) + "_1." +
                                   FakePictureExtension(a.works[4].pictures[0].type))));
  ASSERT_TRUE(WriteProfileValue(state->Database().Path(), kGlobalSection, kCookieKey, kFakeSessionCookie));
  NewRun();
  CollectUntilTheEnd(service.ShortLink(published[0].awemeId) + "\n" +
                     service.DesktopLink(b.works[7].awemeId));
  ASSERT_EQ(desktop->RowCount(), 4 + 12);

  const std::string recording = Recording();
  if (const char* path = std::getenv("TRAWLIX_RECORD_WIRE")) {
    std::ofstream(path, std::ios::binary) << recording;
    GTEST_SKIP() << "recorded to " << path;
  }
  std::ifstream kept(TRAWLIX_WIRE_RECORDING, std::ios::binary);
  ASSERT_TRUE(kept) << "no recording at " << TRAWLIX_WIRE_RECORDING;
  const std::string expected((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  // Line by line, so a difference shows where it is.
  std::istringstream got(recording), want(expected);
  std::string gotLine, wantLine;
  for (int line = 1;; ++line) {
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    const bool moreWant = static_cast<bool>(std::getline(want, wantLine));
    if (!moreGot && !moreWant) break;
    ASSERT_EQ(moreGot ? gotLine : "<end>", moreWant ? wantLine : "<end>") << "line " << line;
  }
}

}  // namespace
