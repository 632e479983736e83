#include "app/workflow/batch.h"

#include "app/platform/worker_threads.h"
#include "app/workflow/link_intake.h"
#include "app/workflow/notices.h"
#include "app/workflow/workflow_texts.h"

namespace {

// The summary follows the button, yet whoever sees the button back finds it among the
// notices asked for.
void GiveButtonBackWithSummary(const WorkflowPtr& workflow, const Text& summary) {
  const NoticeTurn place = TakeNoticeTurn(workflow);
  GiveCollectButtonBack(*workflow->desktop);
  ShowNoticeInTurn(workflow, place, summary, false);
}

}  // namespace

void CollectBatch(const WorkflowPtr& workflow, std::vector<Text> links) {
  workflow->batch.Begin(std::move(links));
  if (const std::optional<Text> first = workflow->batch.Advance()) CollectLink(workflow, *first);
}

void EndCollection(const WorkflowPtr& workflow, const CollectionEnd& end) {
  CollectionBatch& batch = workflow->batch;
  Desktop& desktop = *workflow->desktop;
  if (batch.LinkCount() <= 1) {
    if (end.notice.empty()) {
      desktop.ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
      GiveCollectButtonBack(desktop);
    } else {
      GiveButtonBackWithSummary(workflow, end.notice);
    }
    return;
  }

  CollectorState& state = *workflow->state;
  switch (end.kind) {
    case CollectionEnd::Kind::Collected:
      batch.AddAuthor(state.secUid.Get(),
                      {0, state.nickname.Get(), state.listedCount, state.failedCount,
                       !state.listingStopReason.Get().empty()});
      break;
    case CollectionEnd::Kind::Failed:
      batch.AddFailedLink(end.reason);
      break;
    case CollectionEnd::Kind::Skipped:
      batch.AddSkippedLink(state.nickname.Get());
      break;
  }
  // A message box would hold the batch up until the user answers it: the summary names
  // such a link instead.
  if (!end.notice.empty()) ShowNotice(workflow, end.notice, false);
  if (const std::optional<Text> next = batch.Advance()) {
    StartDetached([workflow, link = *next] { CollectLink(workflow, link); });
    return;
  }
  GiveButtonBackWithSummary(workflow, BatchSummaryNotice(batch.Report()));
}
