#pragma once
// Which rung of a video's quality ladder is saved: key "画质" of section "全局存放" in the
// collection database. It is read at each press of "采集", so an edited file (or the
// settings dialog) counts without a restart. What each value chooses is said in
// app/saving/video_choice.h.

#include <array>
#include <string_view>

#include "common/text_types.h"

class CollectionDatabase;

enum class VideoQuality {
  Best,      // "最佳": the highest resolution a player opens, H.264 first at equal height
  Highest,   // "最高": the highest resolution whatever the codec
  UpTo1080,  // "1080": the best rung at most 1080 by its shorter edge, H.264 first
  UpTo720,   // "720": the same, at most 720
  H264Only,  // "H264": the best H.264 rung
};

inline constexpr std::string_view kVideoQualityKey = "\xBB\xAD\xD6\xCA";  // 画质

// The values the key takes (GBK), with what each chooses, in the order a list of them shows.
struct VideoQualityValue {
  std::string_view text;
  VideoQuality quality;
};
inline constexpr std::array<VideoQualityValue, 5> kVideoQualityValues = {{
    {"\xD7\xEE\xBC\xD1", VideoQuality::Best},     // 最佳
    {"\xD7\xEE\xB8\xDF", VideoQuality::Highest},  // 最高
    {"1080", VideoQuality::UpTo1080},
    {"720", VideoQuality::UpTo720},
    {"H264", VideoQuality::H264Only},
}};

struct VideoQualitySetting {
  VideoQuality quality = VideoQuality::Best;
  // The value is none of kVideoQualityValues: Best is used and the user is told.
  bool refused = false;
  Text value;  // the refused value as the file holds it (trimmed)
};

// What a value read from the file amounts to: one of kVideoQualityValues exactly (ASCII
// letters in any case); the empty value is Best; anything else is refused.
VideoQualitySetting CheckVideoQuality(std::string_view value);

// The setting of the database file as it is now; Best when the file or key is missing.
VideoQualitySetting ReadVideoQuality(const CollectionDatabase& database);
