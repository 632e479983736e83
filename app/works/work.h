#pragma once
// A work of the service as a value: what a source of works reads out of an answer, and all
// the collection knows of it. Texts are GBK, as the tool holds every text; addresses are
// those that may be asked (see the reader's rules in app/service/work_reader.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text_types.h"

// One picture of an image post.
struct PostPicture {
  std::vector<Text> mirrors;  // images[k].url_list, in order; empty: it cannot be saved
  // A live photo: images[k].video.play_addr.url_list is a non-empty array.
  bool live = false;
  std::vector<Text> movingMirrors;  // that url_list, in order; empty: it cannot be saved
};

struct ImagePost {
  std::vector<PostPicture> pictures;  // empty: the work is no image post
  // The item listed more than kMostPicturesPerPost pictures: those beyond were not read,
  // so the post can never be saved whole.
  bool cutShort = false;
};

// The service allows 35 pictures in a post; an item listing more than this is no post of
// the service's making. The addresses a picture is offered at are 2 to 4 in its answers.
inline constexpr int kMostPicturesPerPost = 100;
inline constexpr int kMostMirrorsPerPart = 8;
// Longer addresses are no CDN's: request lines beyond 8 KB are refused by most servers.
inline constexpr size_t kLongestAddress = 8192;

// One picture the work is shown by (video.cover, video.origin_cover), at the size its
// answer states.
struct CoverImage {
  std::vector<Text> mirrors;  // its url_list, the addresses that may be asked
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The work's figures as the answer gives them (statistics); -1 where it gives none.
struct WorkFigures {
  std::int64_t likes = -1;     // digg_count
  std::int64_t comments = -1;  // comment_count
  std::int64_t saves = -1;     // collect_count
  std::int64_t shares = -1;    // share_count
};

// How a rung of the quality ladder is encoded, as far as players care.
enum class VideoCodec {
  H264,     // plays everywhere
  H265,     // is_h265 or is_bytevc1: many phones and editors cannot open it
  ByteVc2,  // the service's own codec: no player plays it
};

// One rung of the video's quality ladder: an entry of video.bit_rate[].
struct VideoRung {
  Text gearName;            // gear_name, e.g. "normal_1080_0"
  std::int64_t bitRate = 0;  // bit_rate, bits per second; 0 when not given
  int width = 0;            // play_addr.width and height; 0 when not given
  int height = 0;
  std::int64_t dataSize = -1;  // play_addr.data_size, bytes; -1 when not given
  VideoCodec codec = VideoCodec::H264;
  bool dash = false;  // format "dash": a stream without its sound
  // play_addr.url_list[0] exactly as the answer gives it, usable or not.
  Text firstAddress;
  std::vector<Text> mirrors;  // the addresses of that url_list that may be asked
};

// Real answers carry up to 11 rungs; entries beyond this many are not read.
inline constexpr int kMostVideoRungs = 16;

struct Work {
  Text id;          // aweme_id
  Text title;       // desc
  Text createTime;  // create_time: seconds since 1970, as the answer writes it
  Text authorSecUid;
  Text authorNickname;
  // The first address of the video's url_list exactly as the answer gives it: what the row
  // shows and the record keeps, usable or not.
  Text playUrl;
  std::vector<Text> videoMirrors;  // the addresses of that url_list that may be asked
  int playWidth = 0;  // video.play_addr.width and height; 0 when not given
  int playHeight = 0;
  // video.bit_rate[], in the answer's order; empty when the answer has no ladder. Which rung
  // is saved is chosen by the collection (app/saving/video_choice.h).
  std::vector<VideoRung> ladder;
  ImagePost post;
  bool pinned = false;  // is_top: the author pinned it, so it heads the first page whatever its age
  std::vector<CoverImage> covers;   // those with an address that may be asked
  std::vector<Text> musicMirrors;   // music.play_url.url_list, those that may be asked
  WorkFigures figures;
  std::int64_t durationMilliseconds = -1;  // video.duration; -1: not given
  std::int64_t width = -1;                 // video.width, video.height; -1: not given
  std::int64_t height = -1;
  // text_extra[].hashtag_name and cha_list[].cha_name, each once, in the answer's order.
  std::vector<Text> hashtags;
  // The 合集 the work is an episode of (mix_info.mix_id); empty when none.
  Text mixId;
};

// A create time as seconds since 1970: nullopt when the text is no number of at most 15
// digits (a time that cannot be read).
inline std::optional<std::int64_t> CreateSeconds(const Text& createTime) {
  if (createTime.empty() || createTime.size() > 15 ||
      createTime.find_first_not_of("0123456789") != Text::npos) {
    return std::nullopt;
  }
  return std::stoll(createTime);
}
