#include "app/browser/devtools_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool DevToolsMailbox::Next(DevToolsMessage& out, std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, until, [&] { return !events_.empty() || closed_; });
  if (events_.empty()) return false;
  out = std::move(events_.front());
  events_.pop_front();
  return true;
}

bool DevToolsMailbox::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void DevToolsMailbox::Put(DevToolsMessage&& message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    events_.push_back(std::move(message));
  }
  changed_.notify_all();
}

void DevToolsMailbox::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

DevToolsConnection::DevToolsConnection(int socket) : socket_(socket) {
  reader_ = std::thread([this] { ReadLoop(); });
}

DevToolsConnection::~DevToolsConnection() {
  Break();
  reader_.join();
  ::close(socket_);
}

void DevToolsConnection::Break() {
  // Both directions end: the reader sees the end of what comes, the browser its pipe closed.
  ::shutdown(socket_, SHUT_RDWR);
}

bool DevToolsConnection::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::uint64_t DevToolsConnection::UnreadMessages() const {
  std::lock_guard lock(mutex_);
  return unread_;
}

bool DevToolsConnection::Send(const std::string& text, std::chrono::steady_clock::time_point until) {
  std::lock_guard lock(sendMutex_);
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(socket_, text.data() + sent, text.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd out{socket_, POLLOUT, 0};
      ::poll(&out, 1, static_cast<int>(left.count()));
      continue;
    }
    return false;
  }
  return true;
}

DevToolsConnection::Reply DevToolsConnection::Call(std::string_view method, std::string_view params,
                                                   std::string_view sessionId,
                                                   std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  Reply reply;
  std::int64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (!open_) {
      reply.error = "browser gone";
      return reply;
    }
    id = ++lastId_;
    waiting_[id] = nullptr;
  }
  if (!Send(DevToolsCommandText(id, method, params, sessionId), until)) {
    // A browser that takes no more commands is as good as gone.
    Break();
    std::lock_guard lock(mutex_);
    waiting_.erase(id);
    reply.error = "browser takes no commands";
    return reply;
  }
  std::unique_lock lock(mutex_);
  answered_.wait_until(lock, until, [&] { return waiting_[id] != nullptr || !open_; });
  std::unique_ptr<DevToolsMessage> answer = std::move(waiting_[id]);
  waiting_.erase(id);
  if (answer == nullptr) {
    reply.error = open_ ? "timed out" : "browser gone";
    // A browser answers its commands within moments: one that lets a command's time pass
    // has stopped answering, and is let go, so that every wait on it ends now.
    if (open_) {
      lock.unlock();
      Break();
    }
    return reply;
  }
  reply.message = std::move(*answer);
  reply.answered = !reply.message.failed;
  if (reply.message.failed) reply.error = reply.message.error;
  return reply;
}

std::shared_ptr<DevToolsMailbox> DevToolsConnection::Listen(const Text& sessionId) {
  auto mailbox = std::make_shared<DevToolsMailbox>();
  std::lock_guard lock(mutex_);
  if (!open_) mailbox->Close();
  else mailboxes_[sessionId] = mailbox;
  return mailbox;
}

void DevToolsConnection::StopListening(const Text& sessionId) {
  std::shared_ptr<DevToolsMailbox> mailbox;
  {
    std::lock_guard lock(mutex_);
    const auto found = mailboxes_.find(sessionId);
    if (found == mailboxes_.end()) return;
    mailbox = std::move(found->second);
    mailboxes_.erase(found);
  }
  mailbox->Close();
}

void DevToolsConnection::Deliver(DevToolsFrames::Frame&& frame) {
  if (frame.tooLong) {
    // An answer too long to read is that command's failure, at once.
    const std::int64_t id = LeadingAnswerId(frame.text);
    auto failed = std::make_unique<DevToolsMessage>();
    failed->id = id;
    failed->failed = true;
    failed->error = "answer too long";
    std::lock_guard lock(mutex_);
    ++unread_;
    const auto found = waiting_.find(id);
    if (id != 0 && found != waiting_.end() && found->second == nullptr) {
      found->second = std::move(failed);
      answered_.notify_all();
    }
    return;
  }
  DevToolsMessage message;
  if (!ReadDevToolsMessage(frame.text, message)) {
    std::lock_guard lock(mutex_);
    ++unread_;
    return;
  }
  std::shared_ptr<DevToolsMailbox> mailbox;
  bool detached = false;
  {
    std::lock_guard lock(mutex_);
    if (message.id != 0) {
      const auto found = waiting_.find(message.id);
      // An answer to nothing asked, or a second answer to one command, is dropped.
      if (found == waiting_.end() || found->second != nullptr) {
        ++unread_;
        return;
      }
      found->second = std::make_unique<DevToolsMessage>(std::move(message));
      answered_.notify_all();
      return;
    }
    // A page's session that ends is told by the browser, not by the session itself.
    Text session = message.sessionId;
    if (session.empty() && message.method == "Target.detachedFromTarget") {
      session = message.Field("sessionId");
      detached = true;
    }
    const auto found = mailboxes_.find(session);
    if (found == mailboxes_.end()) return;
    mailbox = found->second;
    if (detached) mailboxes_.erase(found);
  }
  if (detached) mailbox->Close();
  else mailbox->Put(std::move(message));
}

void DevToolsConnection::ReadLoop() {
  DevToolsFrames frames;
  std::vector<DevToolsFrames::Frame> complete;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::recv(socket_, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    frames.Take(std::string_view(buffer.data(), static_cast<std::size_t>(n)), complete);
    for (DevToolsFrames::Frame& frame : complete) Deliver(std::move(frame));
    complete.clear();
  }
  std::map<Text, std::shared_ptr<DevToolsMailbox>> mailboxes;
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    mailboxes.swap(mailboxes_);
  }
  answered_.notify_all();
  for (auto& [session, mailbox] : mailboxes) mailbox->Close();
}
