/*
 * Decides where a kept window frame goes: the first screen whose area shows the frame's title
 * strip keeps it in place; otherwise the frame moves to the first screen at offset. Either way it
 * then shrinks to fit the screen, and a moved frame is pulled back inside the screen.
 */
#include "app/desktop/screen_fit.h"

#include <algorithm>

namespace {

bool ShowsOn(const QRect& frame, const QRect& screen) {
  const QRect strip(frame.topLeft(), QSize(frame.width(), kTitleStrip));
  const QRect shown = strip.intersected(screen);
  // The strip must lie fully within the screen's height. For example, an 800-wide frame that shows
  // 80 pixels of strip fails, since 80 < min(100, 800); a 60-wide frame needs all 60.
  return shown.height() == kTitleStrip && shown.width() >= std::min(kGrip, frame.width());
}

}  // namespace

QRect FitFrameOnScreens(const QRect& frame, const QList<QRect>& screens, const QPoint& offset) {
  if (screens.isEmpty()) return frame;
  const auto on = std::find_if(screens.begin(), screens.end(),
                               [&](const QRect& screen) { return ShowsOn(frame, screen); });
  const QRect screen = on != screens.end() ? *on : screens.front();
  QRect fitted = on != screens.end() ? frame : QRect(screen.topLeft() + offset, frame.size());
  if (fitted.width() > screen.width()) {
    fitted.setLeft(screen.left());
    fitted.setWidth(screen.width());
  }
  if (fitted.height() > screen.height()) {
    fitted.setTop(screen.top());
    fitted.setHeight(screen.height());
  }
  // A frame moved onto the screen, smaller than it, keeps within it.
  if (on == screens.end()) {
    // QRect::right() is left + width - 1, so right() + 1 - width is the furthest left a frame may
    // start. A 1920-wide screen at 0 and an 800-wide frame at 1500 give min(1500, 1120) = 1120.
    fitted.moveLeft(std::min(fitted.left(), screen.right() + 1 - fitted.width()));
    fitted.moveTop(std::min(fitted.top(), screen.bottom() + 1 - fitted.height()));
  }
  return fitted;
}
