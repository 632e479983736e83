#include "app/platform/range_answer.h"

namespace {

// The number from at up to stop (the end of text for '\0'); at is left on stop.
std::int64_t DigitsAt(std::string_view text, size_t& at, char stop) {
  const size_t end = stop == '\0' ? text.size() : text.find(stop, at);
  if (end == std::string_view::npos) return -1;
  const std::int64_t value = DecimalOf(text.substr(at, end - at));
  at = end;
  return value;
}

}  // namespace

std::int64_t DecimalOf(std::string_view text) {
  if (text.empty() || text.size() > 18) return -1;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

ContentRange ParseContentRange(std::string_view value) {
  ContentRange range;
  constexpr std::string_view unit = "bytes ";
  if (value.substr(0, unit.size()) != unit) return range;
  size_t at = unit.size();
  if (at < value.size() && value[at] == '*') {
    ++at;
  } else {
    range.first = DigitsAt(value, at, '-');
    if (range.first < 0) return range;
    ++at;
    range.last = DigitsAt(value, at, '/');
    if (range.last < range.first) return range;
  }
  if (at >= value.size() || value[at] != '/') return range;
  ++at;
  range.total = DigitsAt(value, at, '\0');
  range.valid = range.total >= 0 && (range.first < 0 || range.last < range.total);
  return range;
}

AnswerMeaning MeaningOf(const AnswerHead& answer, const HeldBytes& held) {
  const ContentRange& range = answer.range;
  const bool askedRest = held.asked > 0;
  if (answer.status == 206) {
    // Only the range asked for, of the body whose length the held bytes came with, fits.
    const bool fits = askedRest && range.valid && range.first == held.asked &&
                      range.total == held.total && range.last == range.total - 1 &&
                      (answer.length < 0 || answer.length == range.total - range.first);
    return fits ? AnswerMeaning::Append : AnswerMeaning::DoesNotFit;
  }
  if (answer.status >= 200 && answer.status < 300) return AnswerMeaning::StartAfresh;
  if (answer.status == 416 && askedRest) {
    // Nothing left to send: whole when the server's length is that of the held bytes.
    const bool whole = range.valid && range.first < 0 && range.total == held.asked &&
                       range.total == held.total;
    return whole ? AnswerMeaning::HeldIsWhole : AnswerMeaning::DoesNotFit;
  }
  return AnswerMeaning::NotTheBody;
}
