#include "app/platform/resource_download.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <set>

#include "fields/local_utf8.h"
#include "http/curl_session.h"

namespace {

std::mutex writingMutex;
std::set<std::string> writing;  // native paths with a download in progress

std::counting_semaphore<kConcurrentDownloads> transferSlots(kConcurrentDownloads);

struct Sink {
  int fd = -1;
  bool failed = false;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* userdata) {
  Sink& sink = *static_cast<Sink*>(userdata);
  size_t total = size * count;
  size_t done = 0;
  while (done < total) {
    ssize_t n = ::write(sink.fd, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink.failed = true;
      return 0;  // makes curl stop the transfer
    }
    done += static_cast<size_t>(n);
  }
  return total;
}

// Passes curl's progress on to a TransferProgress, throttled.
struct ProgressRelay {
  const TransferProgress* listener = nullptr;
  std::chrono::steady_clock::time_point last{};
  curl_off_t lastTotal = 0;
};

int RelayProgress(void* userdata, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  ProgressRelay& relay = *static_cast<ProgressRelay*>(userdata);
  const auto clock = std::chrono::steady_clock::now();
  // A length just announced is told at once, so a bar can leave its unknown state.
  const bool newLength = total != relay.lastTotal;
  if (!newLength && clock - relay.last < std::chrono::milliseconds(kProgressIntervalMilliseconds)) {
    return 0;
  }
  relay.last = clock;
  relay.lastTotal = total;
  (*relay.listener)(now, total > 0 ? total : -1);
  return 0;
}

// Runs the transfer into fd; true when it completed with a 2xx status.
bool Transfer(const std::string& url, int fd, const DownloadSettings& settings,
              const TransferProgress& progress) {
  // A handle from the process-wide pool: libcurl is set up once for every transfer, and
  // a series of videos from one host reuses its connections.
  CurlHandle handle(false);
  if (!handle) return false;
  CURL* curl = handle.get();
  Sink sink{fd};
  curl_blob ca{};
  ProgressRelay relay{&progress};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMilliseconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (progress) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, RelayProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &relay);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  if (!settings.trustedCertificatePem.empty()) {
    ca.data = const_cast<char*>(settings.trustedCertificatePem.data());
    ca.len = settings.trustedCertificatePem.size();
    ca.flags = CURL_BLOB_COPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
  }
  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t announced = -1;
  curl_off_t received = 0;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  // An error page is not a video, a body shorter than announced is not a whole one, and
  // no body at all is what a failed download leaves anyway.
  return code == CURLE_OK && !sink.failed && status >= 200 && status < 300 &&
         (announced < 0 || announced == received) && received > 0;
}

// Temporary files are named after the downloading process, so that leftovers of a process
// that ended mid-transfer can be told from transfers still running.
constexpr std::string_view kTempPrefix = ".trawlix-download-";

std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

}  // namespace

bool DownloadToFile(const Text& url, const Text& path, const DownloadSettings& settings,
                    const TransferProgress& progress) {
  if (path.empty()) return false;
  const std::string native = LocalToUtf8(path);
  {
    std::lock_guard lock(writingMutex);
    if (!writing.insert(native).second) return false;
  }
  std::string temp = FolderOf(native) + "/" + std::string(kTempPrefix) +
                     std::to_string(::getpid()) + "-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  bool ok = false;
  if (fd >= 0) {
    ::fchmod(fd, 0644);
    transferSlots.acquire();
    ok = !url.empty() && Transfer(url, fd, settings, progress);
    transferSlots.release();
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), native.c_str()) == 0;
    if (!ok) {
      ::unlink(temp.c_str());
      // What a failed download leaves: an empty file, never a part of a video.
      int empty = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (empty >= 0) ::close(empty);
    }
  }
  std::lock_guard lock(writingMutex);
  writing.erase(native);
  return ok;
}

void RemoveDownloadLeftovers(const Text& folder) {
  if (folder.empty()) return;
  const std::string native = LocalToUtf8(folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) continue;
    std::string_view rest = name.substr(kTempPrefix.size());
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || digits == rest.size() || rest[digits] != '-') continue;
    const pid_t writer = static_cast<pid_t>(std::stol(std::string(rest.substr(0, digits))));
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}
