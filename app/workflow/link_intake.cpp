#include "app/workflow/link_intake.h"

#include <algorithm>

#include "app/workflow/fetch_page_text.h"
#include "app/platform/file_system.h"
#include "app/workflow/listing_loop.h"
#include "app/platform/resource_download.h"
#include "app/workflow/file_names.h"
#include "app/workflow/work_links.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/startup.h"
#include "app/workflow/workflow_texts.h"
#include "json/json_document.h"

void OnCollectClicked(const WorkflowPtr& workflow) {
  // Nothing is collected, and nothing written, without a save folder.
  if (!EnsureSaveFolder(workflow)) return;
  Desktop& desktop = *workflow->desktop;
  Text link = desktop.LinkText();
  link.erase(std::remove(link.begin(), link.end(), ' '), link.end());
  desktop.SetLinkText(link);
  StartDetached([workflow] { CollectFromLink(workflow); });
  desktop.SetCollectCaption(Text(kCollectingCaption));
  desktop.SetCollectEnabled(false);
}

void CollectFromLink(const WorkflowPtr& workflow) {
  Desktop& desktop = *workflow->desktop;
  const Text workId = WorkIdOfFirstLink(desktop.LinkText(), workflow->endpoints);
  if (workId.empty()) {
    // Nothing to look up: an older id would collect another work's author, an empty one
    // would list nothing and call that a finished collection.
    desktop.ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
    desktop.SetCollectCaption(Text(kCollectCaption));
    desktop.SetCollectEnabled(true);
    return;
  }
  workflow->state->workId.Set(workId);
  LookupWork(*workflow);
  StartDetached([workflow] { ListAuthorWorks(workflow); });
}

void LookupWork(Workflow& workflow) {
  CollectorState& state = *workflow.state;
  JsonDocument json;  // root name "da"
  json.Parse(FetchPageText(workflow.endpoints.DetailAddress(state.workId.Get())));
  state.secUid.Set(json.GetText("['aweme_detail'].author['sec_uid']"));
  state.createTime.Set(json.GetText("['aweme_detail']['create_time']"));
  state.nickname.Set(json.GetText("['aweme_detail'].author.nickname"));
  const Text folder = AuthorFolder(state.saveFolder.Get(), state.nickname.Get(), state.secUid.Get());
  if (!folder.empty() && !PathExists(folder)) CreateFolder(folder);
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder);
  json.Clear();
}
