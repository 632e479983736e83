#pragma once
// Where the window was when it was last closed: key "窗口位置" of section "全局存放" in the
// collection database, as the other options are, so a user may also edit it by hand. The
// value is the outer frame in its normal (not maximized) state, in logical pixels of the
// desktop, and whether the window was maximized:
//
//   窗口位置=120,80,700,520          left, top, width, height
//   窗口位置=120,80,700,520,最大化   the same frame, the window maximized over it
//
// A value that is none of these is no place: the window then opens at its first place.

#include <optional>
#include <string_view>

#include "common/text_types.h"

class CollectionDatabase;

inline constexpr std::string_view kWindowPlaceKey = "\xB4\xB0\xBF\xDA\xCE\xBB\xD6\xC3";  // 窗口位置
inline constexpr std::string_view kMaximizedWord = "\xD7\xEE\xB4\xF3\xBB\xAF";         // 最大化

// No desktop reaches this far: a value beyond it is no place on any screen.
inline constexpr int kFarthestPixel = 100000;

struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;

  bool operator==(const WindowPlace&) const = default;
};

// The place a value names; nullopt for anything else (a part missing or extra, a number
// that is not one, a side of no length, a number beyond kFarthestPixel).
std::optional<WindowPlace> ParseWindowPlace(std::string_view value);
Text WindowPlaceText(const WindowPlace& place);

// The kept place of the database as it is now; nullopt when there is none.
std::optional<WindowPlace> ReadWindowPlace(const CollectionDatabase& database);
// Keeps place in the database. Only in a database that exists: the first start's choice of
// a save folder makes the file, and a window closed before it leaves no file behind. False
// when there is none or it could not be written.
bool WriteWindowPlace(const CollectionDatabase& database, const WindowPlace& place);
