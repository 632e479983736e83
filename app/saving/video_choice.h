#pragma once
// Which rung of a work's quality ladder (Work::ladder, the answer's video.bit_rate[]) is
// saved, and the order its download asks addresses in.
//
// A rung a player cannot use is never chosen: a bytevc2 rung, a "dash" rung (its stream has
// no sound) and an address under "/media-video-hvc1/" (the same). Rungs are compared by
// their resolution, the shorter edge of width and height (a portrait 1080x1920 and a
// landscape 1920x1080 are both 1080), unknown counting as 0. What each setting prefers:
//   Best      the highest resolution; at equal resolution H.264 before H.265; then the
//             higher bit_rate
//   Highest   the highest resolution whatever the codec; then the higher bit_rate
//   UpTo1080, UpTo720
//             the rungs at most that tall in Best's order; when none is, the smallest
//             rungs above it first
//   H264Only  the H.264 rungs in Best's order; when there is none, the others in that order
// Equal rungs keep the answer's order. Without a usable rung (no ladder, or none playable)
// the video is play_addr's, as the service gives it. An image post's ".mp4" is its
// background music: always play_addr's addresses, all of them, as they come.

#include <vector>

#include "app/store/video_quality.h"
#include "app/works/work.h"
#include "common/text_types.h"

struct VideoChoice {
  int rung = -1;  // the chosen rung's place in work.ladder; -1: play_addr
  // What the row's "无水印地址" shows and a new record keeps: the chosen rung's first address
  // as the answer gives it (work.playUrl for play_addr).
  Text shownAddress;
  // The addresses to ask, in order, each once: every usable mirror of the chosen rung, then
  // of the next rung in the setting's order, then play_addr's.
  std::vector<Text> addresses;
};

VideoChoice ChooseVideo(const Work& work, VideoQuality quality);

// A video's width and height in pixels, as "<width>x<height>"; empty when either is unknown.
// The size is that of the video choice saves: its rung's; when the ladder gives none (no
// rung is chosen, or the chosen one states no size), play_addr's; then the work's own
// video.width and video.height.
Text ChosenVideoSize(const Work& work, const VideoChoice& choice);

// An address whose stream has no sound: under "/media-video-hvc1/".
bool SoundlessAddress(const Text& address);
