/*
 * Downloads a URL into a file with libcurl. DownloadToFile refuses a second concurrent download to
 * the same path, writes into a temporary file in the target's folder, and holds a semaphore slot
 * while the transfer runs. On success it renames the temporary file over the target; on failure it
 * removes it and leaves an empty file at the target if none is there. Transfer sets up one easy
 * handle per call and judges success from curl's result, the HTTP status and the byte counts;
 * WriteToFile is its write callback.
 */
#include "app/resource_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <semaphore>
#include <set>

#include "fields/local_utf8.h"

namespace {

// Guards writing, the set of paths being downloaded now.
std::mutex writingMutex;
std::set<std::string> writing;  // native paths with a download in progress

// Caps how many transfers run at once; callers block here only after their temporary file exists.
std::counting_semaphore<kConcurrentDownloads> transferSlots(kConcurrentDownloads);

void InitCurlOnce() {
  static std::once_flag once;
  // curl_global_init must run once before any handle is made, whichever thread comes first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  int fd = -1;
  bool failed = false;
};

// Loops because write may take fewer bytes than asked; EINTR retries, and any other error returns
// 0, which curl treats as a write error and aborts on.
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

// Runs the transfer into fd; true when it completed with a 2xx status.
bool Transfer(const std::string& url, int fd, const DownloadSettings& settings) {
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Sink sink{fd};
  curl_blob ca{};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // An empty proxy string makes libcurl use no proxy, even one set in the environment.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // Without NOSIGNAL, libcurl's timeouts may use signals, which does not suit several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMilliseconds);
  // Together with LOW_SPEED_TIME, aborts a transfer that stays under 1 byte/s for
  // stallTimeoutSeconds.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (!settings.trustedCertificatePem.empty()) {
    ca.data = const_cast<char*>(settings.trustedCertificatePem.data());
    ca.len = settings.trustedCertificatePem.size();
    // CURL_BLOB_COPY makes curl keep its own copy of the PEM.
    ca.flags = CURL_BLOB_COPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
  }
  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t announced = -1;
  curl_off_t received = 0;
  // announced stays -1 when the server sent no length; then only received > 0 is checked.
  // Announced 1000 with 800 received fails.
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_cleanup(curl);
  // An error page is not a video, a body shorter than announced is not a whole one, and
  // no body at all is what a failed download leaves anyway.
  return code == CURLE_OK && !sink.failed && status >= 200 && status < 300 &&
         (announced < 0 || announced == received) && received > 0;
}

std::string FolderOf(const std::string& native) {
  // "a/b.mp4" gives "a", "/b.mp4" gives "/", and "b.mp4" gives ".".
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

}  // namespace

bool DownloadToFile(const Text& url, const Text& path, const DownloadSettings& settings) {
  if (path.empty()) return false;
  const std::string native = LocalToUtf8(path);
  {
    std::lock_guard lock(writingMutex);
    // A second caller for a path already in progress gets false at once and touches no file.
    if (!writing.insert(native).second) return false;
  }
  std::string temp = FolderOf(native) + "/.trawlix-download-XXXXXX";
  // mkostemp fills in the X's and creates the file exclusively. Being in the target's own folder
  // keeps the later rename on one file system.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  bool ok = false;
  if (fd >= 0) {
    ::fchmod(fd, 0644);
    // Waiting for a slot comes after the temporary file is made, so waiting callers already hold
    // their file descriptor.
    transferSlots.acquire();
    ok = !url.empty() && Transfer(url, fd, settings);
    transferSlots.release();
    // A failing close counts as a failed download even after a good transfer, since write errors
    // may surface only at close.
    ok = (::close(fd) == 0) && ok;
    // rename replaces any existing target in one step, so readers see either the old file or the
    // whole new one.
    if (ok) ok = ::rename(temp.c_str(), native.c_str()) == 0;
    // O_EXCL on the empty file leaves any file already at the target untouched.
    if (!ok) {
      ::unlink(temp.c_str());
      // What a failed download leaves: an empty file, never a part of a video.
      int empty = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (empty >= 0) ::close(empty);
    }
  }
  // Reached on every path after the insert, including when mkostemp failed, so the path is always
  // freed for the next caller.
  std::lock_guard lock(writingMutex);
  writing.erase(native);
  return ok;
}
