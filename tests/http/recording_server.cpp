/*
 * Runs a loopback server whose accept thread hands each connection to a thread of its own. Each
 * connection thread reads whole requests by their head and Content-Length, records them under the
 * shared mutex, and writes back whatever the current responder returns. The mutex guards the
 * responder, the recorded requests, the accept count, the set of open descriptors and the stopping
 * flag. The destructor sets that flag, shuts down every open socket, wakes the accept thread
 * through a pipe and joins all threads. A late server keeps its accept queue full with a filler
 * connection until the delay passes.
 */
#include "tests/http/recording_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace {

SSL_CTX* MakeServerContext() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  SSL_CTX_use_certificate(ctx, cert);
  SSL_CTX_use_PrivateKey(ctx, key);
  X509_free(cert);
  EVP_PKEY_free(key);
  return ctx;
}

// Each byte is cast to unsigned char because a byte above 0x7F, read as a negative char, would be
// outside tolower's range.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The search needs the CR LF before the name, and 17 is the length of that searched text, so
// strtoull starts right after the colon, skips the spaces and stops at the CR. A head without the
// header gives 0, meaning no body.
size_t ContentLengthOf(const std::string& head) {
  const std::string lower = Lower(head);
  const size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

}  // namespace

// One accepted socket, read and written through TLS when ssl is set and directly otherwise.
struct RecordingServer::Connection {
  int fd = -1;
  SSL* ssl = nullptr;
  std::string pending;  // bytes read past the end of the last request

  // End of stream and every error both become -1, so callers only test for a positive count.
  long Read(char* buffer, size_t size) {
    if (ssl != nullptr) {
      const int n = SSL_read(ssl, buffer, static_cast<int>(size));
      return n > 0 ? n : -1;
    }
    const ssize_t n = ::recv(fd, buffer, size, 0);
    return n > 0 ? n : -1;
  }

  // Loops because send and SSL_write may take fewer bytes than offered. Each SSL_write is capped
  // at 1 GiB since its length is an int. Stops with false at the first write that fails or takes
  // nothing.
  bool Write(const char* data, size_t size) {
    while (size > 0) {
      long n;
      if (ssl != nullptr) {
        n = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      } else {
        n = ::send(fd, data, size, MSG_NOSIGNAL);
      }
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
};

// Binds port 0, reads which port the kernel chose and closes the socket without listening, so
// connecting there is refused.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// The caller's header lines are pasted in as given, so each must end with its own CR LF. For
// example, AnswerWith("ok") gives the 200 status line, Content-Length: 2, a blank line and ok.
CannedAnswer AnswerWith(const std::string& body, const std::string& extraHeaderLines,
                        const std::string& statusLine) {
  CannedAnswer answer;
  answer.bytes = statusLine + "\r\n" + extraHeaderLines +
                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return answer;
}

RecordingServer::RecordingServer(bool tls, std::chrono::milliseconds letInAfter)
    : tls_(tls), letInAfter_(letInAfter) {
  // A client that hangs up mid-answer must not end the test process.
  ::signal(SIGPIPE, SIG_IGN);
  responder_ = [](const std::string&) { return AnswerWith("ok"); };
  if (tls_) sslContext_ = MakeServerContext();
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  // Benchmarks open many connections at once: a short queue would make the kernel drop
  // some, and their clients send them again only a second later. A late server starts
  // with room for one connection, its own filler.
  const int backlog = letInAfter_.count() > 0 ? 0 : SOMAXCONN;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, backlog) != 0 || ::pipe(wakePipe_) != 0) {
    throw std::runtime_error("recording server: cannot listen");
  }
  socklen_t length = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
  port_ = ntohs(addr.sin_port);
  // The filler takes the single slot of a backlog of 0, so the kernel drops later connection
  // attempts until AcceptLoop accepts it.
  if (letInAfter_.count() > 0) {
    fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fillerFd_ < 0 || ::connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      throw std::runtime_error("recording server: cannot fill the accept queue");
    }
  }
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The flag is set and the sockets are shut down under the mutex, so AcceptLoop can't register a
// connection after this sweep; a shut-down socket makes its thread's blocked read or write fail.
// The accept thread is joined before threads_ is walked because it is the only thread that adds to
// it.
RecordingServer::~RecordingServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (const int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
  }
  stopped_.notify_all();
  const char wake = 0;
  (void)!::write(wakePipe_[1], &wake, 1);
  acceptThread_.join();
  for (std::thread& t : threads_) t.join();
  ::close(listenFd_);
  if (fillerFd_ >= 0) ::close(fillerFd_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
  if (sslContext_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

std::string RecordingServer::BaseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void RecordingServer::SetResponder(Responder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<std::string> RecordingServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::string RecordingServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.empty() ? std::string() : requests_.back();
}

int RecordingServer::ConnectionsAccepted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

void RecordingServer::AcceptLoop() {
  if (letInAfter_.count() > 0) {
    pollfd wake{wakePipe_[0], POLLIN, 0};
    // A byte on the wake pipe before the delay ends means the server is being destroyed, so nobody
    // is ever let in.
    if (::poll(&wake, 1, static_cast<int>(letInAfter_.count())) > 0) return;
    // Listening again sets the queue's length: room for everyone from now on.
    ::listen(listenFd_, SOMAXCONN);
    const int filler = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (filler >= 0) ::close(filler);
  }
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the lock the destructor sets it with: a connection accepted after the sweep of
    // openFds_ is closed here rather than given a thread nothing would shut down.
    if (stopping_) {
      ::close(fd);
      return;
    }
    ++accepted_;
    openFds_.insert(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

// Returns false when the stream ends or fails before the head is complete, still passing on any
// partial bytes so they are recorded. If the stream ends inside the body, the bytes received so
// far count as the request and the result is true.
bool RecordingServer::ReadRequest(Connection& conn, std::string& request) {
  std::string data = std::move(conn.pending);
  conn.pending.clear();
  char buffer[16384];
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // A SOCKS greeting is no HTTP: record what came and stop.
    if (!data.empty() && (data[0] == 4 || data[0] == 5)) {
      request = data;
      return false;
    }
    const long n = conn.Read(buffer, sizeof buffer);
    if (n <= 0) {
      if (!data.empty()) request = data;
      return false;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  // For example, POST / HTTP/1.1 CR LF Content-Length: 3 CR LF CR LF abc puts headEnd at 34, so
  // total is 34 + 4 + 3 = 41, the whole message. Only the head is searched, so a Content-Length
  // inside a body doesn't count.
  const size_t total = headEnd + 4 + ContentLengthOf(data.substr(0, headEnd + 2));
  while (data.size() < total) {
    const long n = conn.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  request = data.substr(0, total);
  // Bytes past total belong to the next pipelined request and start the next call's data.
  if (data.size() > total) conn.pending = data.substr(total);
  return true;
}

void RecordingServer::StallUntilStopped() {
  std::unique_lock<std::mutex> lock(mutex_);
  stopped_.wait(lock, [this] { return stopping_; });
}

void RecordingServer::Serve(int fd) {
  Connection conn;
  conn.fd = fd;
  bool ok = true;
  if (tls_) {
    conn.ssl = SSL_new(static_cast<SSL_CTX*>(sslContext_));
    SSL_set_fd(conn.ssl, fd);
    ok = SSL_accept(conn.ssl) == 1;
  }
  while (ok) {
    std::string request;
    const bool complete = ReadRequest(conn, request);
    Responder responder;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Incomplete requests are recorded too, such as a SOCKS greeting. The responder is copied
      // under the lock and called outside it, so SetResponder may run meanwhile.
      if (!request.empty()) requests_.push_back(request);
      responder = responder_;
    }
    if (!complete) break;
    const CannedAnswer answer = responder(request);
    if (!conn.Write(answer.bytes.data(), answer.bytes.size())) break;
    // The extra body is sent in 64 KiB chunks of one shared string, so a huge body needs no memory
    // of its size.
    static const std::string kFill(1 << 16, 'x');
    for (uint64_t left = answer.extraBodyBytes; left > 0 && ok;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kFill.size()));
      ok = conn.Write(kFill.data(), n);
      left -= n;
    }
    if (answer.stallAfter) {
      StallUntilStopped();
      break;
    }
    if (answer.closeAfter) break;
  }
  if (conn.ssl != nullptr) {
    SSL_shutdown(conn.ssl);
    SSL_free(conn.ssl);
  }
  // The descriptor leaves openFds_ and is closed under the lock, so the destructor never shuts
  // down a number that was already closed and reused.
  std::lock_guard<std::mutex> lock(mutex_);
  openFds_.erase(fd);
  ::close(fd);
}
