#include "app/platform/resource_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <set>

#include "app/platform/file_system.h"
#include "app/platform/picture_type.h"
#include "fields/local_utf8.h"
#include "http/curl_session.h"

namespace {

std::mutex writingMutex;
std::set<std::string> writing;  // native paths with a download in progress

std::counting_semaphore<kConcurrentDownloads> transferSlots(kConcurrentDownloads);
static_assert(kIdleDownloadHandles == kConcurrentDownloads,
              "every transfer slot keeps its handle, and its connections, between downloads");

struct Sink {
  int fd = -1;
  bool failed = false;
  int error = 0;     // errno of the failed write
  std::string head;  // the body's first bytes, which tell a picture's type
};

size_t WriteToFile(char* data, size_t size, size_t count, void* userdata) {
  Sink& sink = *static_cast<Sink*>(userdata);
  size_t total = size * count;
  if (sink.head.size() < kPictureSignatureBytes) {
    sink.head.append(data, std::min(total, kPictureSignatureBytes - sink.head.size()));
  }
  size_t done = 0;
  while (done < total) {
    ssize_t n = ::write(sink.fd, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink.failed = true;
      sink.error = errno;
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

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// The caller's header lines for libcurl; a line holding CR, LF or NUL would split or cut a
// header on the wire and is left out.
Slist HeaderList(const std::vector<Text>& lines) {
  Slist list;
  for (const Text& line : lines) {
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != Text::npos) continue;
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) continue;
    list.release();
    list.reset(grown);
  }
  return list;
}

DownloadFailure WriteFailureOf(int error) {
  return error == ENOSPC || error == EDQUOT ? DownloadFailure::DiskFull
                                            : DownloadFailure::WriteFailed;
}

// What one finished transfer amounts to. An error page is not a video, a body shorter
// than announced is not a whole one, and no body at all is what a refusing server sends.
MirrorAttempt AttemptOf(CURLcode code, const Sink& sink, long status, curl_off_t announced,
                        curl_off_t received, bool connected) {
  if (sink.failed) return {WriteFailureOf(sink.error), status};
  if (code == CURLE_OK) {
    if (status < 200 || status >= 300) return {DownloadFailure::HttpStatus, status};
    if (received <= 0) return {DownloadFailure::Refused, status};
    if (announced >= 0 && announced != received) return {DownloadFailure::CutShort, status};
    return {DownloadFailure::None, status};
  }
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return {status != 0 || connected ? DownloadFailure::Stalled : DownloadFailure::Unreachable,
              status};
    case CURLE_GOT_NOTHING:
      return {DownloadFailure::Refused, status};
    case CURLE_PARTIAL_FILE:
      return {DownloadFailure::CutShort, status};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return {status != 0 ? DownloadFailure::CutShort : DownloadFailure::Refused, status};
    default:
      return {status != 0 ? DownloadFailure::CutShort : DownloadFailure::Unreachable, status};
  }
}

// Runs one transfer of url into fd; head gets the body's first bytes.
MirrorAttempt Transfer(const std::string& url, curl_slist* headers, int fd,
                       const DownloadSettings& settings, const TransferProgress& progress,
                       std::string& head) {
  if (url.empty()) return {DownloadFailure::Unreachable};
  // A handle from the process-wide pool: libcurl is set up once for every transfer, and
  // a series of videos from one host reuses its connections.
  CurlHandle handle(CurlUse::Download);
  if (!handle) return {DownloadFailure::Unreachable};
  CURL* curl = handle.get();
  Sink sink;
  sink.fd = fd;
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
  // libcurl checks the speed only once connected: the way there has the connect time-out.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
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
  curl_off_t connectedAt = 0;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  // Set also on a reused connection, whose connect time stays 0.
  curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &connectedAt);
  head = std::move(sink.head);
  return AttemptOf(code, sink, status, announced, received, connectedAt > 0);
}

// What a download asks for: a video takes any whole body; a picture only one whose bytes
// are a picture, and that tells its type.
struct Wanted {
  bool picture = false;
  PictureType type = PictureType::Unknown;  // of the picture that arrived
};

// Asks each address in turn until one gives the whole body into fd, starting the file
// afresh for each.
void TryMirrors(const std::vector<Text>& mirrors, curl_slist* headers, int fd,
                const DownloadSettings& settings, const TransferProgress& progress,
                Wanted& wanted, DownloadOutcome& outcome) {
  for (size_t i = 0; i < mirrors.size(); ++i) {
    if (i > 0 && (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)) {
      outcome.attempts[i] = {WriteFailureOf(errno)};
      return;
    }
    std::string head;
    outcome.attempts[i] = Transfer(mirrors[i], headers, fd, settings, progress, head);
    if (wanted.picture && outcome.attempts[i].failure == DownloadFailure::None) {
      wanted.type = PictureTypeOf(head);
      if (wanted.type == PictureType::Unknown) outcome.attempts[i].failure = DownloadFailure::NotAPicture;
    }
    const DownloadFailure failure = outcome.attempts[i].failure;
    if (failure == DownloadFailure::None) {
      outcome.ok = true;
      outcome.mirror = static_cast<int>(i);
      return;
    }
    // The disk, not the address, failed: no other address would fare better.
    if (failure == DownloadFailure::DiskFull || failure == DownloadFailure::WriteFailed) return;
  }
}

// A name that cannot be the last part of a path on disk, also with room bytes added to its
// end: the download would fetch the whole body only to fail at the rename.
bool UnsafeFileName(const std::string& native, size_t room = 0) {
  const size_t slash = native.rfind('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
  return name.empty() || name == "." || name == ".." || name.size() + room > NAME_MAX;
}

// Temporary files are named after the downloading process, so that leftovers of a process
// that ended mid-transfer can be told from transfers still running.
constexpr std::string_view kTempPrefix = ".trawlix-download-";

std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// The download of a video into path, or of a picture into path + "." + its extension:
// the busy guard, the temporary file, the transfer slot, the mirrors and the rename. saved
// gets the file the body went to.
DownloadOutcome Download(const std::vector<Text>& mirrors, const std::vector<Text>& headerLines,
                         const Text& path, bool picture, const DownloadSettings& settings,
                         const TransferProgress& progress, Text& saved) {
  DownloadOutcome outcome;
  outcome.attempts.resize(mirrors.size());
  const std::string native = LocalToUtf8(path);
  if (path.empty() || UnsafeFileName(native, picture ? kLongestPictureExtension.size() : 0)) {
    outcome.file = DownloadFailure::UnsafeName;
    return outcome;
  }
  // A folder (or anything else that is no file) holding a video's name would refuse the
  // finished body: nothing is asked for it.
  struct stat held {};
  if (!picture && ::stat(native.c_str(), &held) == 0 && !S_ISREG(held.st_mode)) {
    outcome.file = DownloadFailure::WriteFailed;
    return outcome;
  }
  {
    std::lock_guard lock(writingMutex);
    if (!writing.insert(native).second) {
      outcome.file = DownloadFailure::Busy;
      return outcome;
    }
  }
  std::string temp = FolderOf(native) + "/" + std::string(kTempPrefix) +
                     std::to_string(::getpid()) + "-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    outcome.file = WriteFailureOf(errno);
  } else {
    ::fchmod(fd, 0644);
    const Slist headers = HeaderList(headerLines);
    Wanted wanted{picture};
    transferSlots.acquire();
    TryMirrors(mirrors, headers.get(), fd, settings, progress, wanted, outcome);
    transferSlots.release();
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    bool ok = outcome.ok && closeError == 0;
    // The extension comes from a fixed table, never from the answer.
    const std::string extension =
        picture ? "." + std::string(PictureExtension(wanted.type)) : std::string();
    const int renameError =
        ok && ::rename(temp.c_str(), (native + extension).c_str()) != 0 ? errno : 0;
    ok = ok && renameError == 0;
    if (ok) {
      saved = path + extension;
    } else {
      ::unlink(temp.c_str());
      // What a failed video download leaves: an empty file, never a part of a video. A
      // picture's name is not known without its bytes: nothing is left for it.
      if (!picture) {
        int empty = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (empty >= 0) ::close(empty);
      }
    }
    if (outcome.ok && !ok) {
      // The whole body arrived but could not be kept.
      outcome.attempts[outcome.mirror].failure = WriteFailureOf(closeError ? closeError : renameError);
      outcome.ok = false;
      outcome.mirror = -1;
    }
  }
  std::lock_guard lock(writingMutex);
  writing.erase(native);
  return outcome;
}

}  // namespace

DownloadOutcome DownloadToFile(const std::vector<Text>& mirrors,
                               const std::vector<Text>& headerLines, const Text& path,
                               const DownloadSettings& settings,
                               const TransferProgress& progress) {
  Text saved;
  return Download(mirrors, headerLines, path, false, settings, progress, saved);
}

FileDownload DownloadPicture(const std::vector<Text>& mirrors,
                             const std::vector<Text>& headerLines, const Text& stem,
                             const DownloadSettings& settings, const TransferProgress& progress) {
  FileDownload picture;
  picture.outcome = Download(mirrors, headerLines, stem, true, settings, progress, picture.path);
  return picture;
}

Text FindSavedPicture(const Text& stem) {
  if (stem.empty()) return Text();
  for (PictureType type : kPictureTypes) {
    const Text path = stem + "." + std::string(PictureExtension(type));
    if (FileSize(path) > 0) return path;
  }
  return Text();
}

bool DownloadToFile(const Text& url, const Text& path, const DownloadSettings& settings,
                    const TransferProgress& progress) {
  return DownloadToFile(std::vector<Text>{url}, {}, path, settings, progress).ok;
}

void RemoveDownloadLeftovers(const Text& folder) {
  if (folder.empty()) return;
  RemoveLeftoversOfEndedWriters(LocalToUtf8(folder), kTempPrefix);
}
