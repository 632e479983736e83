// The verify pass: every row's file checked, empty and missing files fetched again, the
// rows and the summary telling the truth, the button back before the summary.

#include "app/workflow/downloads.h"

#include <algorithm>

#include "app/workflow/file_names.h"
#include "app/workflow/workflow_texts.h"
#include "tests/workflow/workflow_fixture.h"

namespace {

class VerifyDownloadsTest : public WorkflowFixture {
 protected:
  VerifyDownloadsTest() : author(MakeFakeAuthor(3, "作者", 6, 50000)) {
    service.AddAuthor(author);
    state->nickname.Set(Utf8ToLocal("作者"));
    std::filesystem::create_directories(SaveFolder() / "作者");
    // Column order fixes the indices used below: 0 number, 1 title, 2 ID, 3 download mark, 4 play
    // address.
    for (const char* caption : {"编号", "标题", "ID", "下载", "无水印地址"}) {
      desktop->AppendColumn(Utf8ToLocal(caption), 60);
    }
  }

  // A row as the listing leaves it: number, title, id and play URL of work i, and its file.
  int AddRow(int i, const std::string& title) {
    const int row = desktop->AppendRow();
    // The number shown is row + 1, so row 0 is "1" and its file name starts with "1、".
    desktop->SetCell(row, 0, std::to_string(row + 1));
    desktop->SetCell(row, 1, Utf8ToLocal(title));
    desktop->SetCell(row, 2, author.works[i].awemeId);
    desktop->SetCell(row, 4, service.PlayUrl(author.works[i].awemeId));
    // Each row gets a single mirror, its play URL, so tooltips below name only "地址1".
    workflow->rowDownloads.SetMirrors(row, {service.PlayUrl(author.works[i].awemeId)});
    desktop->SetRowFile(row, VideoFilePath(state->saveFolder.Get(), state->nickname.Get(),
                                           desktop->CellText(row, 0), desktop->CellText(row, 1)));
    // Updating lastRow and listedCount makes the state look as if the listing had reached this
    // row.
    state->lastRow = row;
    state->listedCount = row + 1;
    return row;
  }

  // Runs the pass and then waits until its summary notice has appeared.
  void Verify() {
    VerifyDownloads(workflow);
    WaitForSummary();
  }

  FakeAuthor author;
};

TEST_F(VerifyDownloadsTest, RowsEndTrueOnlyForNonEmptyFiles) {
  // Titles mark each case: file present, empty file, missing file, always failing, empty and
  // failing, and a title with path separators.
  const std::string titles[] = {"已在", "空的", "缺失", "一直失败", "空且失败", "a/../../逃出"};
  for (int i = 0; i < 6; ++i) AddRow(i, titles[i]);
  WriteFileBytes(VideoPath("作者", 0), "already here");
  // Row 0 has both a non-empty file and a downloaded mark, so the pass must leave it untouched.
  desktop->SetCell(0, 3, DownloadedMark());
  WriteFileBytes(VideoPath("作者", 1), "");
  WriteFileBytes(VideoPath("作者", 4), "");
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, author.works[3].awemeId, -1, 404});
  // Works 3 and 4 keep failing for the whole pass, one with status 404 and one cut mid-body.
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, author.works[4].awemeId, -1});

  Verify();

  // The last title is saved as "a／..／..／逃出".
  const char* marks[] = {"真", "真", "真", "假", "假", "真"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(Cell(r, 3), marks[r]) << "row " << r;
  // failedCount equals the number of rows left "假".
  EXPECT_EQ(state->failedCount, 2);
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 0)), "already here");
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 1)), FakeVideoBytes(author.works[1].awemeId, 50000));
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 2)), FakeVideoBytes(author.works[2].awemeId, 50000));
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 3)), "") << "an error page is no video";
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 4)), "") << "a cut video is not kept";
  // The slashes in the title are replaced by fullwidth ones, so the file stays inside the author
  // folder.
  EXPECT_EQ(ReadFileBytes(SaveFolder() / "作者" / "6、a／..／..／逃出.mp4"),
            FakeVideoBytes(author.works[5].awemeId, 50000));
  // Seven files: six videos, the two failed ones kept empty, plus the database.
  EXPECT_EQ(scratch.Files().size(), 6u + 1u) << "six videos and the database, nothing else";

  // Row 0 gets no notice; rows with an empty file (numbers 2 and 5) get a retry notice, missing
  // ones a downloading notice; then the summary counts 6, 4 and 2.
  const std::vector<std::string> expected = {
      "当前作者数据已采集完毕，正在进行作品下载",
      "编号2下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。",
      "编号3正在下载，该弹窗仅用于进度提醒，无视即可。",
      "编号4正在下载，该弹窗仅用于进度提醒，无视即可。",
      "编号5下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。",
      "编号6正在下载，该弹窗仅用于进度提醒，无视即可。",
      "当前作者已采集完毕，累计采集作品6，其中成功下载4个，下载失败2个。"
      "有2个视频的所有地址都下载失败，鼠标停在该行的“假”上可以看到每个地址的原因。"};
  EXPECT_EQ(NoticeTexts(), expected);
  // A "假" row tells why its address gave no video; the others tell nothing.
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(3)), "地址1：HTTP 404");
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(4)), "地址1：传输中断");
  for (int r : {0, 1, 2, 5}) EXPECT_EQ(desktop->RowTooltip(r), "") << "row " << r;
  const auto notices = desktop->Notices();
  for (size_t i = 0; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i].x, 960);
    EXPECT_EQ(notices[i].y, 540);
    // Every notice is centred at 960×540; only the opening notice and the summary stay up, the
    // ones between hide themselves.
    EXPECT_EQ(notices[i].autoHide, i != 0 && i != notices.size() - 1) << i;
  }
}

TEST_F(VerifyDownloadsTest, ButtonComesBackBeforeTheSummary) {
  AddRow(0, "一");
  desktop->SetCollectCaption(Text(kCollectingCaption));
  desktop->SetCollectEnabled(false);
  Verify();
  const std::vector<Text> calls = desktop->Calls();
  auto at = [&](const Text& call) {
    // Gives the index of the first matching call, or calls.size() when it never happened.
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  const auto caption = at("SetCollectCaption:" + Text(kCollectCaption));
  const auto enabled = at("SetCollectEnabled:1");
  const auto summary = std::find_if(calls.begin(), calls.end(), [](const Text& c) {
                         return LocalToUtf8(c).find("PopUpNotice:当前作者已采集完毕") == 0;
                       }) - calls.begin();
  // Guards against a missing summary, whose index would equal the size and make the order checks
  // meaningless.
  ASSERT_LT(summary, static_cast<long>(calls.size()));
  EXPECT_LT(caption, enabled);
  EXPECT_LT(enabled, summary);
}

TEST_F(VerifyDownloadsTest, RunningDownloadIsWaitedForNotRepeated) {
  const int row = AddRow(0, "慢");
  const std::string& id = author.works[0].awemeId;
  service.Fail({FakeRoute::Video, FakeFault::Stall, id, 1});
  // A worker has already started this row's download and is stalled when the pass begins.
  StartDownloadWorker(workflow, Utf8ToLocal(VideoPath("作者", row).string()), row);
  Verify();
  // The worker's stalled transfer ended as an empty file; the pass fetched it once more.
  EXPECT_EQ(VideoRequestsFor(id), 2);
  EXPECT_EQ(Cell(row, 3), "真");
  EXPECT_EQ(state->failedCount, 0);
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", row)), FakeVideoBytes(id, 50000));
}

TEST_F(VerifyDownloadsTest, EmptyListVisitsNoRow) {
  Verify();
  // With no rows, only the opening notice and a zero summary appear, and the collect button ends
  // enabled.
  EXPECT_EQ(NoticeTexts(), (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载",
                                                    SummaryText(0, 0)}));
  EXPECT_EQ(state->failedCount, 0);
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_TRUE(desktop->CollectEnabled());
}

}  // namespace
