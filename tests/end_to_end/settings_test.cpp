// The settings dialog of the real window: options set there are written as keys of the
// database file, and the next collection keeps what they promise on disk.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/settings.h"
#include "app/collection/workflow.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/settings_dialog.h"
#include "app/platform/worker_threads.h"
#include "app/saving/file_names.h"
#include "app/store/collection_database.h"
#include "app/store/auto_update.h"
#include "app/store/collection_options.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/desktop/window_captions.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Each caption and expected text in this file is written as UTF-8 and passes through here before
// it is compared with a widget's QString.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// 2026-01-10 00:00:00 Beijing time.
constexpr int64_t kFirstDay = 1767974400;
// Seconds in a day, in the same seconds clock as kFirstDay, so kFirstDay + 2 * kDay + 3600 is one
// in the morning, two days after the first day.
constexpr int64_t kDay = 86400;

// Builds the real window wired to a workflow against the fake service, with the database file and
// the save folder inside the scratch folder.
class SettingsTest : public ::testing::Test {
 protected:
  // The save folder is created before anything uses it, and it is set both in memory and in the
  // database file.
  SettingsTest() {
    fs::create_directories(saveFolder);
    state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
    state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
    state->Database().WriteSaveFolder(state->saveFolder.Get());
    desktop = std::make_shared<QtDesktop>(window);
    WorkflowTimings timings;
    timings.pauseAfterNewWorkMilliseconds = 5;
    DownloadSettings download;
    download.stallTimeoutSeconds = 2;
    download.trustedCertificatePem = service.CertificatePem();
    // The workflow is a local, but the collect handler copies the pointer, so it lives as long as
    // the window's handler does.
    const WorkflowPtr workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
    // As the program wires it.
    window.SetSettingsHandler([this] {
      // The settings are read from the state on each click, not once here, so a dialog opened
      // after a save or a hand edit shows what the file holds now; whether the dialog closes
      // depends on what WriteSettings returns.
      ShowSettingsDialog(&window, ReadSettings(*state),
                         [this](const SettingsValues& values) { return WriteSettings(*state, values); });
    });
    window.ShowAtPlace();
  }

  // Polls with a zero wait inside qWaitFor so the Qt event loop keeps running while the workers
  // finish, for up to a minute.
  ~SettingsTest() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return WaitForDetachedWorkers(std::chrono::milliseconds(0)); }, 60000))
        << "workers still run";
  }

  // Opens the dialog through its caption and finds it by object name; returns nullptr when none
  // was found, so callers assert on the result before using it.
  SettingsDialog* OpenDialog() {
    EXPECT_TRUE(ClickCaption(window, Q("设置")));
    auto* dialog = window.findChild<SettingsDialog*>(QStringLiteral("SettingsDialog"));
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  template <typename Widget>
  Widget* Control(QWidget* dialog, const char* name) {
    return dialog->findChild<Widget*>(QString::fromLatin1(name));
  }

  // Reads a key of the global section and converts it to UTF-8; a key that was never written reads
  // as "", as the check before the first save expects.
  std::string Key(std::string_view key) const {
    return LocalToUtf8(ReadProfileValue(state->Database().Path(), kGlobalSection, key));
  }

  // Members are built in this order: scratch must come before saveFolder, which is computed from
  // scratch.Path(), and window before desktop, which the constructor builds over it.
  FakeDouyinService service;
  ScratchFolder scratch;
  const fs::path saveFolder = scratch.Path() / "videos";
  std::shared_ptr<CollectorState> state;
  MainWindow window;
  std::shared_ptr<QtDesktop> desktop;
};

TEST_F(SettingsTest, OptionsSetInTheDialogAreKeptOnDisk) {
  // One work after the range, three inside, two before it.
  FakeAuthor author = MakeFakeAuthor(41, "设置里的作者", 6, 3000);
  // With the range 2026-01-10 to 2026-01-12: work 0 is five days past the first day, so after the
  // range; work 1 (01-12 at 01:00), work 2 (01-11) and work 3 (ten seconds past midnight on 01-10)
  // fall inside; work 4 (ten seconds before the first day) and work 5 fall before it.
  const int64_t times[] = {kFirstDay + 5 * kDay, kFirstDay + 2 * kDay + 3600, kFirstDay + kDay,
                           kFirstDay + 10, kFirstDay - 10, kFirstDay - 5 * kDay};
  for (int i = 0; i < 6; ++i) author.works[i].createTime = times[i];
  service.AddAuthor(author);

  SettingsDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isModal()) << "the window stays usable";
  // What a first start shows: no range, best quality, no cover or music, the works tables.
  EXPECT_FALSE(Control<QCheckBox>(dialog, "FirstDayCheck")->isChecked());
  EXPECT_FALSE(Control<QDateEdit>(dialog, "FirstDayEdit")->isEnabled());
  EXPECT_EQ(Control<QComboBox>(dialog, "QualityBox")->currentText(), Q("最佳"));
  EXPECT_FALSE(Control<QCheckBox>(dialog, "SaveCoverCheck")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(dialog, "WorksTableCheck")->isChecked());
  EXPECT_EQ(Control<QSpinBox>(dialog, "AutoUpdateSpin")->value(), 0);
  EXPECT_EQ(Control<QSpinBox>(dialog, "AutoUpdateSpin")->text(), Q("关闭"));
  // A second click while the dialog is open must not make a second one.
  ASSERT_TRUE(ClickCaption(window, Q("设置")));
  EXPECT_EQ(window.findChildren<SettingsDialog*>().size(), 1) << "one dialog at a time";

  // An end before the start is refused in the dialog, and nothing is written.
  Control<QCheckBox>(dialog, "FirstDayCheck")->setChecked(true);
  Control<QDateEdit>(dialog, "FirstDayEdit")->setDate(QDate(2026, 1, 10));
  Control<QCheckBox>(dialog, "LastDayCheck")->setChecked(true);
  Control<QDateEdit>(dialog, "LastDayEdit")->setDate(QDate(2026, 1, 9));
  // End 01-09 before start 01-10: the save is refused in the dialog, which stays open with its
  // problem text.
  QTest::mouseClick(Control<QPushButton>(dialog, "SettingsSaveButton"), Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Control<QLabel>(dialog, "SettingsProblem")->text(), Q("截止日期早于起始日期，请改正后再保存。"));
  EXPECT_EQ(Key(kFirstDayKey), "");

  Control<QDateEdit>(dialog, "LastDayEdit")->setDate(QDate(2026, 1, 12));
  Control<QComboBox>(dialog, "QualityBox")->setCurrentText(Q("1080"));
  Control<QCheckBox>(dialog, "SaveCoverCheck")->setChecked(true);
  Control<QCheckBox>(dialog, "SaveMusicCheck")->setChecked(true);
  Control<QSpinBox>(dialog, "AutoUpdateSpin")->setValue(6);
  QTest::mouseClick(Control<QPushButton>(dialog, "SettingsSaveButton"), Qt::LeftButton);
  // Once saved, the dialog is no longer among the window's children.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChildren<SettingsDialog*>().isEmpty(); }, 5000))
      << "the dialog closes once saved";
  EXPECT_EQ(Key(kFirstDayKey), "2026-01-10");
  EXPECT_EQ(Key(kLastDayKey), "2026-01-12");
  EXPECT_EQ(Key(kVideoQualityKey), "1080");
  EXPECT_EQ(Key(kSaveCoverKey), "1");
  EXPECT_EQ(Key(kSaveMusicKey), "1");
  EXPECT_EQ(Key(kWorksTableKey), "1");
  EXPECT_EQ(Key(kAutoUpdateKey), "6");

  // The next collection keeps them.
  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
  // Works 1 to 3 are collected; works 0, 4 and 5 are counted as outside the date range.
  const QString summary = Q("当前作者已采集完毕，累计采集作品3，其中成功下载3个，下载失败0个。"
                            "日期范围之外的作品3个，没有采集。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == summary; }, 60000))
      << window.Balloon()->Text().toStdString();
  const fs::path folder = saveFolder / author.nickname;
  // The collected works are works[1..3], and each is numbered by its place among the collected
  // ones, which here equals i.
  for (int i = 1; i <= 3; ++i) {
    const FakeWork& w = author.works[i];
    const std::string stem = std::to_string(i) + "、" + FakeTitleAsSaved(w.desc);
    SCOPED_TRACE(stem);
    EXPECT_EQ(fs::file_size(folder / (stem + ".mp4")), w.videoSize);
    EXPECT_EQ(ReadFileBytes(folder / (stem + "_封面.jpeg")), FakeCoverBytes(w.awemeId));
    EXPECT_EQ(ReadFileBytes(folder / (stem + "_音乐.mp3")), FakeMusicBytes(w.awemeId));
  }
  const std::string table = ReadFileBytes(folder / "作品信息.csv");
  // The table starts with the UTF-8 byte order mark, then the quoted header of its first column.
  EXPECT_EQ(table.rfind("\xEF\xBB\xBF\"编号\"", 0), 0u);
  // One header line and one line per collected work, so no work outside the range was written to
  // the table.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << "a header and three works";
  EXPECT_TRUE(fs::exists(folder / "作品信息.jsonl"));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  // A video, a cover and a music file for each of the three works, plus the CSV and JSONL tables:
  // 11 entries, with nothing else left behind.
  EXPECT_EQ(files, 3u * 3u + 2u) << "three works of three files and the two tables";

  // Opened again, the dialog shows what the file holds.
  SettingsDialog* again = OpenDialog();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Values().firstDay, "2026-01-10");
  EXPECT_EQ(again->Values().lastDay, "2026-01-12");
  EXPECT_EQ(Control<QComboBox>(again, "QualityBox")->currentText(), Q("1080"));
  EXPECT_TRUE(again->Values().saveCover);
  EXPECT_EQ(again->Values().autoUpdateHours, 6);
  QTest::mouseClick(Control<QPushButton>(again, "SettingsCancelButton"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChildren<SettingsDialog*>().isEmpty(); }, 5000));

  // An interval edited by hand into no number of hours shows as what the schedule uses: off.
  ASSERT_TRUE(WriteProfileValue(state->Database().Path(), kGlobalSection, kAutoUpdateKey, "6h"));
  SettingsDialog* edited = OpenDialog();
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->Values().autoUpdateHours, 0);
  QTest::mouseClick(Control<QPushButton>(edited, "SettingsCancelButton"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChildren<SettingsDialog*>().isEmpty(); }, 5000));
}

// A save that cannot be written says which file and why, keeps the dialog open, and leaves
// every key as it was.
TEST_F(SettingsTest, ASaveThatCannotBeWrittenSaysWhatFailed) {
  const fs::path database = scratch.Path() / "数据库文件.ini";
  const std::string before = ReadFileBytes(database);
  SettingsDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  // The real file is moved aside so its bytes can be compared later, and a folder of the same name
  // makes the write fail.
  fs::rename(database, scratch.Path() / "kept.ini");
  fs::create_directory(database);  // a folder in the file's place
  Control<QCheckBox>(dialog, "SaveCoverCheck")->setChecked(true);
  QTest::mouseClick(Control<QPushButton>(dialog, "SettingsSaveButton"), Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Control<QLabel>(dialog, "SettingsProblem")->text(),
            Q("设置没有保存：无法写入数据库文件“" + database.string() + "”（其他原因），各项设置保持原样。"));
  fs::remove(database);
  // The restored file must still hold exactly the bytes it held before the dialog was opened.
  fs::rename(scratch.Path() / "kept.ini", database);
  EXPECT_EQ(ReadFileBytes(database), before);
  QTest::mouseClick(Control<QPushButton>(dialog, "SettingsCancelButton"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChildren<SettingsDialog*>().isEmpty(); }, 5000));
}

}  // namespace
