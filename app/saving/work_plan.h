#pragma once
// The files one work owes in its author's folder, and whether they are there. Every work
// owes its ".mp4" "<n>、<title>.mp4" (for an image post the background music's, as the
// tool has always saved it); an image post also each picture "<n>、<title>_<k+1>.<ext>",
// its extension that of what arrived, and each live photo's moving part
// "<n>、<title>_<k+1>.mp4". When the user chose them, a work also owes its cover
// "<n>、<title>_封面.<ext>" (the extension that of what arrived, as a picture's) and its
// music "<n>、<title>_音乐.mp3". Every name is made by WorkFileName, so none leads out of
// the author's folder.

#include <cstddef>
#include <vector>

#include "app/platform/resource_download.h"
#include "app/works/work.h"
#include "common/text_types.h"

enum class PartKind { Video, Picture, MovingPicture, Cover, Music };

struct WorkPart {
  PartKind kind = PartKind::Video;
  int picture = -1;  // k, the picture's place in the post from 0; -1 for the others
  // The file; for a picture or cover the name without its extension, which follows what
  // arrives.
  Text path;
  std::vector<Text> mirrors;  // the addresses to ask, in order; none: it cannot be saved
};

// The parts a work owes beyond its video and pictures: the addresses of each, empty when
// the user did not choose it or the work has none to ask.
struct WorkExtras {
  std::vector<Text> coverMirrors;
  std::vector<Text> musicMirrors;
};

// The extras the user chose of work: the cover from the largest of its covers by stated
// size (the first of equals), the music from its url_list.
WorkExtras ChosenExtras(const Work& work, bool cover, bool music);

struct WorkPlan {
  // Each picture followed by its moving part, in the post's order, then the cover and the
  // music when chosen, and the video last: a work whose ".mp4" is on disk had every other
  // part's turn first.
  std::vector<WorkPart> parts;
  // The post listed more pictures than are read: it is never whole.
  bool cutShort = false;
};

// The plan of the work numbered number, titled title, in authorFolder (AuthorFolder of
// the collection): its video from videoMirrors and the parts of post. The video's path is
// the one VideoFilePath gives. A picture's name keeps room for the longest extension, so
// it is the same whatever arrives and a later run finds it again.
WorkPlan PlanWork(const Text& authorFolder, const Text& number, const Text& title,
                  const Text& workId, const std::vector<Text>& videoMirrors,
                  const ImagePost& post = {}, const WorkExtras& extras = {});

// The file of a part on disk, non-empty: the video's or moving part's path, a picture under
// whatever extension it was saved with; the empty text when it is not there.
Text SavedPartFile(const WorkPart& part);

// The places in plan.parts of the parts not on disk, in order: what a download or a verify
// pass fetches.
std::vector<std::size_t> MissingParts(const WorkPlan& plan);

// Every part is on disk and nothing of the post was cut: the work's row says "真". A plan
// without parts names no file, so nothing of it is known to be saved.
bool WorkComplete(const WorkPlan& plan);

// Removes the empty files that failed downloads of the plan's video and moving parts leave
// (a picture's leaves none), so they are fetched again. True when there was one.
bool DeleteEmptyParts(const WorkPlan& plan);

// Downloads one part from its mirrors with headerLines (VideoRequestHeaders): the video,
// a moving part and the music as every video (a failure leaves an empty file), a picture
// or cover with the extension of what arrived (a failure leaves nothing).
FileDownload SavePart(const WorkPart& part, const std::vector<Text>& headerLines,
                      const DownloadSettings& settings = {},
                      const TransferProgress& progress = {});
