/*
 * Shows balloon notices in the order they were asked for. TakeNoticeTurn hands out noticesAsked as
 * a ticket under noticeMutex. Each detached worker waits on noticeTurn until noticesShown equals
 * its ticket, shows its text, then advances noticesShown and wakes the others. WaitForNoticesShown
 * blocks until noticesShown reaches the count asked when it began.
 */
#include "app/collection/notices.h"

#include "app/platform/worker_threads.h"

namespace {

void RunNoticeWorker(const WorkflowPtr& workflow, const Text& text, bool autoHide,
                     std::uint64_t turn) {
  Workflow& w = *workflow;
  std::unique_lock lock(w.noticeMutex);
  w.noticeTurn.wait(lock, [&] { return w.noticesShown == turn; });
  // The desktop may wait for the window thread; nobody else needs the lock meanwhile.
  lock.unlock();
  const ScreenSize screen = w.desktop->PrimaryScreenSize();
  w.desktop->PopUpNotice(text, screen.width / 2, screen.height / 2, autoHide);
  lock.lock();
  // Advancing only after the popup call lets the worker holding the next ticket (turn 3 after turn
  // 2, say) leave its wait.
  ++w.noticesShown;
  w.noticeTurn.notify_all();
}

}  // namespace

NoticeTurn TakeNoticeTurn(const WorkflowPtr& workflow) {
  std::lock_guard lock(workflow->noticeMutex);
  return {workflow->noticesAsked++};
}

void ShowNoticeInTurn(const WorkflowPtr& workflow, NoticeTurn place, const Text& text, bool autoHide) {
  StartDetached([workflow, text, autoHide, turn = place.turn] {
    RunNoticeWorker(workflow, text, autoHide, turn);
  });
}

void WaitForNoticesShown(const WorkflowPtr& workflow) {
  Workflow& w = *workflow;
  std::unique_lock lock(w.noticeMutex);
  const std::uint64_t asked = w.noticesAsked;
  w.noticeTurn.wait(lock, [&] { return w.noticesShown >= asked; });
}

void ShowNotice(const WorkflowPtr& workflow, const Text& text, bool autoHide) {
  ShowNoticeInTurn(workflow, TakeNoticeTurn(workflow), text, autoHide);
}
