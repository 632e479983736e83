#include "app/platform/range_answer.h"

namespace {

// Decimal digits of text from at up to the end or stop; -1 when there are none or too many.
std::int64_t DigitsAt(std::string_view text, size_t& at, char stop) {
  std::int64_t value = 0;
  size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 18) {
    value = value * 10 + (text[at++] - '0');
    ++digits;
  }
  if (digits == 0 || (at < text.size() ? text[at] != stop : stop != '\0')) return -1;
  return value;
}

}  // namespace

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
