#pragma once
// Where a window's outer frame goes on the screens there are now.

#include <QList>
#include <QRect>

// A frame is on a screen when its title strip (its top kTitleStrip pixels) lies within the
// screen's height and shows across at least kGrip pixels of it (or the frame's whole width
// when narrower): there the user can grab and move it.
inline constexpr int kTitleStrip = 24;
inline constexpr int kGrip = 100;

// The frame a kept one becomes on the screens' available areas (the primary screen's
// first). A frame on a screen stays where it is; any other (its screen was removed, or it
// lies above, below or beside every screen) moves onto the primary screen at offset, from
// the screen's top-left corner. Either way, a frame larger than its screen shrinks to the
// screen's size and starts at the screen's edge. Without screens the frame stays as it is.
QRect FitFrameOnScreens(const QRect& frame, const QList<QRect>& screens, const QPoint& offset);
