#include "app/messages/quality_texts.h"

#include "fields/local_utf8.h"

namespace {

// value cut to at most kShownQualityBytes without splitting a double-byte character, and
// with every control character a space, so the notice stays one readable line.
Text Shown(std::string_view value) {
  Text shown;
  size_t i = 0;
  while (i < value.size()) {
    const auto b = static_cast<unsigned char>(value[i]);
    const size_t width = b >= 0x81 && b <= 0xFE && i + 1 < value.size() ? 2 : 1;
    if (shown.size() + width > kShownQualityBytes) {
      shown += "...";
      break;
    }
    if (width == 1) {
      shown += b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b);
    } else {
      shown.append(value.substr(i, 2));
    }
    i += width;
  }
  return shown;
}

}  // namespace

Text VideoQualityRefusedNotice(std::string_view value) {
  return Utf8ToLocal("配置文件[全局存放]中的画质“") + Shown(value) +
         Utf8ToLocal("”不是可选的值（最佳、最高、1080、720、H264），本次按“最佳”保存视频。");
}
