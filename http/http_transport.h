#pragma once
// The second half of an HTTP request: carrying a RequestPlan out on libcurl, one easy
// handle per call (lent from the shared pool), and bringing back the raw answer.

#include <cstddef>
#include <optional>

#include "common/text_types.h"
#include "http/request_plan.h"

// How a request ended: with an answer, or why without one.
enum class HttpEnd {
  Answered,             // a whole answer came (its status may still be an error)
  NotSent,              // nothing could be sent: the URL gives no usable host or port
  Unreachable,          // no connection: the name does not resolve, connecting failed or timed out
  Untrusted,            // a verified request met a certificate that does not verify; nothing was sent
  ClosedWithoutAnswer,  // connected and sent, then the connection closed before any answer
  TimedOut,             // the answer stopped moving for the stall time
  CutShort,             // the connection broke in the middle of the answer
};

struct RawAnswer {
  HttpEnd end = HttpEnd::NotSent;
  // The final answer's status; 0 without a head.
  int status = 0;
  // False when no complete answer head arrived (no connection, refused, TLS failure,
  // time-out before the head); the body is then empty.
  bool headReceived = false;
  // The final answer's head as the server sent it: status line first, every line ended
  // by CR LF, the empty line that closes the head included.
  Text head;
  // The body read before the answer ended or failed.
  Bytes body;
};

// Redirect hops followed at most; the answer of the last hop is returned after that.
inline constexpr int kMaxRedirects = 20;
// A head beyond this ends the transfer: a server that never ends its head is hostile.
inline constexpr size_t kMaxHeadBytes = 1 << 20;
// A body beyond this ends the transfer with what was read, so an endless answer cannot
// exhaust memory. Far above any page or API answer.
inline constexpr size_t kMaxBodyBytes = size_t{1} << 30;

// Sends the plan and reads the whole answer. Redirects are followed unless the plan says
// not to. nullopt when no request could be started at all.
std::optional<RawAnswer> CarryOutRequest(const RequestPlan& plan);
