#include "app/workflow/link_intake.h"

#include <algorithm>

#include "app/workflow/fetch_page_text.h"
#include "app/platform/file_system.h"
#include "app/workflow/listing_loop.h"
#include "app/platform/resource_download.h"
#include "app/workflow/video_file_path.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/startup.h"
#include "app/workflow/workflow_texts.h"
#include "http/text_cutting.h"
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
  CollectorState& state = *workflow->state;
  Desktop& desktop = *workflow->desktop;
  const ServiceEndpoints& service = workflow->endpoints;
  if (FindTextForward(desktop.LinkText(), service.ShortLinkPrefix()) > 0) {
    // The whole text is the address; the redirect's own body names the work.
    const Text page = FetchPageText(desktop.LinkText());
    state.workId.Set(TextBetween(page, service.SharePagePrefix(), ServiceEndpoints::SharePageEnd()));
  } else if (FindTextForward(desktop.LinkText(), service.DesktopVideoPrefix()) > 0) {
    state.workId.Set(TextRightOf(desktop.LinkText(), service.DesktopVideoPrefix()));
  } else {
    // The collection goes on with the id held from before.
    desktop.ShowMessage(UnrecognisedLinkMessage(), MessageTitle());
  }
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
  const Text folder = AuthorFolder(state.saveFolder.Get(), state.nickname.Get());
  if (!folder.empty() && !PathExists(folder)) CreateFolder(folder);
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder);
  json.Clear();
}
