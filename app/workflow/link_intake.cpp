#include "app/workflow/link_intake.h"

#include <algorithm>

#include "app/platform/file_system.h"
#include "app/platform/resource_download.h"
#include "app/platform/worker_threads.h"
#include "app/store/collection_database.h"
#include "app/store/user_cookie.h"
#include "app/workflow/batch.h"
#include "app/workflow/fetch_page_text.h"
#include "app/workflow/file_names.h"
#include "app/workflow/link_failure.h"
#include "app/workflow/listing_loop.h"
#include "app/workflow/notices.h"
#include "app/workflow/refusal_texts.h"
#include "app/workflow/service_answers.h"
#include "app/workflow/startup.h"
#include "app/workflow/work_links.h"
#include "app/workflow/workflow_texts.h"
#include "json/json_document.h"

namespace {

// Reads the user's cookie afresh, so an edited file counts without a restart. One that
// cannot be sent is said once and left out.
void ReadCookieForCollection(const WorkflowPtr& workflow) {
  const UserCookie cookie = ReadUserCookie(workflow->state->Database());
  workflow->state->userCookie.Set(cookie.value);
  if (cookie.state == CookieState::Refused) ShowNotice(workflow, CookieRefusedNotice(), false);
}

// Why a short link named no work: the service did not really answer it, or it answered and
// named none (the short-link host answers 404 for a code it does not know).
LinkFailure ShortLinkFailure(const LinkedWork& linked) {
  if (!linked.shortLinkAnswer) return {LinkFailureKind::NamesNoWork};
  const ServiceAnswer& answer = *linked.shortLinkAnswer;
  if (answer.reach == ServiceReach::Unreachable) return {LinkFailureKind::Unreachable};
  if (answer.reach == ServiceReach::Untrusted) return {LinkFailureKind::Untrusted};
  const ServiceRefusal refusal = RequestRefusal(answer);
  if (refusal == ServiceRefusal::None || answer.status == 404) {
    return {LinkFailureKind::NamesNoWork};
  }
  return {LinkFailureKind::Refused, refusal, answer.status};
}

// Why the detail answer gives no author; nullopt for a work.
std::optional<LinkFailure> LookupFailure(const DetailReading& reading, int status) {
  switch (reading.verdict) {
    case DetailVerdict::Work:
      return std::nullopt;
    case DetailVerdict::NotFound:
      return LinkFailure{LinkFailureKind::NotFound};
    case DetailVerdict::Private:
      return LinkFailure{LinkFailureKind::Private};
    case DetailVerdict::Refused:
      return LinkFailure{LinkFailureKind::Refused, reading.refusal, status};
    case DetailVerdict::Unreachable:
      return LinkFailure{LinkFailureKind::Unreachable};
    case DetailVerdict::Untrusted:
      return LinkFailure{LinkFailureKind::Untrusted};
  }
  return std::nullopt;
}

// The link's collection ends here, with nothing listed or recorded.
void EndWithFailure(const WorkflowPtr& workflow, const LinkFailure& failure) {
  const bool cookieSet = !workflow->state->userCookie.Get().empty();
  EndCollection(workflow, {CollectionEnd::Kind::Failed, LinkFailureNotice(failure, cookieSet),
                           LinkFailureReason(failure)});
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
  ReadCookieForCollection(workflow);
  std::vector<Text> links = FindWorkLinks(workflow->desktop->LinkText(), workflow->endpoints);
  if (links.empty()) {
    // Nothing to look up: an older id would collect another work's author, an empty one
    // would list nothing and call that a finished collection.
    workflow->desktop->ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
    GiveCollectButtonBack(*workflow->desktop);
    return;
  }
  CollectBatch(workflow, std::move(links));
}

void CollectLink(const WorkflowPtr& workflow, const Text& link) {
  CollectorState& state = *workflow->state;
  const LinkedWork linked = WorkIdOfLink(link, SessionOf(*workflow));
  if (linked.workId.empty()) {
    EndWithFailure(workflow, ShortLinkFailure(linked));
    return;
  }
  state.workId.Set(linked.workId);
  if (const std::optional<LinkFailure> failure = LookupWork(*workflow)) {
    // No author, so nothing to list or record.
    EndWithFailure(workflow, *failure);
    return;
  }
  if (workflow->batch.Collected(state.secUid.Get())) {
    EndCollection(workflow, {CollectionEnd::Kind::Skipped});
    return;
  }
  StartDetached([workflow] { ListAuthorWorks(workflow); });
}

std::optional<LinkFailure> LookupWork(Workflow& workflow) {
  CollectorState& state = *workflow.state;
  const ServiceSession session = SessionOf(workflow);
  const ServiceAnswer answer =
      FetchServiceAnswer(workflow.endpoints.DetailAddress(state.workId.Get()), session);
  if (std::optional<LinkFailure> failure = LookupFailure(ReadDetailAnswer(answer), answer.status)) {
    return failure;
  }
  JsonDocument json;  // root name "da"
  json.Parse(answer.body);
  state.secUid.Set(json.GetText("['aweme_detail'].author['sec_uid']"));
  state.createTime.Set(json.GetText("['aweme_detail']['create_time']"));
  state.nickname.Set(json.GetText("['aweme_detail'].author.nickname"));
  const Text folder = AuthorFolder(state.saveFolder.Get(), state.nickname.Get(), state.secUid.Get());
  if (!folder.empty() && !PathExists(folder)) CreateFolder(folder);
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder);
  json.Clear();
  return std::nullopt;
}
