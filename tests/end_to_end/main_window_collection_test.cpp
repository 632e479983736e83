// A first collection as a user sees it: paste a link into the real window, click "采集",
// watch the rows, the files, the balloon and the button.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>

#include "app/collector_state.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/link_intake.h"
#include "fields/local_utf8.h"
#include "app/workflow.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

TEST(MainWindowCollectionTest, FirstCollectionShownInTheWindow) {
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(7, "旅行的小王", 20, 40000);
  service.AddAuthor(author);
  ScratchFolder scratch;
  const auto saveFolder = scratch.Path() / "videos";
  std::filesystem::create_directories(saveFolder);

  auto state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
  state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
  MainWindow window;
  auto desktop = std::make_shared<QtDesktop>(window);
  WorkflowTimings timings;
  timings.pauseAfterNewWorkMilliseconds = 5;
  DownloadSettings download;
  download.stallTimeoutSeconds = 2;
  download.trustedCertificatePem = service.CertificatePem();
  const WorkflowPtr workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
  window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  window.LinkEdit()->setText(Q(" " + service.ShortLink(author.works[0].awemeId)));
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  EXPECT_EQ(window.LinkEdit()->text(), Q(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(window.CollectButton()->text(), Q("采集中"));
  EXPECT_FALSE(window.CollectButton()->isEnabled());

  const QString summary = Q("当前作者已采集完毕，累计采集作品20，其中成功下载20个，下载失败0个。");
  NoticeBalloon* balloon = window.Balloon();
  ASSERT_TRUE(QTest::qWaitFor([&] { return balloon->Text() == summary; }, 60000))
      << balloon->Text().toStdString();
  EXPECT_EQ(window.CollectButton()->text(), Q("采集"));
  EXPECT_TRUE(window.CollectButton()->isEnabled());
  EXPECT_TRUE(balloon->isVisible());

  QAbstractItemModel* model = window.WorkList()->model();
  ASSERT_EQ(model->rowCount(), 20);
  ASSERT_EQ(model->columnCount(), 5);
  const char* captions[] = {"编号", "标题", "ID", "下载", "无水印地址"};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), Q(captions[c]));
  }
  for (int r = 0; r < 20; ++r) {
    const FakeWork& w = author.works[r];
    auto cell = [&](int c) { return model->data(model->index(r, c), Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(0), QString::number(r + 1));
    EXPECT_EQ(cell(1), Q(FakeTitleAsShown(w.desc)));
    EXPECT_EQ(cell(2), Q(w.awemeId));
    EXPECT_EQ(cell(3), Q("真"));
    EXPECT_EQ(cell(4), Q(service.PlayUrl(w.awemeId)));
    const auto file = saveFolder / author.nickname /
                      (std::to_string(r + 1) + "、" + FakeTitleAsShown(w.desc) + ".mp4");
    EXPECT_EQ(std::filesystem::file_size(file), w.videoSize) << file;
  }
  EXPECT_EQ(window.WorkList()->header()->sectionSize(4), 350);
}

}  // namespace
