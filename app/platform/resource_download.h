#pragma once
// The whole-resource download: an HTTP(S) GET of a URL, redirects followed, streamed into a
// file. The body goes into a temporary file beside the target and is renamed into place only
// when the transfer completed, so the target never holds a partial or an error page.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/text_types.h"

struct DownloadSettings {
  long connectTimeoutMilliseconds = 30000;
  // A transfer that moves no byte for this long is abandoned.
  long stallTimeoutSeconds = 60;
  // Certificates (PEM) trusted instead of the system's authorities; empty: the system's.
  std::string trustedCertificatePem;
  // Shared by the downloads of one collection: a download whose write finds the disk full
  // sets it, and a download that finds it set when its turn to transfer comes asks for
  // nothing and ends at once (DiskFull): no transfer is tried against a full disk again.
  // Null: each download finds out for itself.
  std::atomic<bool>* diskFull = nullptr;
};

// Bytes of the body received so far and its announced length (-1 while unknown). Called on
// the downloading thread, at once when the length becomes known and otherwise at most once
// per kProgressIntervalMilliseconds, so a listener may do a little work each time.
using TransferProgress = std::function<void(std::int64_t received, std::int64_t total)>;
inline constexpr int kProgressIntervalMilliseconds = 250;

// Downloads url into the file at path (GBK). True when a whole, non-empty body arrived with a
// 2xx status (and the announced length) and was renamed into place. On any failure of the
// transfer an empty file is left at path (unless a file is already there), which is what a
// failed download looks like to the verify pass; when the folder cannot be written, nothing
// is left; when something that is no file (a folder) holds the name, nothing is asked
// for. Only http and https are fetched, also after redirects. While another download to
// the same path runs in this process, this one fails at once and touches nothing.
// Memory use stays small whatever the size of the body.
// progress, when given, hears how far the transfer has come (see TransferProgress); it
// changes nothing of what is fetched or written.
bool DownloadToFile(const Text& url, const Text& path, const DownloadSettings& settings = {},
                    const TransferProgress& progress = {});

// Why one address of a video gave no video.
enum class DownloadFailure {
  None,         // it gave the whole video
  NotTried,     // an earlier address gave the video, or the download ended before this one
  HttpStatus,   // an answer with an error status (see MirrorAttempt::status), e.g. the CDN's 403
  Refused,      // an answer without a body, or the connection closed without an answer
  Unreachable,  // no connection: no address, a name that does not resolve, refused, not verified
  Stalled,      // no byte moved for the stall time
  CutShort,     // the body ended before its announced length, or the connection broke
  DiskFull,     // the disk (or the user's quota) is full
  WriteFailed,  // the file could not be created or written for another reason
  UnsafeName,   // the file's name cannot be a name on disk (empty, "." or "..", too long)
  Busy,         // another download to the same file is running in this process
  NotAPicture,  // a picture was asked for and the answer is none (an error page, unknown bytes)
};

struct MirrorAttempt {
  DownloadFailure failure = DownloadFailure::NotTried;
  long status = 0;  // the HTTP status of the last answer, 0 without one
};

struct DownloadOutcome {
  bool ok = false;
  int mirror = -1;  // the address that gave the video
  // A failure of the file itself, before any address was asked (UnsafeName, WriteFailed,
  // Busy); None otherwise.
  DownloadFailure file = DownloadFailure::None;
  std::vector<MirrorAttempt> attempts;  // one per address, in their order
};

// Downloads a video that several addresses (mirrors) offer into the file at path: each
// address in order, the first first, until one yields the whole video. What a transfer
// received is kept: the next address (and, after a failure, the next download of path, in
// this process or a later one) asks for the rest only (Range: bytes=<held>-) and appends
// an answer 206 whose Content-Range starts at the held bytes and ends the length the held
// bytes came with; a 200 starts the file afresh; a 416 whose length is that of the held
// bytes completes it; any other answer to a range (another start or length, more bytes
// than announced) drops the held bytes and is asked once more for the whole body. The
// file gets path's name only when it holds the announced length. Each attempt sends
// headerLines ("Name: value"; a line holding CR, LF or NUL is left out). The promises of the
// single-address form hold for the series as a whole: the file appears only whole, a failure
// of every address leaves an empty file, nothing half-written is left under the video's
// name. A failed write (a full disk) ends the series at once: no other address would fare
// better; what a full disk took is kept as the partial, the true start of the video. The
// attempts tell, per address, why it gave no video. What an answer to a range means is
// range_answer.h's.
DownloadOutcome DownloadToFile(const std::vector<Text>& mirrors,
                               const std::vector<Text>& headerLines, const Text& path,
                               const DownloadSettings& settings = {},
                               const TransferProgress& progress = {});

// A download whose file is named by what arrived, and where it went.
struct FileDownload {
  DownloadOutcome outcome;
  Text path;  // the file the download was saved to; empty unless outcome.ok
};

// Downloads a picture (of an image post) that several addresses offer, as a video is
// downloaded (each address in order with headerLines, one transfer slot, a temporary file
// beside it renamed into place when whole), into the file stem + "." + the extension of
// what arrived ("jpeg", "webp", "png", "gif", "heic": see picture_type.h). The bytes
// decide: an answer whose body is no picture of those types fails its address
// (NotAPicture) and the next one is asked, so no error page is ever saved as a picture.
// The name keeps room for the longest extension (UnsafeName when stem + ".jpeg" could not
// be a name on disk). A failure leaves nothing: no file of the picture's name is made.
// While another download to the same stem runs in this process, this one fails (Busy).
FileDownload DownloadPicture(const std::vector<Text>& mirrors,
                             const std::vector<Text>& headerLines, const Text& stem,
                             const DownloadSettings& settings = {},
                             const TransferProgress& progress = {});

// The picture saved under stem: stem + "." + an extension a picture is saved with, a
// non-empty file; the empty text when there is none. Finds what an earlier run saved
// without knowing its type.
Text FindSavedPicture(const Text& stem);

// Removes from folder the temporary files of downloads whose process ended mid-transfer
// (closing the window ends the process at once); those of running processes stay. What
// such a file received of a video whose length was known is kept as that video's partial
// instead, so the next download of it continues there.
void RemoveDownloadLeftovers(const Text& folder);

// A partial kept in a folder (what broken transfers of a video received, see
// DownloadToFile), and the file of that folder it continues, when one is there: a failed
// download leaves an empty file under the video's name, a whole one the video; a transfer cut
// by the end of its process leaves none.
struct PartialDownload {
  Text name;                  // the partial's own name in the folder
  Text file;                  // the name of the file it continues; empty when none is there
  std::int64_t fileSize = -1;  // that file's size; -1 without one
};

// The partials kept in folder; none when it cannot be read.
std::vector<PartialDownload> ListPartialDownloads(const Text& folder);
void RemovePartialDownload(const Text& folder, const PartialDownload& partial);

// How many transfers run at once in this process; more wait for a turn.
inline constexpr int kConcurrentDownloads = 16;
