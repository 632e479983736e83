#pragma once
// What every press of "采集" shares for as long as the program runs: the process-wide state,
// the desktop, where the service is, the pacing, the download settings, the order of the
// notices, the gate that lets one press run at a time, and what became of the collections
// of the last press. The press's worker, the
// download workers and the notice workers each hold the workflow, so it lives as long as
// the last of them.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/collection/collection_report.h"
#include "app/collection/collector_state.h"
#include "app/collection/desktop.h"
#include "app/collection/press_gate.h"
#include "app/collection/update_schedule.h"
#include "app/platform/resource_download.h"
#include "app/service/fetch_page_text.h"
#include "app/service/service_endpoints.h"
#include "app/store/auto_update.h"
#include "app/works/work_source.h"

struct WorkflowTimings {
  // Pause of the listing after each new work, counted from the work's start: paces rows,
  // record writes and downloads.
  int pauseAfterNewWorkMilliseconds = 200;
  // A listing page the service refused, or a request that got no answer, is asked again
  // this many times, this far apart, before the listing stops and says why.
  int emptyPageRetries = 2;
  int emptyPageRetryPauseMilliseconds = 1000;
};

// Makes the source of works a press asks, from the session the press read (its cookie).
using WorkSourceMaker = std::function<std::shared_ptr<WorkSource>(const ServiceSession& session)>;

// What became of the collections of one press of "采集", in the order of their links.
class PressReports {
 public:
  // A new press: the reports of the one before are forgotten.
  void Begin();
  void Add(std::shared_ptr<const CollectionReport> report);
  // The last one; nullptr before any.
  std::shared_ptr<const CollectionReport> Last() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const CollectionReport>> reports_;
};

struct Workflow {
  std::shared_ptr<CollectorState> state;
  std::shared_ptr<Desktop> desktop;
  ServiceEndpoints endpoints;
  WorkflowTimings timings;
  DownloadSettings download;
  // The source of works of each press; empty: the service asked directly (ServiceClient).
  WorkSourceMaker makeSource;
  // The second source, over the service's web pages in the web session: made by a
  // collection when the direct lookup is refused, or the direct listing refused or cut
  // short. Empty: there is none, and the collection stops and says why.
  std::function<std::shared_ptr<WorkSource>()> makePageSource;
  // The cookies of the web session's login, as a Cookie line, read at each press: sent when
  // the database holds no cookie of the user's. Empty function or text: none.
  std::function<Text()> sessionCookie;
  PressReports reports;
  // Held by the one press that runs (press.h).
  PressGate pressGate;
  // When the window presses "更新全部作者" itself (update_schedule.h); begun by the window.
  UpdateSchedule schedule;
  // "自动更新间隔" as the schedule's looks read it.
  AutoUpdateWatch autoUpdate;

  // Notices are shown in the order they were asked for, although each has its own worker.
  std::mutex noticeMutex;
  std::condition_variable noticeTurn;
  std::uint64_t noticesAsked = 0;
  std::uint64_t noticesShown = 0;
};

using WorkflowPtr = std::shared_ptr<Workflow>;

WorkflowPtr MakeWorkflow(std::shared_ptr<CollectorState> state, std::shared_ptr<Desktop> desktop,
                         ServiceEndpoints endpoints = {}, WorkflowTimings timings = {},
                         DownloadSettings download = {});
