/*
 * Reads, parses and writes the saved window frame. ReadWindowPlace passes the raw profile text to
 * ParseWindowPlace, which splits it at commas and accepts four bounded whole numbers with an
 * optional maximized word. WindowPlaceText builds the same comma form, so a written place parses
 * back equal. WriteWindowPlace writes only into a database file that already exists.
 */
#include "app/store/window_place.h"

#include <charconv>
#include <string>
#include <vector>

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

namespace {

std::vector<std::string_view> SplitAtCommas(std::string_view value) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = value.find(',', start);
    // A length of npos makes substr take the rest. An empty value still gives one empty part, and
    // "1,,2" gives an empty middle part that Pixels rejects.
    parts.push_back(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A whole number of at most kFarthestPixel either way, with nothing but spaces around it.
std::optional<int> Pixels(std::string_view text) {
  text = Trimmed(text);
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // from_chars takes a leading minus but not a plus sign. stop != end rejects trailing text such
  // as "12px", and the empty check rejects a part made only of spaces.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (number < -kFarthestPixel || number > kFarthestPixel) return std::nullopt;
  return number;
}

}  // namespace

std::optional<WindowPlace> ParseWindowPlace(std::string_view value) {
  const std::vector<std::string_view> parts = SplitAtCommas(value);
  // Five parts count only when the fifth is the maximized word, so "1,2,3,4,x" is no place.
  if (parts.size() != 4 && !(parts.size() == 5 && Trimmed(parts[4]) == kMaximizedWord)) {
    return std::nullopt;
  }
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> number = Pixels(parts[i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return WindowPlace{numbers[0], numbers[1], numbers[2], numbers[3], parts.size() == 5};
}

Text WindowPlaceText(const WindowPlace& place) {
  Text text = std::to_string(place.left) + "," + std::to_string(place.top) + "," +
              std::to_string(place.width) + "," + std::to_string(place.height);
  if (place.maximized) text += "," + Text(kMaximizedWord);
  return text;
}

std::optional<WindowPlace> ReadWindowPlace(const CollectionDatabase& database) {
  return ParseWindowPlace(ReadProfileValue(database.Path(), kGlobalSection, kWindowPlaceKey));
}

bool WriteWindowPlace(const CollectionDatabase& database, const WindowPlace& place) {
  if (!database.Exists()) return false;
  return static_cast<bool>(
      WriteProfileValue(database.Path(), kGlobalSection, kWindowPlaceKey, WindowPlaceText(place)));
}
