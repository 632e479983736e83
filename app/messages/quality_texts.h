#pragma once
// What the user is told of the video quality setting (key "画质"), in GBK.

#include <string_view>

#include "common/text_types.h"

// The value of "画质" in the configuration file is none of those it takes: the notice names
// it (at most kShownQualityBytes of it, control characters as spaces), lists the values
// and says that "最佳" is used.
Text VideoQualityRefusedNotice(std::string_view value);

inline constexpr size_t kShownQualityBytes = 40;
