/*
 * Picks the rung of a work's ladder to download and the ordered list of addresses to try.
 * ChooseVideo keeps the playable rungs, stable-sorts their indices with Before for the quality
 * setting, then gathers the sound-carrying mirrors of the first two rungs and the work's own
 * mirrors, each once. Image posts bypass the ladder. ChosenVideoSize reports the pixel size that
 * matches the choice.
 */
#include "app/saving/video_choice.h"

#include <algorithm>
#include <string>

namespace {

int ShortEdge(const VideoRung& rung) {
  // With one side unknown (0 or less), the other side counts: 1080x1920 gives 1080, and 0x720
  // gives 720.
  if (rung.width > 0 && rung.height > 0) return std::min(rung.width, rung.height);
  return std::max(rung.width, rung.height);
}

std::vector<Text> WithSound(const std::vector<Text>& addresses) {
  std::vector<Text> kept;
  for (const Text& address : addresses) {
    if (!SoundlessAddress(address)) kept.push_back(address);
  }
  return kept;
}

bool Playable(const VideoRung& rung) {
  // A rung also needs at least one mirror outside the soundless path.
  return rung.codec != VideoCodec::ByteVc2 && !rung.dash && !WithSound(rung.mirrors).empty();
}

int Limit(VideoQuality quality) {
  if (quality == VideoQuality::UpTo1080) return 1080;
  if (quality == VideoQuality::UpTo720) return 720;
  // Zero means no limit, so the limit branch in Before is skipped.
  return 0;
}

// True when a comes before b for quality.
bool Before(const VideoRung& a, const VideoRung& b, VideoQuality quality) {
  const bool aH264 = a.codec == VideoCodec::H264;
  const bool bH264 = b.codec == VideoCodec::H264;
  const int aEdge = ShortEdge(a);
  const int bEdge = ShortEdge(b);
  if (const int limit = Limit(quality)) {
    const bool aFits = aEdge <= limit;
    const bool bFits = bEdge <= limit;
    // A rung that fits the limit always comes before one that does not. With a limit of 720, edges
    // 1080 and 1440 both miss, and 1080 comes first.
    if (aFits != bFits) return aFits;
    // Above the limit, the nearest first.
    if (!aFits && aEdge != bEdge) return aEdge < bEdge;
  }
  // For H264Only, the codec outranks resolution.
  if (quality == VideoQuality::H264Only && aH264 != bH264) return aH264;
  if (aEdge != bEdge) return aEdge > bEdge;
  // Every setting except Highest breaks a resolution tie by codec, then by bit rate.
  if (quality != VideoQuality::Highest && aH264 != bH264) return aH264;
  return a.bitRate > b.bitRate;
}

void AddOnce(std::vector<Text>& addresses, const std::vector<Text>& more) {
  for (const Text& address : WithSound(more)) {
    // The linear search keeps the first occurrence and its place in the list.
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
}

}  // namespace

Text ChosenVideoSize(const Work& work, const VideoChoice& choice) {
  const auto size = [](std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 ? std::to_string(width) + "x" + std::to_string(height) : Text();
  };
  Text shown;
  // A rung of -1, or one out of range, falls through to play_addr's size.
  if (choice.rung >= 0 && choice.rung < static_cast<int>(work.ladder.size())) {
    const VideoRung& rung = work.ladder[choice.rung];
    shown = size(rung.width, rung.height);
  }
  if (shown.empty()) shown = size(work.playWidth, work.playHeight);
  if (shown.empty()) shown = size(work.width, work.height);
  return shown;
}

bool SoundlessAddress(const Text& address) {
  return address.find("/media-video-hvc1/") != Text::npos;
}

VideoChoice ChooseVideo(const Work& work, VideoQuality quality) {
  // Image posts return play_addr's URL and mirrors unfiltered, with rung -1.
  if (!work.post.pictures.empty()) return {-1, work.playUrl, work.videoMirrors};
  std::vector<int> order;
  for (size_t k = 0; k < work.ladder.size(); ++k) {
    if (Playable(work.ladder[k])) order.push_back(static_cast<int>(k));
  }
  // The sort is stable, so equal rungs keep the ladder's order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return Before(work.ladder[a], work.ladder[b], quality);
  });
  VideoChoice choice;
  if (order.empty()) {
    // With no playable rung, the rung stays -1 and only the work's own mirrors, filtered for
    // sound, are added below.
    choice.shownAddress = work.playUrl;
  } else {
    choice.rung = order[0];
    choice.shownAddress = work.ladder[order[0]].firstAddress;
    AddOnce(choice.addresses, work.ladder[order[0]].mirrors);
    if (order.size() > 1) AddOnce(choice.addresses, work.ladder[order[1]].mirrors);
  }
  AddOnce(choice.addresses, work.videoMirrors);
  return choice;
}
