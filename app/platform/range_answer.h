#pragma once
// What the answer to a download's request means for the bytes its temporary file holds: a
// pure function of the answer's head and of what was asked, apart from the moving of bytes
// (resource_download.cpp). A download that holds the start of a video asks for the rest
// only ("Range: bytes=<held>-"); the answer may continue those bytes exactly, bring the
// whole video afresh, say the held bytes were all of it, be an error page, or be something
// that fits none of these.

#include <cstdint>
#include <string_view>

// The number text spells in decimal digits alone (at most 18 of them); -1 otherwise. Every
// number of a range answer is read so, and the length in a partial download's name.
std::int64_t DecimalOf(std::string_view text);

// A byte range answer's Content-Range "bytes <first>-<last>/<total>", or "bytes */<total>"
// of a 416 (first and last then -1).
struct ContentRange {
  bool valid = false;
  std::int64_t first = -1;
  std::int64_t last = -1;
  std::int64_t total = -1;
};

// The value of a Content-Range header; not valid unless it is one of the forms above with
// first <= last < total.
ContentRange ParseContentRange(std::string_view value);

// The head of an answer.
struct AnswerHead {
  long status = 0;
  std::int64_t length = -1;  // Content-Length; -1 when not announced
  ContentRange range;        // Content-Range; not valid when absent
};

// What the request asked for.
struct HeldBytes {
  // The held bytes' count when the request asked for the rest after them; 0 when it asked
  // for the whole body.
  std::int64_t asked = 0;
  // The length of the whole body the held bytes came with; -1 when unknown.
  std::int64_t total = -1;
};

enum class AnswerMeaning {
  Append,       // a 206 of exactly the rest asked for, of a body of the held bytes' length
  StartAfresh,  // a whole body (a 2xx other than 206): the file starts again from its first byte
  NotTheBody,   // an error status: its body is no part of the resource, and is not written
  HeldIsWhole,  // a 416 of a body as long as the held bytes: nothing is left to send
  DoesNotFit,   // it does not continue the held bytes (another first byte, length or end, a
                // 206 not asked for, a 416 of another length): nothing of it is written, and
                // the held bytes may be what is wrong
};

AnswerMeaning MeaningOf(const AnswerHead& answer, const HeldBytes& held);
