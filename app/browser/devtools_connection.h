#pragma once
// One connection to a browser over its DevTools pipe: the program's end of a socket pair
// whose other end the browser holds as its descriptors 3 and 4 (--remote-debugging-pipe),
// so no other program of the machine can reach it, as a TCP port could be.
//
// Any thread may send a command and wait for its answer, always for a bounded time. A
// thread of the connection reads what the browser sends: answers go to the commands waiting
// for them, events to the mailbox of their page's session. When the browser's end closes (it
// ended, crashed or was killed) every wait ends at once, and every mailbox closes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/browser/devtools_messages.h"

// The events of one page's session, in the order they came.
class DevToolsMailbox {
 public:
  // The next event; false when none came before `until`, or the mailbox is closed and empty.
  bool Next(DevToolsMessage& out, std::chrono::steady_clock::time_point until);
  // The session ended: its page was closed or crashed, or the browser is gone.
  bool Closed() const;

  void Put(DevToolsMessage&& message);
  void Close();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<DevToolsMessage> events_;
  bool closed_ = false;
};

class DevToolsConnection {
 public:
  struct Reply {
    bool answered = false;  // an answer came and it is no error
    Text error;             // why not, when not (an error's message, "timed out", ...)
    DevToolsMessage message;
  };

  // Takes the program's end of the socket pair.
  explicit DevToolsConnection(int socket);
  // Closes the connection: a browser whose pipe closes ends itself.
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Sends a command (params: JSON of an object) to the browser, or to the page of sessionId,
  // and waits at most timeout for its answer. A browser that lets the time pass has stopped
  // answering: the connection is broken off (Break).
  Reply Call(std::string_view method, std::string_view params = "{}",
             std::string_view sessionId = {},
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // From now on, the events of sessionId go to the mailbox returned. The browser's own
  // events (no session) go nowhere unless the empty id is listened to.
  std::shared_ptr<DevToolsMailbox> Listen(const Text& sessionId);
  void StopListening(const Text& sessionId);

  // Whether the browser's end is still open.
  bool Open() const;
  // Ends the connection as if the browser had gone: for a browser that stopped answering.
  void Break();

  // What the reader met that it could not read: malformed and oversized messages, answers
  // to nothing asked.
  std::uint64_t UnreadMessages() const;

 private:
  void ReadLoop();
  void Deliver(DevToolsFrames::Frame&& frame);
  bool Send(const std::string& text, std::chrono::steady_clock::time_point until);

  const int socket_;
  std::mutex sendMutex_;

  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool open_ = true;
  std::int64_t lastId_ = 0;
  // Commands waiting for their answers: an answer lands here until its caller takes it.
  std::map<std::int64_t, std::unique_ptr<DevToolsMessage>> waiting_;
  std::map<Text, std::shared_ptr<DevToolsMailbox>> mailboxes_;
  std::uint64_t unread_ = 0;

  std::thread reader_;
};
