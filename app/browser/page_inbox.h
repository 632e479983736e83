#pragma once
// What a page of the browser hands over to the worker that reads it: the answers of the
// page's own requests to the watched API paths of the service's web host, as they come, and
// how the page stands. The page's own thread writes it; a collection's worker waits on it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "common/text_types.h"

// The API paths whose answers are read: a work's detail and an author's list of works.
inline constexpr const char* kDetailAnswerPath = "/aweme/v1/web/aweme/detail/";
inline constexpr const char* kPostAnswerPath = "/aweme/v1/web/aweme/post/";

struct PageInbox {
  struct Answer {
    std::string path;  // the watched path it answers
    std::string url;   // the request's whole address (UTF-8)
    int status = 0;    // the HTTP status
    Text body;         // as the page received it, in the program's texts
  };

  // How a page ended before its reader let it go.
  enum class Ended {
    No,
    ClosedByUser,  // its window was closed
    BrowserGone,   // the page or the browser crashed, was killed or stopped answering
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> answers;
  bool needsUser = false;  // the page shows a captcha or says the browser is too old
  Ended ended = Ended::No;
};
