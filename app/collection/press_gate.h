#pragma once
// One press at a time. "采集" and "更新全部作者" start a press only by taking the gate, and the
// press gives it back when it ends. While it is taken, a click of either button starts
// nothing, whenever it comes: a second click, Enter in the link box, or a click the window
// let through before a queued change of the buttons reached it. The buttons show the gate's
// stage, both in one call of the desktop, made under the gate's lock, so the window sees the
// stages in the order the gate went through them.

#include <mutex>

#include "app/collection/desktop.h"

enum class PressStage {
  Idle,            // no press: "采集" and "更新全部作者", both enabled
  ChoosingFolder,  // a press waits for the save folder's dialog: both disabled
  Collecting,      // "采集中", "更新全部作者" disabled
  Updating,        // "采集中" and "更新中", both disabled
};

// What the two buttons show at stage.
PressButtons ButtonsOf(PressStage stage);

class PressGate {
 public:
  // Takes the gate for a press, which shows stage; false, and nothing changes, while
  // another press holds it.
  bool TryTake(Desktop& desktop, PressStage stage);
  // The press holding the gate moves on to stage.
  void Show(Desktop& desktop, PressStage stage);
  // Gives the gate back: both buttons as between presses. Giving back a gate nobody holds
  // changes nothing but the buttons.
  void GiveBack(Desktop& desktop);

 private:
  std::mutex mutex_;
  bool taken_ = false;
};
