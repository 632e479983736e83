#include "app/platform/resource_download.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string_view>
#include <set>

#include "app/platform/file_system.h"
#include "app/platform/picture_type.h"
#include "app/platform/range_answer.h"
#include "fields/local_utf8.h"
#include "http/curl_session.h"

namespace {

std::mutex writingMutex;
std::set<std::string> writing;  // native paths with a download in progress

std::counting_semaphore<kConcurrentDownloads> transferSlots(kConcurrentDownloads);
static_assert(kIdleDownloadHandles == kConcurrentDownloads,
              "every transfer slot keeps its handle, and its connections, between downloads");

// The temporary file of one download and what it holds: the first bytes of the body, or
// (for a video) the bytes an earlier transfer received, which the next one continues.
struct HeldFile {
  int fd = -1;
  std::string temp;             // its name now
  std::int64_t size = 0;        // the bytes it holds
  std::int64_t total = -1;      // the whole body's length as announced; -1 unknown
  bool resumable = false;       // a video: its bytes are kept across transfers
  std::string folder;           // where it lies
  std::string key;              // ResumeKey of the target's name
};

ContentRange ContentRangeOf(CURL* curl) {
  curl_header* header = nullptr;
  if (curl_easy_header(curl, "Content-Range", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
    return {};
  }
  return ParseContentRange(header->value);
}

AnswerHead HeadOf(CURL* curl) {
  AnswerHead answer;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  answer.length = length;
  answer.range = ContentRangeOf(curl);
  return answer;
}

struct Sink {
  HeldFile* held = nullptr;
  CURL* curl = nullptr;
  HeldBytes asked;                       // what the request asked for
  std::optional<AnswerMeaning> meaning;  // once the answer's head has been looked at
  bool rejected = false;  // the answer does not continue the held bytes, or runs past its total
  bool failed = false;
  int error = 0;     // errno of the failed write
  std::string head;  // the body's first bytes, which tell a picture's type
};

void NoteTotal(HeldFile& held, std::int64_t total);

// Looks at the answer's head when its first bytes come, and readies the held file for them:
// a whole body starts the file afresh. False when the transfer is to stop.
bool TakeAnswer(Sink& sink) {
  HeldFile& held = *sink.held;
  const AnswerHead answer = HeadOf(sink.curl);
  sink.meaning = MeaningOf(answer, sink.asked);
  if (*sink.meaning == AnswerMeaning::DoesNotFit) {
    sink.rejected = true;
    return false;
  }
  if (*sink.meaning != AnswerMeaning::StartAfresh) return true;
  if (held.size > 0 && (::ftruncate(held.fd, 0) != 0 || ::lseek(held.fd, 0, SEEK_SET) != 0)) {
    sink.failed = true;
    sink.error = errno;
    return false;
  }
  held.size = 0;
  NoteTotal(held, answer.length);
  return true;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* userdata) {
  Sink& sink = *static_cast<Sink*>(userdata);
  HeldFile& held = *sink.held;
  size_t total = size * count;
  if (!sink.meaning && !TakeAnswer(sink)) return 0;  // makes curl stop the transfer
  // An error page, or what a 416 sends: read past, never written.
  if (*sink.meaning != AnswerMeaning::Append && *sink.meaning != AnswerMeaning::StartAfresh) {
    return total;
  }
  // Never more than the announced whole: a body that runs past it is no copy of it.
  if (held.total >= 0 && held.size + static_cast<std::int64_t>(total) > held.total) {
    sink.rejected = true;
    return 0;
  }
  if (sink.head.size() < kPictureSignatureBytes) {
    sink.head.append(data, std::min(total, kPictureSignatureBytes - sink.head.size()));
  }
  size_t done = 0;
  while (done < total) {
    ssize_t n = ::write(held.fd, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink.failed = true;
      sink.error = errno;
      return 0;  // makes curl stop the transfer
    }
    done += static_cast<size_t>(n);
    held.size += n;
  }
  return total;
}

// Passes curl's progress on to a TransferProgress, throttled. A transfer that continues
// held bytes tells the bytes of the whole body, so a bar starts where they end.
struct ProgressRelay {
  const TransferProgress* listener = nullptr;
  const HeldFile* held = nullptr;
  std::chrono::steady_clock::time_point last{};
  curl_off_t lastTotal = 0;
};

int RelayProgress(void* userdata, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  ProgressRelay& relay = *static_cast<ProgressRelay*>(userdata);
  if (relay.held->resumable && relay.held->total > 0) {
    now = relay.held->size;
    total = relay.held->total;
  }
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
  return WriteErrorOf(error) == WriteError::NoSpace ? DownloadFailure::DiskFull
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

// Runs one transfer of url into the held file: from its first byte, or, when it holds part
// of a body whose length is known, from where that ends (Range: bytes=<size>-). The answer
// decides: a 206 that continues the held bytes appends, a whole body starts the file
// afresh, anything else leaves it as it was. head gets the body's first bytes. rejected
// tells an answer that did not fit (see TakeAnswer) or ran past its announced length.
MirrorAttempt Transfer(const std::string& url, curl_slist* headers, HeldFile& held,
                       const DownloadSettings& settings, const TransferProgress& progress,
                       std::string& head, bool& rejected) {
  rejected = false;
  if (url.empty()) return {DownloadFailure::Unreachable};
  // A handle from the process-wide pool: libcurl is set up once for every transfer, and
  // a series of videos from one host reuses its connections.
  CurlHandle handle(CurlUse::Download);
  if (!handle) return {DownloadFailure::Unreachable};
  CURL* curl = handle.get();
  Sink sink;
  sink.held = &held;
  sink.curl = curl;
  // Also when the held bytes are all of it: a 416 then says so.
  const bool resuming = held.resumable && held.size > 0 && held.total >= held.size;
  sink.asked = {resuming ? held.size : 0, held.total};
  const std::string range = std::to_string(sink.asked.asked) + "-";
  curl_blob ca{};
  ProgressRelay relay{&progress, &held};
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
  if (resuming) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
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
  // An answer without a body is looked at only now.
  if (!sink.meaning && code == CURLE_OK) {
    sink.meaning = MeaningOf(HeadOf(curl), sink.asked);
    sink.rejected = *sink.meaning == AnswerMeaning::DoesNotFit;
  }
  if (sink.meaning == AnswerMeaning::HeldIsWhole && code == CURLE_OK) {
    return {DownloadFailure::None, status};
  }
  // Curl cut off, and nothing that does not fit in the file.
  if (sink.rejected) {
    rejected = true;
    return {status == 416 ? DownloadFailure::HttpStatus : DownloadFailure::CutShort, status};
  }
  MirrorAttempt attempt = AttemptOf(code, sink, status, announced, received, connectedAt > 0);
  // A body continued from held bytes is whole only with all of them.
  if (attempt.failure == DownloadFailure::None && held.total >= 0 && held.size != held.total) {
    attempt.failure = DownloadFailure::CutShort;
  }
  return attempt;
}

// Forgets what the held file holds: the next transfer starts it afresh.
bool DropHeldBytes(HeldFile& held) {
  if (::ftruncate(held.fd, 0) != 0 || ::lseek(held.fd, 0, SEEK_SET) != 0) return false;
  held.size = 0;
  NoteTotal(held, -1);
  return true;
}

// What a download asks for: a video takes any whole body; a picture only one whose bytes
// are a picture, and that tells its type.
struct Wanted {
  bool picture = false;
  PictureType type = PictureType::Unknown;  // of the picture that arrived
};

// Asks each address in turn until one gives the whole body into the held file. A picture
// starts the file afresh for each; a video keeps what arrived and asks the next address for
// the rest. An address whose answer did not fit the held bytes (another start, another
// length, a 416 that does not end them, more bytes than announced) is asked once more for
// the whole body, the held bytes dropped: they may be what is wrong.
void TryMirrors(const std::vector<Text>& mirrors, curl_slist* headers, HeldFile& held,
                const DownloadSettings& settings, const TransferProgress& progress,
                Wanted& wanted, DownloadOutcome& outcome) {
  for (size_t i = 0; i < mirrors.size(); ++i) {
    if (!held.resumable && held.size > 0 && !DropHeldBytes(held)) {
      outcome.attempts[i] = {WriteFailureOf(errno)};
      return;
    }
    std::string head;
    bool rejected = false;
    outcome.attempts[i] = Transfer(mirrors[i], headers, held, settings, progress, head, rejected);
    if (rejected) {
      if (!DropHeldBytes(held)) {
        outcome.attempts[i] = {WriteFailureOf(errno)};
        return;
      }
      outcome.attempts[i] = Transfer(mirrors[i], headers, held, settings, progress, head, rejected);
      if (rejected && !DropHeldBytes(held)) {
        outcome.attempts[i] = {WriteFailureOf(errno)};
        return;
      }
    }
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
// that ended mid-transfer can be told from transfers still running. A video's carries, once
// its length is known, the key of its target's name and that length:
// ".trawlix-download-<pid>-<key>-<length>". What a failed video download received is kept
// beside its target as ".trawlix-partial-<key>-<length>" for the next download of it.
constexpr std::string_view kTempPrefix = ".trawlix-download-";
constexpr std::string_view kPartialPrefix = ".trawlix-partial-";
constexpr size_t kKeyDigits = 16;

std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// The key of a target's file name (not its folder): 16 hex digits of its FNV-1a hash, so a
// name of any length gives a short one.
std::string ResumeKey(const std::string& native) {
  const size_t slash = native.rfind('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(kKeyDigits, '0');
  for (size_t i = 0; i < kKeyDigits; ++i) key[kKeyDigits - 1 - i] = kHex[(hash >> (4 * i)) & 0xF];
  return key;
}

// "<key>-<length>" when name is prefix followed by that (and nothing else); false otherwise.
bool KeyAndLength(std::string_view name, std::string_view prefix, std::string& key,
                  std::int64_t& length) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  name.remove_prefix(prefix.size());
  if (name.size() < kKeyDigits + 2 || name[kKeyDigits] != '-') return false;
  for (size_t i = 0; i < kKeyDigits; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  length = DecimalOf(name.substr(kKeyDigits + 1));
  if (length <= 0) return false;
  key = std::string(name.substr(0, kKeyDigits));
  return true;
}

std::string PartialName(const std::string& folder, const std::string& key, std::int64_t length) {
  return folder + "/" + std::string(kPartialPrefix) + key + "-" + std::to_string(length);
}

// The held file's name while this process writes it: with the body's length once known
// ("u" while not), so that what a process ended mid-transfer received can be continued.
std::string InFlightName(const HeldFile& held, std::int64_t length) {
  return held.folder + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
         held.key + "-" + (length > 0 ? std::to_string(length) : std::string("u"));
}

// Takes over the partial of held's target, if one is kept: renamed to this process's name,
// opened, its bytes and length held. Partials of the target of other lengths go. False when
// there is none (or it could not be taken).
bool TakePartial(HeldFile& held) {
  DIR* dir = ::opendir(held.folder.c_str());
  if (!dir) return false;
  std::vector<std::pair<std::string, std::int64_t>> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string key;
    std::int64_t length = 0;
    if (KeyAndLength(entry->d_name, kPartialPrefix, key, length) && key == held.key) {
      found.emplace_back(entry->d_name, length);
    }
  }
  ::closedir(dir);
  bool taken = false;
  for (const auto& [name, length] : found) {
    const std::string from = held.folder + "/" + name;
    if (taken) {
      ::unlink(from.c_str());
      continue;
    }
    const std::string to = InFlightName(held, length);
    if (::rename(from.c_str(), to.c_str()) != 0) continue;  // another process took it
    const int fd = ::open(to.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      ::unlink(to.c_str());
      continue;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end <= 0 || end > length) {
      // Nothing of it, or more than the whole: no part of this body.
      ::close(fd);
      ::unlink(to.c_str());
      continue;
    }
    held.fd = fd;
    held.temp = to;
    held.size = end;
    held.total = length;
    taken = true;
  }
  return taken;
}

// Keeps what a failed video download received, when it is part of a body of known length,
// for the next download of the target; removes the held file otherwise.
void KeepOrRemove(const HeldFile& held) {
  if (held.resumable && held.size > 0 && held.total >= held.size &&
      ::rename(held.temp.c_str(), PartialName(held.folder, held.key, held.total).c_str()) == 0) {
    return;
  }
  ::unlink(held.temp.c_str());
}

void NoteTotal(HeldFile& held, std::int64_t total) {
  const bool changed = total != held.total;
  held.total = total;
  if (!held.resumable || !changed) return;
  const std::string name = InFlightName(held, total);
  if (::rename(held.temp.c_str(), name.c_str()) == 0) held.temp = name;
}

// Whether a download of the same collection found the disk full.
bool DiskFoundFull(const DownloadSettings& settings) {
  return settings.diskFull != nullptr && settings.diskFull->load();
}

bool DiskWasFull(const DownloadOutcome& outcome) {
  if (outcome.file == DownloadFailure::DiskFull) return true;
  return std::any_of(outcome.attempts.begin(), outcome.attempts.end(), [](const MirrorAttempt& a) {
    return a.failure == DownloadFailure::DiskFull;
  });
}

// After the transfers: the held file becomes the target when it holds the whole body;
// otherwise what it holds of a video is kept as the target's partial (or goes), and an empty
// file marks the failed video. saved gets the file the body went to.
void KeepWhatArrived(HeldFile& held, const std::string& native, const Text& path,
                     const Wanted& wanted, DownloadOutcome& outcome, Text& saved) {
  const int closeError = ::close(held.fd) == 0 ? 0 : errno;
  // What a full disk took of a video is its true start (held.size counts the bytes written,
  // no more): it is kept for the next download, once there is room. The bytes of a write
  // refused for another reason, or of a close that failed, are not trusted.
  const bool writeRefused = std::any_of(outcome.attempts.begin(), outcome.attempts.end(),
                                        [](const MirrorAttempt& a) {
                                          return a.failure == DownloadFailure::WriteFailed;
                                        });
  if (closeError != 0 || writeRefused) held.resumable = false;
  bool ok = outcome.ok && closeError == 0;
  // The extension comes from a fixed table, never from the answer.
  const std::string extension =
      wanted.picture ? "." + std::string(PictureExtension(wanted.type)) : std::string();
  const int renameError =
      ok && ::rename(held.temp.c_str(), (native + extension).c_str()) != 0 ? errno : 0;
  ok = ok && renameError == 0;
  if (ok) {
    saved = path + extension;
    return;
  }
  KeepOrRemove(held);
  // What a failed video download leaves: an empty file, never a part of a video. A
  // picture's name is not known without its bytes: nothing is left for it.
  if (!wanted.picture) {
    int empty = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (empty >= 0) ::close(empty);
  }
  if (outcome.ok) {
    // The whole body arrived but could not be kept.
    outcome.attempts[outcome.mirror].failure = WriteFailureOf(closeError ? closeError : renameError);
    outcome.ok = false;
    outcome.mirror = -1;
  }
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
  struct stat there {};
  if (!picture && ::stat(native.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    outcome.file = DownloadFailure::WriteFailed;
    return outcome;
  }
  if (DiskFoundFull(settings)) {
    outcome.file = DownloadFailure::DiskFull;
    return outcome;
  }
  {
    std::lock_guard lock(writingMutex);
    if (!writing.insert(native).second) {
      outcome.file = DownloadFailure::Busy;
      return outcome;
    }
  }
  HeldFile held;
  held.resumable = !picture;
  held.folder = FolderOf(native);
  held.key = ResumeKey(native);
  if (!held.resumable || !TakePartial(held)) {
    held.temp = held.folder + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    held.fd = ::mkostemp(held.temp.data(), O_CLOEXEC);
  }
  if (held.fd < 0) {
    outcome.file = WriteFailureOf(errno);
  } else {
    ::fchmod(held.fd, 0644);
    const Slist headers = HeaderList(headerLines);
    Wanted wanted{picture};
    transferSlots.acquire();
    // The disk may have filled while this download waited for its turn.
    if (DiskFoundFull(settings)) {
      outcome.file = DownloadFailure::DiskFull;
    } else {
      TryMirrors(mirrors, headers.get(), held, settings, progress, wanted, outcome);
    }
    transferSlots.release();
    KeepWhatArrived(held, native, path, wanted, outcome, saved);
  }
  // No other download of the collection is to try against a full disk.
  if (settings.diskFull != nullptr && DiskWasFull(outcome)) *settings.diskFull = true;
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
  const std::string native = LocalToUtf8(folder);
  // What a process that ended mid-transfer received of a body of known length becomes the
  // partial of its target; the rest goes.
  if (DIR* dir = ::opendir(native.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name.substr(0, kTempPrefix.size()) != kTempPrefix) continue;
      const std::string_view rest = name.substr(kTempPrefix.size());
      const size_t dash = rest.find('-');
      if (dash == std::string_view::npos || dash == 0 || dash > 9) continue;
      const std::int64_t writer = DecimalOf(rest.substr(0, dash));
      if (writer <= 0 || writer == ::getpid() || ::kill(static_cast<pid_t>(writer), 0) == 0 ||
          errno != ESRCH) {
        continue;
      }
      std::string key;
      std::int64_t length = 0;
      if (!KeyAndLength(rest.substr(dash + 1), "", key, length)) continue;
      ::renameat(::dirfd(dir), entry->d_name, ::dirfd(dir),
                 PartialName(".", key, length).substr(2).c_str());
    }
    ::closedir(dir);
  }
  RemoveLeftoversOfEndedWriters(native, kTempPrefix);
}

std::vector<PartialDownload> ListPartialDownloads(const Text& folder) {
  std::vector<PartialDownload> partials;
  std::vector<FolderEntry> entries;
  if (folder.empty() || !ListFolder(folder, entries)) return partials;
  // Each file of the folder by the key of its name, so a partial finds the file it is for.
  std::map<std::string, const FolderEntry*> files;
  for (const FolderEntry& entry : entries) {
    if (entry.isFile) files.emplace(ResumeKey(LocalToUtf8(entry.name)), &entry);
  }
  for (const FolderEntry& entry : entries) {
    std::string key;
    std::int64_t length = 0;
    if (!KeyAndLength(entry.name, kPartialPrefix, key, length)) continue;
    PartialDownload partial{entry.name, Text(), -1};
    if (const auto file = files.find(key); file != files.end() && file->second != &entry) {
      partial.file = file->second->name;
      partial.fileSize = file->second->size;
    }
    partials.push_back(std::move(partial));
  }
  return partials;
}

void RemovePartialDownload(const Text& folder, const PartialDownload& partial) {
  if (folder.empty() || partial.name.empty()) return;
  DeleteFile(folder + "/" + partial.name);
}
