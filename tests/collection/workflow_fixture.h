#pragma once
// A workflow on the in-memory desktop, pointed at a fresh fake service, with its own
// program folder and save folder, and short pauses and time-outs so tests take seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/store/collection_database.h"
#include "app/collection/collection.h"
#include "app/collection/collector_state.h"
#include "fields/local_utf8.h"
#include "app/desktop/memory_desktop.h"
#include "app/store/profile_file.h"
#include "app/platform/worker_threads.h"
#include "app/collection/workflow.h"
#include "http/curl_session.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

class WorkflowFixture : public ::testing::Test {
 protected:
  WorkflowFixture() {
    std::filesystem::create_directories(ProgramFolder());
    std::filesystem::create_directories(SaveFolder());
    timings.pauseAfterNewWorkMilliseconds = 2;
    timings.emptyPageRetryPauseMilliseconds = 20;
    download.connectTimeoutMilliseconds = 2000;
    download.stallTimeoutSeconds = 1;
    download.trustedCertificatePem = service.CertificatePem();
    SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(1)});
    NewRun();
  }

  // The workers of the test end before the service, the folders and the state they use go.
  void TearDown() override {
    EXPECT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(60))) << "workers still run";
  }

  std::filesystem::path ProgramFolder() const { return scratch.Path() / "program"; }
  std::filesystem::path SaveFolder() const { return scratch.Path() / "videos"; }

  // A new run of the tool: fresh state and desktop over the same program folder. The save
  // folder is in the database, as the start-up would have read it.
  void NewRun() {
    state = std::make_shared<CollectorState>(Utf8ToLocal(ProgramFolder().string()));
    desktop = std::make_shared<MemoryDesktop>();
    const Text saveFolder = Utf8ToLocal(SaveFolder().string() + "/");
    state->Database().WriteSaveFolder(saveFolder);
    state->Database().FillSeenSet(state->seenSet);
    state->saveFolder.Set(saveFolder);
    workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    summariesSeen = 0;
  }

  // Pastes link, clicks the collect button and waits for the summary notice.
  void Collect(const std::string& link);
  // Waits until the verify pass has shown its summary and given the button back.
  void WaitForSummary();
  // Pastes link, clicks the collect button and waits until the button is back and every
  // notice asked for is shown, however the collection ended (summary, notice, message box).
  void CollectUntilTheEnd(const std::string& link);
  void WaitForCollectionEnd();
  // Clicks "更新全部作者" and waits until the buttons are back and every notice is shown.
  void UpdateAllUntilTheEnd();

  // What became of the collection of the last link collected; throws when there is none.
  std::shared_ptr<const CollectionReport> LastCollection() const;

  std::vector<std::string> NoticeTexts() const;  // UTF-8
  std::string Cell(int row, int column) const { return LocalToUtf8(desktop->CellText(row, column)); }
  std::string Record(const std::string& nickname, int key) const;
  // The file of a row, as the tool names it from the row's cells, in the folder of nickname.
  std::filesystem::path VideoPath(const std::string& nickname, int row) const;
  std::vector<std::string> LocatedIds() const;       // locate_item_id of each listing request
  std::vector<std::string> LocatedCursors() const;   // locate_item_cursor of each
  int VideoRequestsFor(const std::string& awemeId) const;

  FakeDouyinService service;
  ScratchFolder scratch;
  WorkflowTimings timings;
  DownloadSettings download;
  std::shared_ptr<CollectorState> state;
  std::shared_ptr<MemoryDesktop> desktop;
  WorkflowPtr workflow;
  int summariesSeen = 0;
};

// The summary notice of a collection that listed listed works, failed of whose videos
// failed, with why its listing stopped early (UTF-8, empty: it did not), as the tool words it.
std::string SummaryText(int listed, int failed, const std::string& listingStop = "");
