/*
 * Sets up and ends a collecting press. BeginPress takes the press gate, asking for a save folder
 * first when none is set. SessionOfPress and SetUpPress gather the cookie, source and options. The
 * give-back functions release the gate with a message box or a summary notice. Each problem met
 * while reading the cookie or the options becomes a notice rather than stopping the press.
 */
#include "app/collection/press.h"

#include "app/collection/notices.h"
#include "app/collection/startup.h"
#include "app/messages/option_texts.h"
#include "app/messages/quality_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/service/service_client.h"
#include "app/store/collection_database.h"
#include "app/store/user_cookie.h"

ServiceSession SessionOfPress(const WorkflowPtr& workflow) {
  UserCookie cookie = ReadUserCookie(workflow->state->Database());
  if (cookie.state == CookieState::Refused) ShowNotice(workflow, CookieRefusedNotice(), false);
  // The cookie the user set wins whole: the login of the web session goes only without it,
  // and only what a header line can hold.
  if (cookie.state == CookieState::Absent && workflow->sessionCookie) {
    // A session cookie replaces the absent one only when CheckUserCookie finds it usable;
    // otherwise the empty cookie stays.
    const UserCookie session = CheckUserCookie(workflow->sessionCookie());
    if (session.state == CookieState::Usable) cookie = session;
  }
  return {workflow->endpoints, cookie.value, workflow->download.trustedCertificatePem};
}

namespace {

CollectionOptions OptionsOfPress(const WorkflowPtr& workflow) {
  const OptionsReading reading = ReadCollectionOptions(workflow->state->Database());
  for (const OptionProblem& problem : reading.problems) {
    Text notice;
    switch (problem.kind) {
      case OptionProblemKind::NotADate:
        notice = BadDayNotice(problem.key, problem.value);
        break;
      case OptionProblemKind::NotOneOrZero:
        // The third argument tells whether the bad switch is the works-table one.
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

}  // namespace

PressSetup SetUpPress(const WorkflowPtr& workflow, const ServiceSession& session) {
  PressSetup setup;
  setup.source = workflow->makeSource ? workflow->makeSource(session)
                                      : std::make_shared<ServiceClient>(session);
  // cookieSet is judged from the session's cookie value, not from the cookie state.
  setup.cookieSet = !session.cookie.empty();
  setup.options = OptionsOfPress(workflow);
  workflow->reports.Begin();
  return setup;
}

bool BeginPress(const WorkflowPtr& workflow, PressStage stage) {
  PressGate& gate = workflow->pressGate;
  Desktop& desktop = *workflow->desktop;
  CollectorState& state = *workflow->state;
  // Nothing is collected, and nothing written, without a save folder.
  const bool folderChosen = !state.saveFolder.Get().empty();
  // Without a folder the gate is taken under ChoosingFolder, so the folder dialog runs with the
  // press held, and Show switches to the real stage once a folder exists.
  if (!gate.TryTake(desktop, folderChosen ? stage : PressStage::ChoosingFolder)) return false;
  if (folderChosen) return true;
  ChooseSaveFolder(state, desktop);
  // A cancelled or empty choice gives the gate back and ends with an auto-hiding notice.
  if (state.saveFolder.Get().empty()) {
    gate.GiveBack(desktop);
    ShowNotice(workflow, NoSaveFolderNotice(), true);
    return false;
  }
  gate.Show(desktop, stage);
  return true;
}

void EndPress(const WorkflowPtr& workflow) { workflow->pressGate.GiveBack(*workflow->desktop); }

void GiveButtonsBackWithMessage(const WorkflowPtr& workflow, const Text& message) {
  EndPress(workflow);
  workflow->desktop->ShowMessage(message, MessageTitle());
}

void GiveButtonBackWithSummary(const WorkflowPtr& workflow, const Text& summary) {
  // The turn is taken before the gate is given back, so the summary follows every notice asked for
  // earlier even though its worker starts later.
  const NoticeTurn place = TakeNoticeTurn(workflow);
  EndPress(workflow);
  ShowNoticeInTurn(workflow, place, summary, false);
}
