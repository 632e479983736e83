/*
 * Turns one work into an ordered list of parts, each with a kind, a target path and its mirrors,
 * and then checks that list against the disk. PlanWork builds the list. MissingParts and
 * WorkComplete test each part through SavedPartFile. DeleteEmptyParts removes zero-byte leftovers
 * so that those parts count as missing again. SavePart downloads one part: pictures and covers go
 * by stem and the extension that arrives, and every other kind goes to its full path.
 */
#include "app/saving/work_plan.h"

#include <string>

#include "app/platform/file_system.h"
#include "app/platform/picture_type.h"
#include "app/saving/file_names.h"

namespace {

// "_<k+1>": what tells the parts of picture k from the work's video.
Text PartTail(int k) { return "_" + std::to_string(k + 1); }

// "_封面" and "_音乐" in GBK.
constexpr std::string_view kCoverTail = "_\xB7\xE2\xC3\xE6";
constexpr std::string_view kMusicTail = "_\xD2\xF4\xC0\xD6";

bool SavedAsPicture(PartKind kind) { return kind == PartKind::Picture || kind == PartKind::Cover; }

}  // namespace

WorkPlan PlanWork(const Text& authorFolder, const Text& number, const Text& title,
                  const Text& workId, const std::vector<Text>& videoMirrors,
                  const ImagePost& post, const WorkExtras& extras) {
  WorkPlan plan;
  plan.cutShort = post.cutShort;
  const Text folder = authorFolder + "/";
  const Text roomy(kLongestPictureExtension);
  for (size_t k = 0; k < post.pictures.size(); ++k) {
    const PostPicture& picture = post.pictures[k];
    const int place = static_cast<int>(k);
    // The name is built with the longest extension in place, and then that many characters are cut
    // from its end, so the stem is the same whatever extension arrives later.
    const Text name = WorkFileName(number, title, PartTail(place) + roomy, workId);
    const Text stem = folder + name.substr(0, name.size() - roomy.size());
    plan.parts.push_back({PartKind::Picture, place, stem, picture.mirrors});
    // The moving part shares its picture's name, so the two are told as one live photo
    // however long the title (see author_archive.h).
    if (picture.live) {
      plan.parts.push_back({PartKind::MovingPicture, place, stem + ".mp4", picture.movingMirrors});
    }
  }
  if (!extras.coverMirrors.empty()) {
    const Text name = WorkFileName(number, title, Text(kCoverTail) + roomy, workId);
    plan.parts.push_back({PartKind::Cover, -1, folder + name.substr(0, name.size() - roomy.size()),
                          extras.coverMirrors});
  }
  if (!extras.musicMirrors.empty()) {
    plan.parts.push_back({PartKind::Music, -1,
                          folder + WorkFileName(number, title, Text(kMusicTail) + ".mp3", workId),
                          extras.musicMirrors});
  }
  plan.parts.push_back(
      {PartKind::Video, -1, folder + WorkFileName(number, title, ".mp4", workId), videoMirrors});
  return plan;
}

WorkExtras ChosenExtras(const Work& work, bool cover, bool music) {
  WorkExtras extras;
  if (cover && !work.covers.empty()) {
    // The strict comparison makes a later cover win only when it is larger: 540x960 (518400) then
    // 1080x1920 (2073600) picks the second.
    const auto area = [](const CoverImage& c) { return c.width * c.height; };
    const CoverImage* largest = &work.covers.front();
    for (const CoverImage& c : work.covers) {
      if (area(c) > area(*largest)) largest = &c;
    }
    extras.coverMirrors = largest->mirrors;
  }
  // Music is copied whenever it is chosen; an empty list there adds no music part in PlanWork.
  if (music) extras.musicMirrors = work.musicMirrors;
  return extras;
}

Text SavedPartFile(const WorkPart& part) {
  if (SavedAsPicture(part.kind)) return FindSavedPicture(part.path);
  // A zero size counts as absent, so the empty file a failed download leaves is listed as missing.
  return FileSize(part.path) > 0 ? part.path : Text();
}

std::vector<std::size_t> MissingParts(const WorkPlan& plan) {
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    if (SavedPartFile(plan.parts[i]).empty()) missing.push_back(i);
  }
  return missing;
}

bool WorkComplete(const WorkPlan& plan) {
  return !plan.parts.empty() && !plan.cutShort && MissingParts(plan).empty();
}

bool DeleteEmptyParts(const WorkPlan& plan) {
  bool deleted = false;
  for (const WorkPart& part : plan.parts) {
    // Picture kinds are skipped because their failed downloads leave no file. The result is true
    // once any delete succeeds.
    if (!SavedAsPicture(part.kind) && FileSize(part.path) == 0) deleted |= DeleteFile(part.path);
  }
  return deleted;
}

FileDownload SavePart(const WorkPart& part, const std::vector<Text>& headerLines,
                      const DownloadSettings& settings, const TransferProgress& progress) {
  if (SavedAsPicture(part.kind)) {
    return DownloadPicture(part.mirrors, headerLines, part.path, settings, progress);
  }
  FileDownload saved;
  saved.outcome = DownloadToFile(part.mirrors, headerLines, part.path, settings, progress);
  // The path is set only on success, so a failed download comes back with an empty path beside its
  // outcome.
  if (saved.outcome.ok) saved.path = part.path;
  return saved;
}
