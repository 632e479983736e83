// The connection to a browser, against a peer of the test's own on the other end of the
// socket pair: answers find their commands in any order, events find their page's mailbox,
// and nothing the peer sends (broken, huge, unasked, nothing at all, or its end closing)
// crashes the program or leaves a wait without an end.

#include "app/browser/devtools_connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// The browser's end, as the test plays it.
class Peer {
 public:
  Peer() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    connection = std::make_unique<DevToolsConnection>(ends[0]);
    fd_ = ends[1];
  }
  ~Peer() {
    connection.reset();
    if (fd_ >= 0) ::close(fd_);
  }

  // The next command the program sent, whole.
  std::string NextCommand() {
    for (;;) {
      const std::size_t end = pending_.find('\0');
      if (end != std::string::npos) {
        std::string command = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return command;
      }
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  void CloseEnd() {
    ::close(fd_);
    fd_ = -1;
  }

  std::unique_ptr<DevToolsConnection> connection;

 private:
  int fd_ = -1;
  std::string pending_;
};

// The id of a command as the program wrote it.
std::string IdOf(const std::string& command) {
  const std::size_t start = command.find(':') + 1;
  return command.substr(start, command.find(',') - start);
}

TEST(DevToolsConnectionTest, AnswersFindTheirCommandsInAnyOrder) {
  Peer peer;
  auto first = std::async(std::launch::async, [&] { return peer.connection->Call("A.first", "{}", {}, 5s); });
  const std::string a = peer.NextCommand();
  auto second = std::async(std::launch::async, [&] { return peer.connection->Call("B.second", "{}", {}, 5s); });
  const std::string b = peer.NextCommand();
  EXPECT_NE(a.find("\"method\":\"A.first\""), std::string::npos) << a;
  // Answered the other way round, with a broken message, an answer to nothing asked and an
  // event of no listened session between them.
  peer.Send("{\"id\":" + IdOf(b) + ",\"result\":{\"v\":\"b\"}}\0"s + "{broken\0"s +
            "{\"id\":999,\"result\":{}}\0"s + "{\"method\":\"X.y\",\"params\":{}}\0"s +
            "{\"id\":" + IdOf(a) + ",\"result\":{\"v\":\"a\"}}\0"s);
  const DevToolsConnection::Reply ra = first.get(), rb = second.get();
  ASSERT_TRUE(ra.answered);
  ASSERT_TRUE(rb.answered);
  EXPECT_EQ(ra.message.Field("v"), "a");
  EXPECT_EQ(rb.message.Field("v"), "b");
  // A second answer to a command already answered is dropped as well.
  peer.Send("{\"id\":" + IdOf(a) + ",\"result\":{\"v\":\"again\"}}\0"s);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (peer.connection->UnreadMessages() < 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(peer.connection->UnreadMessages(), 3u);
}

TEST(DevToolsConnectionTest, ErrorsTooLongAnswersAndSilenceEndTheirCallsWithWhy) {
  Peer peer;
  auto failing = std::async(std::launch::async, [&] { return peer.connection->Call("A.fail", "{}", {}, 5s); });
  peer.Send("{\"id\":" + IdOf(peer.NextCommand()) + ",\"error\":{\"code\":-32000,\"message\":\"No session\"}}\0"s);
  DevToolsConnection::Reply reply = failing.get();
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(reply.error, "No session");

  // An answer longer than any message read whole fails its command as soon as it ends.
  auto huge = std::async(std::launch::async, [&] { return peer.connection->Call("A.huge", "{}", {}, 60s); });
  const std::string id = IdOf(peer.NextCommand());
  const auto started = std::chrono::steady_clock::now();
  peer.Send("{\"id\":" + id + ",\"result\":{\"body\":\"" + std::string(kMostDevToolsMessageBytes, 'x') + "\"}}\0"s);
  reply = huge.get();
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(reply.error, "answer too long");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

  EXPECT_TRUE(peer.connection->Open());

  // No answer at all: the call ends when its time is up, and a browser that stopped
  // answering is let go, so no later wait on it lasts.
  reply = peer.connection->Call("A.silent", "{}", {}, 200ms);
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(reply.error, "timed out");
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (peer.connection->Open() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(peer.connection->Open());
  EXPECT_EQ(peer.connection->Call("A.after", "{}", {}, 60s).error, "browser gone");
}

TEST(DevToolsConnectionTest, EventsReachTheMailboxOfTheirSessionUntilItIsDetached) {
  Peer peer;
  const auto mailbox = peer.connection->Listen("S1");
  peer.Send("{\"method\":\"Network.loadingFinished\",\"params\":{\"requestId\":\"r1\"},\"sessionId\":\"S1\"}\0"s
            "{\"method\":\"Network.loadingFinished\",\"params\":{\"requestId\":\"r2\"},\"sessionId\":\"S2\"}\0"s
            "{\"method\":\"Target.detachedFromTarget\",\"params\":{\"sessionId\":\"S1\"}}\0"s);
  DevToolsMessage event;
  ASSERT_TRUE(mailbox->Next(event, std::chrono::steady_clock::now() + 5s));
  EXPECT_EQ(event.Field("requestId"), "r1");
  EXPECT_FALSE(mailbox->Next(event, std::chrono::steady_clock::now() + 5s)) << "closed, not waited for";
  EXPECT_TRUE(mailbox->Closed());
}

TEST(DevToolsConnectionTest, BrowserThatGoesEndsEveryWaitAtOnce) {
  Peer peer;
  const auto mailbox = peer.connection->Listen("S1");
  auto waiting = std::async(std::launch::async, [&] { return peer.connection->Call("A.wait", "{}", {}, 60s); });
  peer.NextCommand();
  const auto started = std::chrono::steady_clock::now();
  peer.CloseEnd();
  const DevToolsConnection::Reply reply = waiting.get();
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(reply.error, "browser gone");
  DevToolsMessage event;
  EXPECT_FALSE(mailbox->Next(event, std::chrono::steady_clock::now() + 60s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_FALSE(peer.connection->Open());
  // Later calls and listeners end at once too.
  EXPECT_EQ(peer.connection->Call("A.after", "{}", {}, 60s).error, "browser gone");
  EXPECT_TRUE(peer.connection->Listen("S2")->Closed());
}

TEST(DevToolsConnectionTest, BrowserThatTakesNoMoreIsBrokenOffWithinTheCallsTime) {
  Peer peer;
  // The peer reads nothing: a command larger than the socket's buffer cannot be sent whole,
  // and the program's send would wait for ever.
  const std::string big(8 << 20, 'a');
  const auto started = std::chrono::steady_clock::now();
  const DevToolsConnection::Reply reply =
      peer.connection->Call("A.big", "{\"v\":\"" + big + "\"}", {}, 300ms);
  EXPECT_FALSE(reply.answered);
  EXPECT_EQ(reply.error, "browser takes no commands");
  while (peer.connection->Open() && std::chrono::steady_clock::now() - started < 30s) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(peer.connection->Open());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

}  // namespace
