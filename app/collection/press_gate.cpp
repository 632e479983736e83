/*
 * Maps each press stage to what the two buttons show, and holds the one-press rule. TryTake, Show
 * and GiveBack each set the buttons under the same mutex as the taken flag, so the desktop gets
 * stages in the order the gate passed through them.
 */
#include "app/collection/press_gate.h"

PressButtons ButtonsOf(PressStage stage) {
  switch (stage) {
    case PressStage::Idle:
      break;
    case PressStage::ChoosingFolder:
      return {Text(kCollectCaption), false, Text(kUpdateAllCaption), false};
    case PressStage::Collecting:
      // An update collects too: "采集" says so for both.
      return {Text(kCollectingCaption), false, Text(kUpdateAllCaption), false};
    case PressStage::Updating:
      return {Text(kCollectingCaption), false, Text(kUpdatingAllCaption), false};
  }
  // Idle breaks out of the switch to here: both captions as between presses, both enabled.
  return {Text(kCollectCaption), true, Text(kUpdateAllCaption), true};
}

bool PressGate::TryTake(Desktop& desktop, PressStage stage) {
  std::lock_guard lock(mutex_);
  // A take while held returns before touching the buttons, so the holder's stage stays shown.
  if (taken_) return false;
  taken_ = true;
  desktop.SetPressButtons(ButtonsOf(stage));
  return true;
}

void PressGate::Show(Desktop& desktop, PressStage stage) {
  std::lock_guard lock(mutex_);
  desktop.SetPressButtons(ButtonsOf(stage));
}

void PressGate::GiveBack(Desktop& desktop) {
  std::lock_guard lock(mutex_);
  taken_ = false;
  desktop.SetPressButtons(ButtonsOf(PressStage::Idle));
}
