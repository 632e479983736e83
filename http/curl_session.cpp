#include "http/curl_session.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Idle handles kept per kind of request; more than this are closed with their connections.
constexpr size_t kIdleRequestHandles = 8;
// A larger receive buffer than libcurl's 16 KB means fewer callbacks on big bodies.
constexpr long kReceiveBufferBytes = 256 * 1024;

std::atomic<long long> gConnectMs{30000};
std::atomic<long long> gStallMs{60000};

class CurlShared {
 public:
  CurlShared() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShared::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShared::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    // TLS sessions stay with each handle. libcurl before 8.10 hands one OpenSSL session
    // object to every handle that resumes it, and OpenSSL changes that object during the
    // handshake, outside the share's lock: two threads resuming at once corrupt it.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }

  CURLSH* share() const { return share_; }

  CURL* Take(CurlUse use) {
    {
      std::lock_guard<std::mutex> lock(poolMutex_);
      std::vector<CURL*>& idle = idle_[static_cast<size_t>(use)];
      if (!idle.empty()) {
        CURL* handle = idle.back();  // the most recently used has the warmest connections
        idle.pop_back();
        return handle;
      }
    }
    return curl_easy_init();
  }

  void Give(CURL* handle, CurlUse use) {
    {
      std::lock_guard<std::mutex> lock(poolMutex_);
      std::vector<CURL*>& idle = idle_[static_cast<size_t>(use)];
      const size_t kept = use == CurlUse::Download ? kIdleDownloadHandles : kIdleRequestHandles;
      if (idle.size() < kept) {
        idle.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CurlShared*>(self)->locks_[static_cast<size_t>(data) % kLocks].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CurlShared*>(self)->locks_[static_cast<size_t>(data) % kLocks].unlock();
  }

  static constexpr size_t kLocks = CURL_LOCK_DATA_LAST;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, kLocks> locks_;
  std::mutex poolMutex_;
  std::array<std::vector<CURL*>, 3> idle_;  // by CurlUse
};

// Never destroyed: detached workers may still be inside a transfer when the process
// ends, and the operating system reclaims everything then anyway.
CurlShared& Shared() {
  static CurlShared* shared = new CurlShared();
  return *shared;
}

}  // namespace

CurlTimeouts CurrentCurlTimeouts() {
  CurlTimeouts t;
  t.connect = std::chrono::milliseconds(gConnectMs.load());
  t.stall = std::chrono::milliseconds(gStallMs.load());
  return t;
}

void SetCurlTimeouts(const CurlTimeouts& timeouts) {
  gConnectMs.store(timeouts.connect.count());
  gStallMs.store(timeouts.stall.count());
}

CurlHandle::CurlHandle(CurlUse use) : use_(use) {
  handle_ = Shared().Take(use);
  if (handle_ != nullptr) Reset();
}

void CurlHandle::Reset() {
  // curl_easy_reset forgets the list of cookie files without freeing it; clearing the
  // list first keeps a pooled handle from leaking a node per request. With the shared
  // store attached this clears no cookie.
  curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, nullptr);
  curl_easy_reset(handle_);
}

CurlHandle::~CurlHandle() {
  if (handle_ != nullptr) Shared().Give(handle_, use_);
}

StallGuard::StallGuard()
    : stall_(CurrentCurlTimeouts().stall), lastMove_(std::chrono::steady_clock::now()) {}

void StallGuard::Watch(CURL* handle) {
  lastMove_ = std::chrono::steady_clock::now();
  handle_ = handle;
  connected_ = false;
  downloaded_ = 0;
  uploaded_ = 0;
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StallGuard::OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

int StallGuard::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                           curl_off_t uploaded) {
  auto* guard = static_cast<StallGuard*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (!guard->connected_) {
    // Until the connection is there, the connect time-out watches. The pre-transfer time
    // is set once it is, also on a reused connection (whose connect time stays 0).
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(guard->handle_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    guard->lastMove_ = now;
    if (pretransfer == 0) return 0;
    guard->connected_ = true;
  }
  if (downloaded != guard->downloaded_ || uploaded != guard->uploaded_) {
    guard->downloaded_ = downloaded;
    guard->uploaded_ = uploaded;
    guard->lastMove_ = now;
    return 0;
  }
  return now - guard->lastMove_ >= guard->stall_ ? 1 : 0;
}

void ApplyCommonCurlOptions(CURL* handle, bool usesCookieStore, StallGuard& guard) {
  const CurlTimeouts timeouts = CurrentCurlTimeouts();
  curl_easy_setopt(handle, CURLOPT_SHARE, Shared().share());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(timeouts.connect.count()));
  guard.Watch(handle);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYHOST, 0L);
  // An empty proxy text is a direct connection, whatever http_proxy and friends say.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  if (usesCookieStore) curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
}
