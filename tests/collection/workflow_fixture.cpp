/*
 * Implements the fixture's helpers, which read back what a workflow run left on the in-memory
 * desktop, in the database and in the fake service's request log. Both waits poll every 5 ms for
 * up to 120 s and fail the test through ASSERT_LT at the deadline. WaitForSummary keeps
 * summariesSeen between calls, so each Collect in one run waits for a summary newer than the last
 * one it saw.
 */
#include "tests/collection/workflow_fixture.h"

#include "app/saving/file_names.h"


namespace {

// Matches only "&key=", so a key right after '?' yields empty; e.g. "/l?a=1&locate_item_id=42&b=2"
// gives "42", and a last parameter runs to the end because find then returns npos.
std::string QueryValueOf(const std::string& target, const std::string& key) {
  size_t at = target.find("&" + key + "=");
  if (at == std::string::npos) return "";
  size_t start = at + key.size() + 2;
  return target.substr(start, target.find('&', start) - start);
}

}  // namespace

// Successes are listed minus failed: (17, 0) says 17 collected, 17 downloaded, 0 failed. The
// listing-stop text follows that sentence, and the hint about the row's "假" is added only when
// failed is above zero.
std::string SummaryText(int listed, int failed, const std::string& listingStop) {
  std::string text = "当前作者已采集完毕，累计采集作品" + std::to_string(listed) + "，其中成功下载" +
                     std::to_string(listed - failed) + "个，下载失败" + std::to_string(failed) + "个。" +
                     listingStop;
  if (failed > 0) {
    text += "有" + std::to_string(failed) +
            "个作品没有下载完整，鼠标停在该行的“假”上可以看到原因。";
  }
  return text;
}

void WorkflowFixture::WaitForCollectionEnd() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    bool noticesShown;
    {
      // Both counters are read together under the notice mutex, so the comparison sees one
      // consistent pair.
      std::lock_guard lock(workflow->noticeMutex);
      noticesShown = workflow->noticesShown == workflow->noticesAsked;
    }
    if (desktop->CollectEnabled() && noticesShown) return;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the collection hangs";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void WorkflowFixture::WaitForSummary() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    int summaries = 0;
    for (const std::string& text : NoticeTexts()) {
      // rfind at position 0 is a prefix test: only notices that start with the summary wording
      // count.
      if (text.rfind("当前作者已采集完毕", 0) == 0) ++summaries;
    }
    if (summaries > summariesSeen && desktop->CollectEnabled()) {
      summariesSeen = summaries;
      return;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no summary: the collection hangs";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::shared_ptr<const CollectionReport> WorkflowFixture::LastCollection() const {
  std::shared_ptr<const CollectionReport> last = workflow->reports.Last();
  if (!last) throw std::logic_error("no collection yet");
  return last;
}

std::vector<std::string> WorkflowFixture::NoticeTexts() const {
  std::vector<std::string> texts;
  for (const auto& notice : desktop->Notices()) texts.push_back(LocalToUtf8(notice.text));
  return texts;
}

std::string WorkflowFixture::Record(const std::string& nickname, int key) const {
  return LocalToUtf8(ReadProfileValue(CollectionDatabase::PathIn(state->programDirectory),
                                      Utf8ToLocal(nickname), std::to_string(key)));
}

std::filesystem::path WorkflowFixture::VideoPath(const std::string& nickname, int row) const {
  // Named by the tool's own rules; tests/saving/file_names_test.cpp holds them to account.
  const std::shared_ptr<const CollectionReport> last = workflow->reports.Last();
  // Without any report, the author folder is named with an empty secUid.
  const Text secUid = last ? last->lookedUpWork.authorSecUid : Text();
  return SaveFolder() / LocalToUtf8(AuthorFolderName(Utf8ToLocal(nickname), secUid)) /
         LocalToUtf8(WorkFileName(desktop->CellText(row, 0), desktop->CellText(row, 1), ".mp4",
                                  desktop->CellText(row, 2)));
}

std::vector<std::string> WorkflowFixture::LocatedIds() const {
  std::vector<std::string> ids;
  for (const FakeRequest& r : service.Requests()) {
    if (r.route == FakeRoute::Listing) ids.push_back(QueryValueOf(r.target, "locate_item_id"));
  }
  return ids;
}

std::vector<std::string> WorkflowFixture::LocatedCursors() const {
  std::vector<std::string> cursors;
  for (const FakeRequest& r : service.Requests()) {
    if (r.route == FakeRoute::Listing) cursors.push_back(QueryValueOf(r.target, "locate_item_cursor"));
  }
  return cursors;
}

int WorkflowFixture::VideoRequestsFor(const std::string& awemeId) const {
  int count = 0;
  for (const FakeRequest& r : service.Requests()) {
    // A prefix match, so a target with a query after ".mp4" still counts.
    if (r.route == FakeRoute::Video && r.target.rfind("/tos/cn/" + awemeId + ".mp4", 0) == 0) ++count;
  }
  return count;
}
