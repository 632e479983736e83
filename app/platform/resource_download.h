#pragma once
// The whole-resource download: an HTTP(S) GET of a URL, redirects followed, streamed into a
// file. The body goes into a temporary file beside the target and is renamed into place only
// when the transfer completed, so the target never holds a partial or an error page.

#include <cstdint>
#include <functional>
#include <string>

#include "common/text_types.h"

struct DownloadSettings {
  long connectTimeoutMilliseconds = 30000;
  // A transfer that moves no byte for this long is abandoned.
  long stallTimeoutSeconds = 60;
  // Certificates (PEM) trusted instead of the system's authorities; empty: the system's.
  std::string trustedCertificatePem;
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
// is left. Only http and https are fetched, also after redirects. While another download to
// the same path runs in this process, this one fails at once and touches nothing.
// Memory use stays small whatever the size of the body.
// progress, when given, hears how far the transfer has come (see TransferProgress); it
// changes nothing of what is fetched or written.
bool DownloadToFile(const Text& url, const Text& path, const DownloadSettings& settings = {},
                    const TransferProgress& progress = {});

// Removes from folder the temporary files of downloads whose process ended mid-transfer
// (closing the window ends the process at once); those of running processes stay.
void RemoveDownloadLeftovers(const Text& folder);

// How many transfers run at once in this process; more wait for a turn.
inline constexpr int kConcurrentDownloads = 16;
