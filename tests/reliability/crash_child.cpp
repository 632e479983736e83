// One run of the tool without a window, for the crash-safety test: starts up over a program
// folder (database and save folder as the real start-up reads them), collects from a link
// and ends. The test kills it with SIGKILL at random moments and starts it again.
//
//   trawlix-crash-child PROGRAM_FOLDER SERVICE_PORT CERTIFICATE_PEM_FILE LINK [--notices]
//
// Writes "V" to stdout when the verify pass starts, and after the summary one line
// "ROW <number> <work id> <1|0>" per row (1: the row ends marked downloaded), then "DONE".
// With --notices, before "DONE": "TIP <number> <tooltip>" for each row with a tooltip and
// "NOTICE <text>" for each notice shown, in UTF-8, line breaks as " | ".

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/desktop/memory_desktop.h"
#include "app/collection/startup.h"
#include "app/platform/worker_threads.h"
#include "app/collection/workflow.h"
#include "app/messages/workflow_texts.h"
#include "fields/local_utf8.h"
#include "http/curl_session.h"

namespace {

void Say(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// text in UTF-8 on one line.
std::string OneLine(const Text& text) {
  std::string line = LocalToUtf8(text);
  for (size_t at = 0; (at = line.find('\n', at)) != std::string::npos;) line.replace(at, 1, " | ");
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const bool notices = argc == 6 && std::string(argv[5]) == "--notices";
  if (argc != 5 && !notices) return 2;
  const std::string port = argv[2];
  std::ifstream pemFile(argv[3]);
  std::stringstream pem;
  pem << pemFile.rdbuf();

  ServiceEndpoints endpoints;
  endpoints.shortLinkHost = "localhost:" + port;
  endpoints.shareHost = "127.0.0.1:" + port;
  endpoints.webHost = endpoints.shareHost;
  WorkflowTimings timings;
  timings.pauseAfterNewWorkMilliseconds = 15;
  timings.emptyPageRetryPauseMilliseconds = 20;
  DownloadSettings download;
  download.connectTimeoutMilliseconds = 2000;
  download.stallTimeoutSeconds = 2;
  download.trustedCertificatePem = pem.str();
  SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(2)});

  auto state = std::make_shared<CollectorState>(Utf8ToLocal(argv[1]));
  auto desktop = std::make_shared<MemoryDesktop>();
  RunStartup(*state, *desktop);
  const WorkflowPtr workflow = MakeWorkflow(state, desktop, endpoints, timings, download);
  desktop->SetLinkText(Utf8ToLocal(argv[4]));
  OnCollectClicked(workflow);

  bool verifying = false;
  for (;;) {
    const auto notices = desktop->Notices();
    if (!verifying && !notices.empty() && notices.front().text == VerifyStartNotice()) {
      verifying = true;
      Say("V\n");
    }
    // The summary's words, with whatever reason follows them.
    const std::shared_ptr<const CollectionReport> report = workflow->reports.Last();
    const Text summary = report ? SummaryNotice(report->listed, report->failed) : Text("-");
    if (desktop->CollectEnabled() && notices.size() >= 2 &&
        notices.back().text.compare(0, summary.size(), summary) == 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string rows;
  for (int r = 0; r < desktop->RowCount(); ++r) {
    rows += "ROW " + desktop->CellText(r, 0) + " " + desktop->CellText(r, 2) + " " +
            (desktop->CellText(r, 3) == DownloadedMark() ? "1" : "0") + "\n";
  }
  if (notices) {
    for (int r = 0; r < desktop->RowCount(); ++r) {
      const Text tip = desktop->RowTooltip(r);
      if (!tip.empty()) rows += "TIP " + desktop->CellText(r, 0) + " " + OneLine(tip) + "\n";
    }
    for (const MemoryDesktop::Notice& notice : desktop->Notices()) {
      rows += "NOTICE " + OneLine(notice.text) + "\n";
    }
  }
  Say(rows + "DONE\n");
  // As the window's close does: the process ends at once, whatever still runs.
  EndProcess(0);
}
