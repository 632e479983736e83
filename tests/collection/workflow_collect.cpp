/*
 * Each helper sets the link text and clicks as a user would, then blocks: Collect until a new
 * summary notice, the others until the collection's end.
 */
#include "app/collection/driver.h"
#include "app/collection/update_all.h"
#include "tests/collection/workflow_fixture.h"

void WorkflowFixture::Collect(const std::string& link) {
  desktop->SetLinkText(Utf8ToLocal(link));
  OnCollectClicked(workflow);
  WaitForSummary();
}

void WorkflowFixture::CollectUntilTheEnd(const std::string& link) {
  desktop->SetLinkText(Utf8ToLocal(link));
  OnCollectClicked(workflow);
  WaitForCollectionEnd();
}

void WorkflowFixture::UpdateAllUntilTheEnd() {
  OnUpdateAllClicked(workflow);
  WaitForCollectionEnd();
}
