#pragma once
// A loopback HTTP(S) server for tests and benchmarks that records the raw bytes of every
// request it receives and answers with canned bytes, exactly as given: what goes over the
// wire in both directions is byte for byte what a test states. HTTPS uses a self-signed
// certificate made when the server starts. Binds 127.0.0.1, port 0.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct CannedAnswer {
  std::string bytes;             // head and body, sent as they are
  uint64_t extraBodyBytes = 0;   // this many 'x' bytes follow (large bodies without a string)
  bool stallAfter = false;       // then send nothing more and keep the connection open
  bool closeAfter = false;       // then close the connection
};

// A plain answer with a Content-Length, status 200 unless told.
CannedAnswer AnswerWith(const std::string& body, const std::string& extraHeaderLines = "",
                        const std::string& statusLine = "HTTP/1.1 200 OK");

// A loopback port on which nothing listens any more.
int ClosedPort();

class RecordingServer {
 public:
  using Responder = std::function<CannedAnswer(const std::string& rawRequest)>;

  // letInAfter: for this long after the start the server's accept queue is held full, so
  // the kernel drops connection requests and a client gets in only when it sends its
  // request again (a second or more after the first): a connection made late.
  explicit RecordingServer(bool tls = false, std::chrono::milliseconds letInAfter = {});
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string BaseUrl() const;

  void SetResponder(Responder responder);
  // Every request received so far, raw, in the order of arrival.
  std::vector<std::string> Requests() const;
  std::string LastRequest() const;
  int ConnectionsAccepted() const;

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(int fd);
  bool ReadRequest(Connection& conn, std::string& request);
  void StallUntilStopped();

  bool tls_;
  std::chrono::milliseconds letInAfter_;
  int listenFd_ = -1;
  int fillerFd_ = -1;  // the connection that fills the accept queue until letInAfter_
  int wakePipe_[2] = {-1, -1};
  int port_ = 0;
  void* sslContext_ = nullptr;  // SSL_CTX, kept opaque to spare includers OpenSSL

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  Responder responder_;
  std::vector<std::string> requests_;
  std::set<int> openFds_;
  int accepted_ = 0;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};
