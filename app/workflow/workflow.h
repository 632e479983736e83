#pragma once
// What the workers of a collection share: the state, the desktop, where the service is and
// the pacing. The chain collect -> listing -> verify (then, with several links, the next
// link's collect) and the download and notice workers each hold the workflow, so it lives
// as long as the last of them.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/desktop/desktop.h"
#include "app/platform/resource_download.h"
#include "app/workflow/collection_batch.h"
#include "app/workflow/collector_state.h"
#include "app/workflow/fetch_page_text.h"
#include "app/workflow/row_downloads.h"
#include "app/workflow/service_endpoints.h"

struct WorkflowTimings {
  // Pause of the listing after each new work: paces rows, record writes and downloads.
  int pauseAfterNewWorkMilliseconds = 200;
  // A listing page the service refused, or a request that got no answer, is asked again
  // this many times, this far apart, before the listing stops and says why.
  int emptyPageRetries = 2;
  int emptyPageRetryPauseMilliseconds = 1000;
};

struct Workflow {
  std::shared_ptr<CollectorState> state;
  std::shared_ptr<Desktop> desktop;
  ServiceEndpoints endpoints;
  WorkflowTimings timings;
  DownloadSettings download;
  // The videos' addresses and last outcomes of the rows.
  RowDownloads rowDownloads;
  // The links of the last press of "采集" and what became of each.
  CollectionBatch batch;

  // Notices are shown in the order they were asked for, although each has its own worker.
  std::mutex noticeMutex;
  std::condition_variable noticeTurn;
  std::uint64_t noticesAsked = 0;
  std::uint64_t noticesShown = 0;
};

using WorkflowPtr = std::shared_ptr<Workflow>;

// What the current collection hands each of its service requests: the service's hosts, the
// user's cookie as the collection read it, and the certificates a cookie-carrying request
// trusts (those of the video downloads).
ServiceSession SessionOf(const Workflow& workflow);

// The collect button as it is between collections: "采集", enabled.
void GiveCollectButtonBack(Desktop& desktop);

WorkflowPtr MakeWorkflow(std::shared_ptr<CollectorState> state, std::shared_ptr<Desktop> desktop,
                         ServiceEndpoints endpoints = {}, WorkflowTimings timings = {},
                         DownloadSettings download = {});
