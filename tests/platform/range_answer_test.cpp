// What an answer means for the bytes a download holds: one case per kind of answer, with the
// held bytes and what was asked for.

#include "app/platform/range_answer.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeAnswerTest, ContentRangeIsReadOnlyInItsOwnForms) {
  struct Case {
    const char* value;
    bool valid;
    std::int64_t first, last, total;
  };
  const Case cases[] = {
      {"bytes 100-999/1000", true, 100, 999, 1000},
      {"bytes 0-0/1", true, 0, 0, 1},
      {"bytes */1000", true, -1, -1, 1000},
      {"bytes 100-1000/1000", false, 100, 1000, 1000},  // ends past the whole
      {"bytes 500-100/1000", false, 500, -1, -1},      // ends before it starts
      {"bytes 100-999/*", false, 100, 999, -1},         // no length
      {"bytes 100-999", false, 100, -1, -1},
      {"items 100-999/1000", false, -1, -1, -1},
      {"bytes -5-999/1000", false, -1, -1, -1},
      {"bytes 100-999/1000 ", false, 100, 999, -1},
      {"bytes 1234567890123456789-1234567890123456790/9999999999999999999", false, -1, -1, -1},
      {"", false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ContentRange range = ParseContentRange(c.value);
    EXPECT_EQ(range.valid, c.valid);
    // Fields are compared only for valid ranges, so the numbers written for refused ones are not
    // checked.
    if (c.valid) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
      EXPECT_EQ(range.total, c.total);
    }
  }
}

TEST(RangeAnswerTest, AnAnswerMeansWhatItsHeadAndTheHeldBytesSay) {
  // The held file: 400 bytes of a body of 1000, the rest asked for from byte 400.
  const HeldBytes rest{400, 1000};
  const HeldBytes whole{0, -1};  // nothing held: the whole body asked for
  // Exactly the rest of the held body: from byte 400 through 999 of 1000.
  const ContentRange fits = ParseContentRange("bytes 400-999/1000");
  struct Case {
    const char* name;
    long status;
    std::int64_t length;
    ContentRange range;
    HeldBytes held;
    AnswerMeaning meaning;
  };
  const Case cases[] = {
      {"the rest asked for", 206, 600, fits, rest, AnswerMeaning::Append},
      {"the rest, its length not announced", 206, -1, fits, rest, AnswerMeaning::Append},
      {"the rest from another first byte", 206, 700, ParseContentRange("bytes 300-999/1000"), rest,
       AnswerMeaning::DoesNotFit},
      {"the rest of a body of another length", 206, 800, ParseContentRange("bytes 400-1199/1200"),
       rest, AnswerMeaning::DoesNotFit},
      {"a part that stops before the end", 206, 100, ParseContentRange("bytes 400-499/1000"), rest,
       AnswerMeaning::DoesNotFit},
      {"a length that is not the range's", 206, 601, fits, rest, AnswerMeaning::DoesNotFit},
      {"a 206 without Content-Range", 206, 600, ContentRange{}, rest, AnswerMeaning::DoesNotFit},
      {"a 206 no range was asked for", 206, 600, fits, whole, AnswerMeaning::DoesNotFit},
      {"the whole body instead of the rest", 200, 1000, ContentRange{}, rest,
       AnswerMeaning::StartAfresh},
      {"the whole body asked for", 200, 1000, ContentRange{}, whole, AnswerMeaning::StartAfresh},
      {"another 2xx", 203, -1, ContentRange{}, rest, AnswerMeaning::StartAfresh},
      {"416: the held bytes are all of it", 416, 0, ParseContentRange("bytes */400"),
       HeldBytes{400, 400}, AnswerMeaning::HeldIsWhole},
      {"416 of another length", 416, 0, ParseContentRange("bytes */1000"), HeldBytes{400, 400},
       AnswerMeaning::DoesNotFit},
      {"416 while more is owed", 416, 0, ParseContentRange("bytes */400"), rest,
       AnswerMeaning::DoesNotFit},
      {"416 without Content-Range", 416, 0, ContentRange{}, rest, AnswerMeaning::DoesNotFit},
      {"416 to a request for the whole", 416, 0, ParseContentRange("bytes */0"), whole,
       AnswerMeaning::NotTheBody},
      {"an error page", 403, 512, ContentRange{}, rest, AnswerMeaning::NotTheBody},
      {"a redirect left over", 302, 0, ContentRange{}, whole, AnswerMeaning::NotTheBody},
      {"no status", 0, -1, ContentRange{}, whole, AnswerMeaning::NotTheBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The head goes in as status, announced length and parsed range, with the held bytes beside
    // it.
    EXPECT_EQ(MeaningOf({c.status, c.length, c.range}, c.held), c.meaning);
  }
}

}  // namespace
