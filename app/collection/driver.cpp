#include "app/collection/driver.h"

#include <algorithm>
#include <vector>

#include "app/collection/collection.h"
#include "app/collection/notices.h"
#include "app/collection/press.h"
#include "app/messages/link_failure.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/platform/worker_threads.h"
#include "app/service/work_links.h"
#include "app/store/collection_database.h"

namespace {

// A press of one link ends as a collection always ended.
void EndSingleLink(const WorkflowPtr& workflow, const CollectionEnd& end) {
  if (end.notice.empty()) {
    GiveButtonsBackWithMessage(workflow, UnrecognisedLinkMessage());
  } else {
    GiveButtonBackWithSummary(workflow, end.notice);
  }
}

void RecordInBatch(CollectionBatch& batch, int link, const CollectionEnd& end) {
  const CollectionReport& report = *end.report;
  switch (end.kind) {
    case CollectionEnd::Kind::Collected:
      batch.AddAuthor(link, report.key,
                      {0, report.name, report.listed, report.failed,
                       !report.listingStopReason.empty(), report.ofList});
      break;
    case CollectionEnd::Kind::Failed:
      batch.AddFailedLink(link, end.reason);
      break;
    case CollectionEnd::Kind::Skipped:
      batch.AddSkippedLink(link, report.name, report.ofList);
      break;
  }
}

}  // namespace

// Collects the links, one after another, to the summary that gives the buttons back.
static BatchReport CollectLinks(const WorkflowPtr& workflow, const ServiceSession& session,
                                std::vector<Text> links);

void OnCollectClicked(const WorkflowPtr& workflow) {
  // The press is taken before the worker starts: a collection that ends at once gives it
  // back after this, never before.
  if (!BeginPress(workflow, PressStage::Collecting)) return;
  Desktop& desktop = *workflow->desktop;
  Text link = desktop.LinkText();
  link.erase(std::remove(link.begin(), link.end(), ' '), link.end());
  desktop.SetLinkText(link);
  StartDetached([workflow] { CollectFromLink(workflow); });
}

void OnOwnListClicked(const WorkflowPtr& workflow, ListKind kind) {
  if (!BeginPress(workflow, PressStage::Collecting)) return;
  const Text address = workflow->endpoints.ListAddress({kind, Text(), {}});
  StartDetached([workflow, address] { CollectLinks(workflow, SessionOfPress(workflow), {address}); });
}

BatchReport CollectFromLink(const WorkflowPtr& workflow) {
  const ServiceSession session = SessionOfPress(workflow);
  std::vector<Text> links = FindWorkLinks(workflow->desktop->LinkText(), workflow->endpoints);
  if (links.empty()) {
    // Nothing to look up: an older id would collect another work's author, an empty one
    // would list nothing and call that a finished collection.
    GiveButtonsBackWithMessage(workflow, UnrecognisedLinkMessage());
    return {};
  }
  return CollectLinks(workflow, session, std::move(links));
}

static BatchReport CollectLinks(const WorkflowPtr& workflow, const ServiceSession& session,
                                std::vector<Text> links) {
  const PressSetup press = SetUpPress(workflow, session);
  CollectionBatch batch(std::move(links));
  const std::vector<Text>& all = batch.Links();
  for (size_t link = 0; link < all.size(); ++link) {
    const CollectionEnd end =
        CollectLink(workflow, press.source, batch, all[link], press.cookieSet, press.options);
    RecordInBatch(batch, static_cast<int>(link), end);
    if (all.size() == 1) {
      EndSingleLink(workflow, end);
      return batch.Report();
    }
    // A message box would hold the batch up until the user answers it: the summary names
    // such a link instead.
    if (!end.notice.empty()) ShowNotice(workflow, end.notice, false);
  }
  GiveButtonBackWithSummary(workflow, BatchSummaryNotice(batch.Report()));
  return batch.Report();
}

CollectionEnd CollectLink(const WorkflowPtr& workflow, const std::shared_ptr<WorkSource>& source,
                          const CollectionBatch& batch, const Text& link, bool cookieSet,
                          const CollectionOptions& options) {
  const auto collection = std::make_shared<Collection>(workflow, source, cookieSet, options);
  CollectionEnd end;
  const auto fail = [&end, cookieSet](const LinkFailure& failure) {
    end.kind = CollectionEnd::Kind::Failed;
    end.notice = LinkFailureNotice(failure, cookieSet);
    end.reason = LinkFailureReason(failure);
  };
  if (const std::optional<LinkFailure> failure = collection->LookupLink(link)) {
    // No author or list, so nothing to list or record.
    fail(*failure);
  } else if (batch.Collected(collection->Key())) {
    end.kind = CollectionEnd::Kind::Skipped;
  } else {
    collection->CollectAuthorWorks();
    end.notice = collection->Summary();
    // A list that holds no work wrote nothing: it ends as a link that gave nothing.
    if (collection->FoundListEmpty()) {
      fail({LinkFailureKind::ListEmpty, ServiceRefusal::None, 0, collection->Name()});
    }
  }
  end.report = std::make_shared<const CollectionReport>(collection->Report());
  workflow->reports.Add(end.report);
  return end;
}
