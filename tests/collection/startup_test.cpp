/*
 * Tests of startup and the save folder. RunStartup reads the database file in the program
 * directory, asks the save dialog only when no non-empty folder is stored, writes the chosen
 * folder back and loads recorded ids into seenSet. It also removes partial writes left by
 * processes that are gone. Each test builds a CollectorState over the sandbox directory and a
 * MemoryDesktop that replays scripted dialog answers and counts the calls made to it.
 */
#include "app/collection/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "app/store/collection_database.h"
#include "app/collection/collector_state.h"
#include "app/desktop/memory_desktop.h"
#include "tests/support/sandbox.h"

namespace {

class StartupTest : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    // Made after Sandbox::SetUp so that Dir() already names this test's sandbox directory.
    state_ = std::make_unique<CollectorState>(Dir());
  }
  // The path that PutFile and ReadFile use to reach the database file the code under test works
  // on.
  std::string DatabaseFile() const { return dir_ + "/数据库文件.ini"; }
  std::string Content() const { return ReadFile(DatabaseFile()); }
  // The path the save dialog gives when the preset name is kept in folder `folder`.
  Text Chosen(const std::string& folder) const { return folder + "/" + G("视频采集"); }

  std::unique_ptr<CollectorState> state_;
  MemoryDesktop desktop_;
};

TEST_F(StartupTest, FirstStartAsksForTheFolderAndCreatesTheDatabase) {
  desktop_.AnswerSaveDialog(Chosen(dir_ + "/videos"));
  RunStartup(*state_, desktop_);
  // A first start shows its notice for 5000 ms before the dialog is opened.
  EXPECT_EQ(desktop_.NoticeDisplayTime(), 5000);
  EXPECT_EQ(desktop_.SaveDialogCount(), 1);
  EXPECT_EQ(state_->databasePath.Get(), Dir() + "/" + G("数据库文件.ini"));
  // The dialog answered ".../videos/" followed by the preset name; cutting at the preset leaves
  // the folder with its trailing slash.
  EXPECT_EQ(state_->saveFolder.Get(), Dir() + "/videos/");
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=") + dir_ + "/videos/\r\n");
}

TEST_F(StartupTest, KnownFolderAndRecordsNeedNoDialog) {
  PutFile(DatabaseFile(), G("[全局存放]\r\n位置=/v/\r\n[A]\r\n1=111 http://a\r\n"));
  RunStartup(*state_, desktop_);
  EXPECT_EQ(desktop_.SaveDialogCount(), 0);
  EXPECT_EQ(state_->saveFolder.Get(), "/v/");
  EXPECT_FALSE(state_->seenSet.Add("111"));
  EXPECT_EQ(state_->seenSet.Size(), 1u);
}

TEST_F(StartupTest, EmptyOrMissingFolderAsksAgain) {
  // Three cases: an empty value, a file without the global section, and an empty file. Each case
  // gets its own desktop and state so dialog counts do not carry over.
  for (const std::string& content :
       {G("[全局存放]\r\n位置=\r\n"), std::string("[A]\r\n1=1 u\r\n"), std::string()}) {
    SCOPED_TRACE(content);
    PutFile(DatabaseFile(), content);
    MemoryDesktop desktop;
    desktop.AnswerSaveDialog(Chosen("/w"));
    CollectorState state(Dir());
    RunStartup(state, desktop);
    EXPECT_EQ(desktop.SaveDialogCount(), 1);
    EXPECT_EQ(state.saveFolder.Get(), "/w/");
    EXPECT_EQ(state.Database().ReadSaveFolder(), "/w/");
  }
}

TEST_F(StartupTest, CancelAndOtherNamesStoreWhatTheDialogHolds) {
  // Cancel before any confirmed choice: the preset is cut to the empty folder.
  desktop_.AnswerSaveDialog(std::nullopt);
  // A cancel with nothing chosen before still writes the key, with an empty value.
  RunStartup(*state_, desktop_);
  EXPECT_EQ(state_->saveFolder.Get(), "");
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=\r\n"));

  // A confirmed choice, then a cancel: the same folder is stored again.
  desktop_.AnswerSaveDialog(Chosen("/home/u/videos"));
  ChooseSaveFolder(*state_, desktop_);
  EXPECT_EQ(state_->saveFolder.Get(), "/home/u/videos/");
  desktop_.AnswerSaveDialog(std::nullopt);
  ChooseSaveFolder(*state_, desktop_);
  EXPECT_EQ(state_->saveFolder.Get(), "/home/u/videos/");
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=/home/u/videos/\r\n"));

  // Another name keeps the folder it was chosen in; the preset inside a folder name cuts
  // at its first occurrence.
  desktop_.AnswerSaveDialog(Text("/home/u/other.mp4"));
  // A name other than the preset keeps everything up to and including its last slash.
  ChooseSaveFolder(*state_, desktop_);
  EXPECT_EQ(state_->saveFolder.Get(), "/home/u/");
  EXPECT_EQ(state_->Database().ReadSaveFolder(), "/home/u/");
  // The preset appears twice here; the cut at its first occurrence leaves "/d/".
  desktop_.AnswerSaveDialog("/d/" + G("视频采集") + "/" + G("视频采集"));
  ChooseSaveFolder(*state_, desktop_);
  EXPECT_EQ(state_->saveFolder.Get(), "/d/");
  EXPECT_EQ(state_->Database().ReadSaveFolder(), "/d/");
}

TEST_F(StartupTest, LeftoversOfWritesCutShortAreRemoved) {
  // The child exits at once and is reaped, so its pid stands for a writer that no longer runs.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string base = DatabaseFile() + ".part";
  // Leftovers are named "<database>.part<pid>-<n>", with an optional ".old" suffix.
  const std::string dead = base + std::to_string(gone) + "-0";
  const std::string deadOld = base + std::to_string(gone) + "-1.old";
  // This process is running, so a file carrying its pid must survive.
  const std::string live = base + std::to_string(getpid()) + "-7";
  const std::string other = dir_ + "/other.ini.part" + std::to_string(gone) + "-0";
  for (const auto& name : {dead, deadOld, live, other}) PutFile(name, "x");
  PutFile(DatabaseFile(), G("[全局存放]\r\n位置=/v/\r\n"));
  RunStartup(*state_, desktop_);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_FALSE(std::filesystem::exists(deadOld));
  EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's file stays";
  EXPECT_TRUE(std::filesystem::exists(other)) << "only the database's leftovers go";
  EXPECT_EQ(state_->saveFolder.Get(), "/v/");
}

TEST_F(StartupTest, ConfigButtonCopiesOrOpensTheProgramDirectory) {
  state_->databasePath.Set(state_->Database().Path());
  // The database file does not exist yet, so the folder is opened in the explorer and nothing is
  // copied.
  ShowConfigLocation(*state_, desktop_);
  EXPECT_EQ(desktop_.ExploredFolders(), std::vector<Text>{Dir()});
  EXPECT_FALSE(desktop_.Clipboard().has_value());

  PutFile(DatabaseFile(), "");
  // With the file present, the directory goes to the clipboard and no further folder is opened.
  ShowConfigLocation(*state_, desktop_);
  EXPECT_EQ(desktop_.Clipboard(), std::optional<Text>(Dir()));
  EXPECT_EQ(desktop_.ExploredFolders().size(), 1u);
}

TEST_F(StartupTest, StartupWorkerRunsOnItsOwnThread) {
  desktop_.AnswerSaveDialog(Chosen("/s"));
  StartStartupWorker(*state_, desktop_);
  // Polls at most 500 × 10 ms, that is 5 s, until the worker has stored the folder.
  for (int i = 0; i < 500 && state_->Database().ReadSaveFolder().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(state_->Database().ReadSaveFolder(), "/s/");
  EXPECT_EQ(desktop_.SaveDialogCount(), 1);
}

}  // namespace
