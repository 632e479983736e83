// A first collection as a user sees it: paste a link into the real window, click "采集",
// watch the rows, the files, the balloon and the button.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <QImage>
#include <filesystem>

#include "app/collection/collector_state.h"
#include "app/desktop/download_progress_delegate.h"
#include "app/desktop/work_list_model.h"
#include "app/desktop/download_progress.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/store/profile_file.h"
#include "app/collection/driver.h"
#include "app/messages/refusal_texts.h"
#include "app/platform/worker_threads.h"
#include "fields/local_utf8.h"
#include "app/collection/workflow.h"
#include "tests/desktop/window_captions.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The real window wired to the fake service, collecting into a folder of its own.
class MainWindowCollectionTest : public ::testing::Test {
 protected:
  void Start(const FakeAuthor& author, int stallTimeoutSeconds) {
    service.AddAuthor(author);
    std::filesystem::create_directories(saveFolder);
    auto state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
    state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
    desktop = std::make_shared<QtDesktop>(window);
    WorkflowTimings timings;
    timings.pauseAfterNewWorkMilliseconds = 5;
    DownloadSettings download;
    download.stallTimeoutSeconds = stallTimeoutSeconds;
    download.trustedCertificatePem = service.CertificatePem();
    const WorkflowPtr workflow =
        MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
    window.ShowAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The workers end before the window, the service and the folder they use go, however the
  // test ends; the window thread keeps serving their calls meanwhile.
  ~MainWindowCollectionTest() override {
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WaitForDetachedWorkers(std::chrono::milliseconds(0)); }, 60000))
        << "workers still run";
  }

  FakeDouyinService service;
  ScratchFolder scratch;
  const std::filesystem::path saveFolder = scratch.Path() / "videos";
  MainWindow window;
  std::shared_ptr<QtDesktop> desktop;
};

TEST_F(MainWindowCollectionTest, FirstCollectionShownInTheWindow) {
  const FakeAuthor author = MakeFakeAuthor(7, "旅行的小王", 20, 40000);
  ASSERT_NO_FATAL_FAILURE(Start(author, 2));

  window.LinkEdit()->setText(Q(" " + service.ShortLink(author.works[0].awemeId)));
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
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
                      (std::to_string(r + 1) + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
    EXPECT_EQ(std::filesystem::file_size(file), w.videoSize) << file;
  }
  EXPECT_EQ(window.WorkList()->header()->sectionSize(4), 350);
}

TEST_F(MainWindowCollectionTest, RefusalIsSaidInTheBalloonAndEveryFailedVideoOnItsRow) {
  // The lookup refused by the security gate: the balloon says so, the button comes back,
  // nothing is listed.
  const FakeAuthor author = MakeFakeAuthor(8, "被拦截的作者", 3, 2000);
  ApplyFakeServiceMode(service, FakeServiceMode::ArgusBlocked);
  ASSERT_NO_FATAL_FAILURE(Start(author, 2));
  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
  const QString refused =
      Q(LocalToUtf8(LookupRefusedNotice(ServiceRefusal::SecurityGate, 403, false)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == refused; }, 30000))
      << window.Balloon()->Text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.CollectButton()->isEnabled(); }, 5000));
  EXPECT_EQ(window.CollectButton()->text(), Q("采集"));
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);

  // The gate opens, but no address gives a video: each row is "假" and tells why.
  service.ClearFaults();
  FakeCdnRules rules;
  rules.forbiddenMirrors = {0, 1, 2, 3};
  service.SetCdnRules(rules);
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.Balloon()->Text().startsWith(Q("当前作者已采集完毕，累计采集作品3，其中成功下载0个")); },
      60000))
      << window.Balloon()->Text().toStdString();
  QAbstractItemModel* model = window.WorkList()->model();
  ASSERT_EQ(model->rowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(model->data(model->index(r, 3), Qt::DisplayRole).toString(), Q("假"));
    const QString tooltip = model->data(model->index(r, 1), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tooltip.startsWith(Q("地址1：HTTP 403\n地址2：HTTP 403"))) << tooltip.toStdString();
  }
}

// Counts the times a widget becomes enabled.
class EnabledCount : public QObject {
 public:
  int enabled = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled()) {
      ++enabled;
    }
    return false;
  }
};

TEST_F(MainWindowCollectionTest, SeveralAuthorsPastedAtOnce) {
  // Three authors: one by its short link, one by its desktop link, one whose lookup the
  // service refuses (an empty answer), inside a share text, among words and blank lines.
  const FakeAuthor first = MakeFakeAuthor(21, "山里的阿明", 9, 30000);
  const FakeAuthor second = MakeFakeAuthor(22, "海边的小鱼", 5, 20000);
  const FakeAuthor refused = MakeFakeAuthor(23, "被拒绝的作者", 3, 2000);
  service.AddAuthor(second);
  service.AddAuthor(refused);
  service.Fail({FakeRoute::Detail, FakeFault::EmptyBody, refused.works[0].awemeId, -1});
  ASSERT_NO_FATAL_FAILURE(Start(first, 2));
  const std::string refusedLink = service.ShortLink(refused.works[0].awemeId);
  const std::string pasted =
      "今天要采集的作者：\n\n" + service.ShortLink(first.works[0].awemeId) + "\r\n" +
      "海边的小鱼 主页第一个视频 " + service.DesktopLink(second.works[0].awemeId) + "\n\n" +
      "7.43 复制打开抖音，看看【被拒绝的作者的作品】" + refused.works[0].desc + " " + refusedLink +
      " 复制此链接，打开Dou音搜索，直接观看视频！\n";

  // Pasted as a user pastes it, then "采集".
  QApplication::clipboard()->setText(Q(pasted));
  window.LinkEdit()->setFocus();
  QTest::keyClick(window.LinkEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(window.LinkEdit(), Qt::Key_V, Qt::ControlModifier);
  EnabledCount buttonBack;
  window.CollectButton()->installEventFilter(&buttonBack);
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
  QString withoutSpaces = Q(pasted);
  withoutSpaces.remove(QLatin1Char(' '));
  EXPECT_EQ(window.LinkEdit()->text(), withoutSpaces);

  const QString summary =
      Q("批量采集已完毕：共3个链接，采集了2个作者，累计采集作品14，其中成功下载14个，下载失败0个。\n"
        "「山里的阿明」采集作品9个，下载失败0个。\n"
        "「海边的小鱼」采集作品5个，下载失败0个。\n"
        "第3个链接 " + refusedLink + " 采集失败：抖音服务拒绝了作品查询（返回内容为空）。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == summary; }, 120000))
      << window.Balloon()->Text().toStdString();
  // The button stayed "采集中" through both collections and came back once, at the end.
  EXPECT_EQ(buttonBack.enabled, 1);
  EXPECT_TRUE(window.CollectButton()->isEnabled());
  EXPECT_EQ(window.CollectButton()->text(), Q("采集"));

  // One list under one set of five columns, each row numbered as its record, and each
  // author's numbers counting that author's works from 1.
  QAbstractItemModel* model = window.WorkList()->model();
  ASSERT_EQ(model->rowCount(), 14);
  EXPECT_EQ(window.WorkList()->header()->count(), 5);
  EXPECT_EQ(model->columnCount(), 5);
  const Text database = Utf8ToLocal((scratch.Path() / "数据库文件.ini").string());
  for (int r = 0; r < 14; ++r) {
    const FakeAuthor& author = r < 9 ? first : second;
    const int number = r < 9 ? r + 1 : r - 8;
    const FakeWork& w = author.works[number - 1];
    SCOPED_TRACE(w.awemeId);
    auto cell = [&](int c) { return model->data(model->index(r, c), Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(0), QString::number(number));
    EXPECT_EQ(cell(2), Q(w.awemeId));
    EXPECT_EQ(cell(3), Q("真"));
    EXPECT_EQ(LocalToUtf8(ReadProfileValue(database, Utf8ToLocal(author.nickname),
                                           std::to_string(number))),
              w.awemeId + " " + service.PlayUrl(w.awemeId));
    const auto file = saveFolder / author.nickname /
                      (std::to_string(number) + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
    EXPECT_EQ(ReadFileBytes(file), FakeVideoBytes(w.awemeId, w.videoSize));
  }
  // The refused author has no section: its lookup was refused, so its name was never known
  // and nothing of it was recorded, as a collection of that link alone leaves it. No folder.
  EXPECT_EQ(ListProfileSections(database),
            (std::vector<Text>{Utf8ToLocal(first.nickname), Utf8ToLocal(second.nickname)}));
  EXPECT_FALSE(std::filesystem::exists(saveFolder / refused.nickname));
}

// Pixels of the progress bar's colour in the "下载" cell of row, as the list paints it now.
int BarPixelsInDownloadCell(QTreeView* view, int row) {
  const QImage image = view->viewport()->grab().toImage();
  const QRect cell = view->visualRect(view->model()->index(row, WorkListModel::kDownloadColumn));
  const QRgb bar = DownloadProgressDelegate::BarColor().rgb();
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      if (image.valid(x, y) && image.pixel(x, y) == bar) ++count;
    }
  }
  return count;
}

TEST_F(MainWindowCollectionTest, RowBeingDownloadedShowsItsProgressInTheList) {
  const FakeAuthor author = MakeFakeAuthor(9, "慢速作者", 4, 400000);
  service.SetVideoRate(200000);  // two seconds a video
  ASSERT_NO_FATAL_FAILURE(Start(author, 5));
  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  ASSERT_TRUE(ClickCaption(window, Q("采集")));

  QTreeView* view = window.WorkList();
  QAbstractItemModel* model = view->model();
  DownloadProgressRegistry& progress = *desktop->RowProgress();
  // A row well inside its download: its cell shows a bar, and its text is still the
  // workflow's own (nothing yet).
  int downloading = -1;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (int r = 0; r < model->rowCount(); ++r) {
          const auto p = progress.Find(r);
          if (p && p->Percent() >= 10 && p->Percent() <= 70) {
            downloading = r;
            return true;
          }
        }
        return false;
      },
      20000));
  QApplication::processEvents();
  EXPECT_GT(BarPixelsInDownloadCell(view, downloading), 0) << "row " << downloading;
  EXPECT_TRUE(progress.Find(downloading).has_value()) << "still downloading when grabbed";
  EXPECT_EQ(model->data(model->index(downloading, 3), Qt::DisplayRole).toString(), QString());

  const QString summary = Q("当前作者已采集完毕，累计采集作品4，其中成功下载4个，下载失败0个。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == summary; }, 60000))
      << window.Balloon()->Text().toStdString();
  QApplication::processEvents();
  EXPECT_EQ(progress.Count(), 0);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(BarPixelsInDownloadCell(view, r), 0) << r;
    EXPECT_EQ(model->data(model->index(r, 3), Qt::DisplayRole).toString(), Q("真")) << r;
  }
}

}  // namespace
