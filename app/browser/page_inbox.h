#pragma once
// What a page of the web session hands over to the worker that reads it: the answers of the
// page's own requests to the two watched API paths, as they come, and whether it needs the
// user. The page's side writes on the window thread; a worker waits on it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

// The API paths whose answers are read: a work's detail and an author's list of works.
inline constexpr const char* kDetailAnswerPath = "/aweme/v1/web/aweme/detail/";
inline constexpr const char* kPostAnswerPath = "/aweme/v1/web/aweme/post/";

struct PageInbox {
  struct Answer {
    std::string path;  // kDetailAnswerPath or kPostAnswerPath
    std::string body;  // UTF-8, as the page received it
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> answers;
  bool needsUser = false;     // the page shows a captcha or says the browser is too old
  bool closedByUser = false;  // the user closed the page's window
};
