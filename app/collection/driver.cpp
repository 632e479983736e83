#include "app/collection/driver.h"

#include <algorithm>
#include <vector>

#include "app/collection/collection.h"
#include "app/collection/notices.h"
#include "app/collection/startup.h"
#include "app/messages/link_failure.h"
#include "app/messages/option_texts.h"
#include "app/messages/quality_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/platform/worker_threads.h"
#include "app/service/service_client.h"
#include "app/service/work_links.h"
#include "app/store/collection_database.h"
#include "app/store/collection_options.h"
#include "app/store/user_cookie.h"

namespace {

// What the press hands each of its service requests: the service's hosts, the user's cookie
// read afresh (so an edited file counts without a restart; one that cannot be sent is said
// once and left out) and the certificates a cookie-carrying request trusts (those of the
// video downloads).
ServiceSession SessionOfPress(const WorkflowPtr& workflow) {
  UserCookie cookie = ReadUserCookie(workflow->state->Database());
  if (cookie.state == CookieState::Refused) ShowNotice(workflow, CookieRefusedNotice(), false);
  // The cookie the user set wins whole: the login of the web session goes only without it,
  // and only what a header line can hold.
  if (cookie.state == CookieState::Absent && workflow->sessionCookie) {
    const UserCookie session = CheckUserCookie(workflow->sessionCookie());
    if (session.state == CookieState::Usable) cookie = session;
  }
  return {workflow->endpoints, cookie.value, workflow->download.trustedCertificatePem};
}

// What the user chose, read afresh at the start of the press: each value that is no
// option's is named in a notice, and its default used.
CollectionOptions OptionsOfPress(const WorkflowPtr& workflow) {
  const OptionsReading reading = ReadCollectionOptions(workflow->state->Database());
  for (const OptionProblem& problem : reading.problems) {
    Text notice;
    switch (problem.kind) {
      case OptionProblemKind::NotADate:
        notice = BadDayNotice(problem.key, problem.value);
        break;
      case OptionProblemKind::NotOneOrZero:
        notice = BadSwitchNotice(problem.key, problem.value, problem.key == kWorksTableKey);
        break;
      case OptionProblemKind::EndBeforeStart:
        notice = ReversedDaysNotice();
        break;
      case OptionProblemKind::NotAQuality:
        notice = VideoQualityRefusedNotice(problem.value);
        break;
    }
    ShowNotice(workflow, notice, false);
  }
  return reading.options;
}

std::shared_ptr<WorkSource> SourceOfPress(const Workflow& workflow, const ServiceSession& session) {
  if (workflow.makeSource) return workflow.makeSource(session);
  return std::make_shared<ServiceClient>(session);
}

// A press of one link ends as a collection always ended.
void EndSingleLink(const WorkflowPtr& workflow, const CollectionEnd& end) {
  if (end.notice.empty()) {
    workflow->desktop->ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
    GiveCollectButtonBack(*workflow->desktop);
  } else {
    GiveButtonBackWithSummary(workflow, end.notice);
  }
}

void RecordInBatch(CollectionBatch& batch, int link, const CollectionEnd& end) {
  const CollectionReport& report = *end.report;
  const Work& looked = report.lookedUpWork;
  switch (end.kind) {
    case CollectionEnd::Kind::Collected:
      batch.AddAuthor(link, looked.authorSecUid,
                      {0, looked.authorNickname, report.listed, report.failed,
                       !report.listingStopReason.empty()});
      break;
    case CollectionEnd::Kind::Failed:
      batch.AddFailedLink(link, end.reason);
      break;
    case CollectionEnd::Kind::Skipped:
      batch.AddSkippedLink(link, looked.authorNickname);
      break;
  }
}

}  // namespace

void OnCollectClicked(const WorkflowPtr& workflow) {
  // Nothing is collected, and nothing written, without a save folder.
  if (!EnsureSaveFolder(workflow)) return;
  Desktop& desktop = *workflow->desktop;
  Text link = desktop.LinkText();
  link.erase(std::remove(link.begin(), link.end(), ' '), link.end());
  desktop.SetLinkText(link);
  // The button is taken before the worker starts: a collection that ends at once gives it
  // back after this, never before.
  desktop.SetCollectCaption(Text(kCollectingCaption));
  desktop.SetCollectEnabled(false);
  StartDetached([workflow] { CollectFromLink(workflow); });
}

void CollectFromLink(const WorkflowPtr& workflow) {
  const ServiceSession session = SessionOfPress(workflow);
  std::vector<Text> links = FindWorkLinks(workflow->desktop->LinkText(), workflow->endpoints);
  if (links.empty()) {
    // Nothing to look up: an older id would collect another work's author, an empty one
    // would list nothing and call that a finished collection.
    workflow->desktop->ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
    GiveCollectButtonBack(*workflow->desktop);
    return;
  }
  const std::shared_ptr<WorkSource> source = SourceOfPress(*workflow, session);
  const bool cookieSet = !session.cookie.empty();
  const CollectionOptions options = OptionsOfPress(workflow);
  workflow->reports.Begin();
  CollectionBatch batch(std::move(links));
  const std::vector<Text>& all = batch.Links();
  for (size_t link = 0; link < all.size(); ++link) {
    const CollectionEnd end = CollectLink(workflow, source, batch, all[link], cookieSet, options);
    if (all.size() == 1) {
      EndSingleLink(workflow, end);
      return;
    }
    RecordInBatch(batch, static_cast<int>(link), end);
    // A message box would hold the batch up until the user answers it: the summary names
    // such a link instead.
    if (!end.notice.empty()) ShowNotice(workflow, end.notice, false);
  }
  GiveButtonBackWithSummary(workflow, BatchSummaryNotice(batch.Report()));
}

CollectionEnd CollectLink(const WorkflowPtr& workflow, const std::shared_ptr<WorkSource>& source,
                          const CollectionBatch& batch, const Text& link, bool cookieSet,
                          const CollectionOptions& options) {
  const auto collection = std::make_shared<Collection>(workflow, source, cookieSet, options);
  CollectionEnd end;
  if (const std::optional<LinkFailure> failure = collection->LookupWork(link)) {
    // No author, so nothing to list or record.
    end.kind = CollectionEnd::Kind::Failed;
    end.notice = LinkFailureNotice(*failure, cookieSet);
    end.reason = LinkFailureReason(*failure);
  } else if (batch.Collected(collection->LookedUpWork().authorSecUid)) {
    end.kind = CollectionEnd::Kind::Skipped;
  } else {
    collection->ListAuthorWorks();
    collection->VerifyDownloads();
    collection->WriteWorksTables();
    end.notice = collection->Summary();
  }
  end.report = std::make_shared<const CollectionReport>(collection->Report());
  workflow->reports.Add(end.report);
  return end;
}

void GiveButtonBackWithSummary(const WorkflowPtr& workflow, const Text& summary) {
  const NoticeTurn place = TakeNoticeTurn(workflow);
  GiveCollectButtonBack(*workflow->desktop);
  ShowNoticeInTurn(workflow, place, summary, false);
}
