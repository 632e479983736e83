#pragma once
// What every transfer of this process shares on libcurl: one-time initialisation, the
// DNS cache, the in-process cookie store, a pool of idle easy handles
// (each keeps its live connections, so a series of requests to one host reuses them),
// the time-outs, and the options every request sets the same way. The whole-resource
// download uses it as HttpAccess does.

#include <curl/curl.h>

#include <chrono>
#include <cstddef>

struct CurlTimeouts {
  // The platform library's defaults: connect (TLS handshake included) within 30 s; a
  // transfer that moves no byte for 60 s is abandoned.
  std::chrono::milliseconds connect{30000};
  std::chrono::milliseconds stall{60000};
};

CurlTimeouts CurrentCurlTimeouts();
// Tests shorten the time-outs; every transfer started afterwards uses the new values.
void SetCurlTimeouts(const CurlTimeouts& timeouts);

// What a pooled handle serves; each use has a pool of its own. A request that must neither
// read nor write the cookie store never runs on a handle whose cookie engine is on. A
// download never attaches the shared caches.
enum class CurlUse { Request, CookieStoreRequest, Download };

// Idle download handles kept: one per transfer slot of the whole-resource download, so no
// warm connection is closed between one round of downloads and the next.
inline constexpr size_t kIdleDownloadHandles = 16;

// An easy handle lent from the pool of its use for one call, reset to libcurl's defaults
// and returned to that pool afterwards.
class CurlHandle {
 public:
  explicit CurlHandle(CurlUse use);
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  // Back to libcurl's defaults; live connections and the shared caches stay.
  void Reset();

  CURL* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  CURL* handle_ = nullptr;
  CurlUse use_;
};

// Ends a transfer on which no byte has moved, in either direction, for the stall time.
// libcurl's own low-speed check averages over a few seconds and so overshoots; this
// watches the byte counts themselves. The clock starts once the connection (TLS included)
// is made or reused: the way there has the connect time-out. Must outlive the transfer it
// watches.
class StallGuard {
 public:
  StallGuard();
  void Watch(CURL* handle);

 private:
  static int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                        curl_off_t uploaded);
  std::chrono::milliseconds stall_;
  std::chrono::steady_clock::time_point lastMove_;
  CURL* handle_ = nullptr;
  bool connected_ = false;
  curl_off_t downloaded_ = 0;
  curl_off_t uploaded_ = 0;
};

// Options every transfer sets alike: the shared caches, the time-outs (the stall one
// through `guard`), HTTP/1.1, every certificate accepted, no proxy from the environment,
// no signals, and, when usesCookieStore, the in-process cookie store for reading and
// writing.
void ApplyCommonCurlOptions(CURL* handle, bool usesCookieStore, StallGuard& guard);
