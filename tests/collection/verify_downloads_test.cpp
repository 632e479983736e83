// The verify pass: every row's file checked, empty and missing files fetched again, the
// rows and the summary telling the truth, the button back before the summary.

#include "app/collection/collection.h"

#include <algorithm>

#include "app/collection/driver.h"
#include "app/collection/press.h"
#include "app/messages/workflow_texts.h"
#include "app/saving/file_names.h"
#include "app/service/service_client.h"
#include "tests/collection/workflow_fixture.h"

namespace {

class VerifyDownloadsTest : public WorkflowFixture {
 protected:
  VerifyDownloadsTest()
      : author(MakeFakeAuthor(3, "作者", 6, 50000)),
        collection(std::make_shared<Collection>(
            workflow, std::make_shared<ServiceClient>(ServiceSession{service.Endpoints()}), false)) {
    service.AddAuthor(author);
    std::filesystem::create_directories(SaveFolder() / "作者");
    for (const char* caption : {"编号", "标题", "ID", "下载", "无水印地址"}) {
      desktop->AppendColumn(Utf8ToLocal(caption), 60);
    }
  }

  // A row as the listing leaves it: number, title, id and play URL of work i, its file and
  // its plan; for an image post, its pictures too.
  int AddRow(int i, const std::string& title, bool post = false) {
    const std::string number = std::to_string(desktop->RowCount() + 1);
    Work work;
    work.id = author.works[i].awemeId;
    work.title = Utf8ToLocal(title);
    work.playUrl = service.PlayUrl(work.id);
    const std::vector<std::string> play =
        post ? service.PlayUrls(work.id) : std::vector<std::string>{work.playUrl};
    const WorkPlan plan = PlanWork(AuthorFolder(state->saveFolder.Get(), Utf8ToLocal("作者")), number,
                                   work.title, "", std::vector<Text>(play.begin(), play.end()),
                                   post ? ImagePostOf(service, author.works[i]) : ImagePost());
    return static_cast<int>(collection->AddRow(number, work, plan));
  }

  // A row of image post i as the listing leaves it.
  int AddPostRow(int i, const std::string& title) { return AddRow(i, title, true); }
  std::filesystem::path Saved(const std::string& name) const { return SaveFolder() / "作者" / name; }
  std::string PictureName(const std::string& stem, int i, size_t k) const {
    return stem + "_" + std::to_string(k + 1) + "." +
           FakePictureExtension(author.works[i].pictures[k].type);
  }

  // The verify pass, and the end of the press as the driver ends it.
  void Verify() {
    collection->VerifyDownloads();
    workflow->reports.Add(std::make_shared<const CollectionReport>(collection->Report()));
    GiveButtonBackWithSummary(workflow, collection->Summary());
    WaitForSummary();
  }

  FakeAuthor author;
  std::shared_ptr<Collection> collection;
};

TEST_F(VerifyDownloadsTest, RowsEndTrueOnlyForNonEmptyFiles) {
  const std::string titles[] = {"已在", "空的", "缺失", "一直失败", "空且失败", "a/../../逃出"};
  for (int i = 0; i < 6; ++i) AddRow(i, titles[i]);
  WriteFileBytes(VideoPath("作者", 0), "already here");
  desktop->SetCell(0, 3, DownloadedMark());
  WriteFileBytes(VideoPath("作者", 1), "");
  WriteFileBytes(VideoPath("作者", 4), "");
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, author.works[3].awemeId, -1, 404});
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, author.works[4].awemeId, -1});

  Verify();

  // The last title is saved as "a／..／..／逃出".
  const char* marks[] = {"真", "真", "真", "假", "假", "真"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(Cell(r, 3), marks[r]) << "row " << r;
  EXPECT_EQ(LastCollection()->failed, 2);
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 0)), "already here");
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 1)), FakeVideoBytes(author.works[1].awemeId, 50000));
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 2)), FakeVideoBytes(author.works[2].awemeId, 50000));
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 3)), "") << "an error page is no video";
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", 4)), "") << "a cut video is not kept";
  EXPECT_EQ(ReadFileBytes(SaveFolder() / "作者" / "6、a／..／..／逃出.mp4"),
            FakeVideoBytes(author.works[5].awemeId, 50000));
  // Six videos and the database; beside the one whose transfers were always cut, what they
  // received, kept for the next collection to continue.
  const std::vector<std::string> files = scratch.Files();
  EXPECT_EQ(files.size(), 6u + 1u + 1u);
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) {
              return f.find("/.trawlix-partial-") != std::string::npos;
            }),
            1);

  const std::vector<std::string> expected = {
      "当前作者数据已采集完毕，正在进行作品下载",
      "编号2下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。",
      "编号3正在下载，该弹窗仅用于进度提醒，无视即可。",
      "编号4正在下载，该弹窗仅用于进度提醒，无视即可。",
      "编号5下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。",
      "编号6正在下载，该弹窗仅用于进度提醒，无视即可。",
      "当前作者已采集完毕，累计采集作品6，其中成功下载4个，下载失败2个。"
      "有2个作品没有下载完整，鼠标停在该行的“假”上可以看到原因。"};
  EXPECT_EQ(NoticeTexts(), expected);
  // A "假" row tells why its address gave no video; the others tell nothing.
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(3)), "地址1：HTTP 404");
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(4)), "地址1：传输中断");
  for (int r : {0, 1, 2, 5}) EXPECT_EQ(desktop->RowTooltip(r), "") << "row " << r;
  const auto notices = desktop->Notices();
  for (size_t i = 0; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i].x, 960);
    EXPECT_EQ(notices[i].y, 540);
    EXPECT_EQ(notices[i].autoHide, i != 0 && i != notices.size() - 1) << i;
  }
}

TEST_F(VerifyDownloadsTest, PostRowIsWholeOnlyWithEveryPartAndCountsOnce) {
  MakeFakeImagePost(author.works[0], 3, 1, 4000);  // pictures 1, 2 (live), 3
  MakeFakeImagePost(author.works[1], 2, 0, 4000);  // pictures 1 (live), 2
  service.AddAuthor(author);
  const FakeWork& first = author.works[0];
  const FakeWork& second = author.works[1];
  AddPostRow(0, "图文一");
  AddPostRow(1, "图文二");
  // Row 1 has its video and first picture; a moving part left empty by a failed download.
  WriteFileBytes(Saved("1、图文一.mp4"), FakeVideoBytes(first.awemeId, 50000));
  WriteFileBytes(Saved(PictureName("1、图文一", 0, 0)), FakePictureBytesOf(first, 0));
  WriteFileBytes(Saved("1、图文一_2.mp4"), "");
  // Row 2: no address gives its live photo's still, so its moving part waits for it.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, FakePictureKey(second.awemeId, 0), -1, 404});

  Verify();

  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(desktop->RowTooltip(0), "");
  EXPECT_EQ(ReadFileBytes(Saved(PictureName("1、图文一", 0, 1))), FakePictureBytesOf(first, 1));
  EXPECT_EQ(ReadFileBytes(Saved("1、图文一_2.mp4")), FakeMovingPictureBytesOf(first, 1));
  EXPECT_EQ(ReadFileBytes(Saved(PictureName("1、图文一", 0, 2))), FakePictureBytesOf(first, 2));
  EXPECT_EQ(VideoRequestsFor(first.awemeId), 0) << "what was there is not asked for";

  EXPECT_EQ(Cell(1, 3), "假");
  EXPECT_EQ(LastCollection()->failed, 1) << "a work counts once, however many of its parts failed";
  const std::string tooltip = LocalToUtf8(desktop->RowTooltip(1));
  EXPECT_EQ(tooltip.rfind("图片1：\n  地址1：HTTP 404\n  地址2：HTTP 404", 0), 0u) << tooltip;
  EXPECT_NE(tooltip.find("\n图片1（实况）：\n  图片没有保存，未下载"), std::string::npos) << tooltip;
  EXPECT_EQ(tooltip.find("视频"), std::string::npos) << "its video arrived";
  EXPECT_EQ(VideoRequestsFor(FakeMovingPictureKey(second.awemeId, 0)), 0);
  EXPECT_FALSE(std::filesystem::exists(Saved("2、图文二_1.mp4")));
  EXPECT_EQ(ReadFileBytes(Saved(PictureName("2、图文二", 1, 1))), FakePictureBytesOf(second, 1));
  EXPECT_EQ(ReadFileBytes(Saved("2、图文二.mp4")), FakeVideoBytes(second.awemeId, 50000));

  EXPECT_EQ(NoticeTexts(), (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载",
                                                    "编号1下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。",
                                                    "编号2正在下载，该弹窗仅用于进度提醒，无视即可。",
                                                    SummaryText(2, 1)}));
}

TEST_F(VerifyDownloadsTest, ButtonComesBackBeforeTheSummary) {
  AddRow(0, "一");
  ASSERT_TRUE(workflow->pressGate.TryTake(*desktop, PressStage::Collecting));
  Verify();
  const std::vector<Text> calls = desktop->Calls();
  const auto back = std::find(calls.begin(), calls.end(),
                              Utf8ToLocal("SetPressButtons:采集:1:更新全部作者:1")) - calls.begin();
  const auto summary = std::find_if(calls.begin(), calls.end(), [](const Text& c) {
                         return LocalToUtf8(c).find("PopUpNotice:当前作者已采集完毕") == 0;
                       }) - calls.begin();
  ASSERT_LT(summary, static_cast<long>(calls.size()));
  EXPECT_LT(back, summary);
}

TEST_F(VerifyDownloadsTest, RunningDownloadIsWaitedForNotRepeated) {
  const int row = AddRow(0, "慢");
  const std::string& id = author.works[0].awemeId;
  service.Fail({FakeRoute::Video, FakeFault::Stall, id, 1});
  collection->StartDownload(row);
  Verify();
  // The worker's stalled transfer ended as an empty file; the pass fetched it once more.
  EXPECT_EQ(VideoRequestsFor(id), 2);
  EXPECT_EQ(Cell(row, 3), "真");
  EXPECT_EQ(LastCollection()->failed, 0);
  EXPECT_EQ(ReadFileBytes(VideoPath("作者", row)), FakeVideoBytes(id, 50000));
}

TEST_F(VerifyDownloadsTest, EmptyListVisitsNoRow) {
  Verify();
  EXPECT_EQ(NoticeTexts(), (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载",
                                                    SummaryText(0, 0)}));
  EXPECT_EQ(LastCollection()->failed, 0);
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_TRUE(desktop->CollectEnabled());
}

}  // namespace
