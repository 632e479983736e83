#include "app/workflow/link_intake.h"

#include <algorithm>

#include "app/platform/file_system.h"
#include "app/platform/resource_download.h"
#include "app/platform/worker_threads.h"
#include "app/store/collection_database.h"
#include "app/store/user_cookie.h"
#include "app/workflow/fetch_page_text.h"
#include "app/workflow/file_names.h"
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

// Why a short link named no work when the service did not really answer it; empty when it
// answered (or was never asked): the link itself names no work. The short-link host answers
// 404 for a code it does not know.
Text ShortLinkFailureNotice(const LinkedWork& linked, bool cookieSet) {
  if (!linked.shortLinkAnswer) return Text();
  const ServiceAnswer& answer = *linked.shortLinkAnswer;
  if (answer.reach == ServiceReach::Unreachable) return ServiceUnreachableNotice();
  if (answer.reach == ServiceReach::Untrusted) return CertificateUntrustedNotice();
  const ServiceRefusal refusal = RequestRefusal(answer);
  if (refusal == ServiceRefusal::None || answer.status == 404) return Text();
  return LookupRefusedNotice(refusal, answer.status, cookieSet);
}

// What the user is told when the detail answer gives no author; empty for a work.
Text LookupFailureNotice(const DetailReading& reading, int status, bool cookieSet) {
  switch (reading.verdict) {
    case DetailVerdict::Work:
      return Text();
    case DetailVerdict::NotFound:
      return WorkNotFoundNotice();
    case DetailVerdict::Private:
      return WorkPrivateNotice();
    case DetailVerdict::Refused:
      return LookupRefusedNotice(reading.refusal, status, cookieSet);
    case DetailVerdict::Unreachable:
      return ServiceUnreachableNotice();
    case DetailVerdict::Untrusted:
      return CertificateUntrustedNotice();
  }
  return Text();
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
  Desktop& desktop = *workflow->desktop;
  ReadCookieForCollection(workflow);
  const LinkedWork linked = WorkIdOfFirstLink(desktop.LinkText(), SessionOf(*workflow));
  if (linked.workId.empty()) {
    const Text notice = ShortLinkFailureNotice(linked, !workflow->state->userCookie.Get().empty());
    if (notice.empty()) {
      // Nothing to look up: an older id would collect another work's author, an empty one
      // would list nothing and call that a finished collection.
      desktop.ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
      GiveCollectButtonBack(desktop);
    } else {
      GiveCollectButtonBack(desktop);
      ShowNotice(workflow, notice, false);
    }
    return;
  }
  workflow->state->workId.Set(linked.workId);
  const Text failure = LookupWork(*workflow);
  if (!failure.empty()) {
    // No author, so nothing to list or record.
    GiveCollectButtonBack(desktop);
    ShowNotice(workflow, failure, false);
    return;
  }
  StartDetached([workflow] { ListAuthorWorks(workflow); });
}

Text LookupWork(Workflow& workflow) {
  CollectorState& state = *workflow.state;
  const ServiceSession session = SessionOf(workflow);
  const ServiceAnswer answer =
      FetchServiceAnswer(workflow.endpoints.DetailAddress(state.workId.Get()), session);
  const Text failure =
      LookupFailureNotice(ReadDetailAnswer(answer), answer.status, !session.cookie.empty());
  if (!failure.empty()) return failure;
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
  return Text();
}
