/*
 * Words the notices for values in section 全局存放 that no option takes. Each bad-value notice starts
 * with KeyIntro, which names the key and quotes the value, and then says what the run does
 * instead.
 */
#include "app/messages/option_texts.h"

#include "fields/local_utf8.h"

namespace {

constexpr size_t kLongestValueShown = 40;

// The value as a notice quotes it: at most kLongestValueShown bytes, cut between characters.
Text Quoted(const Text& value) {
  // A byte of 0x81 or more is taken as the first of a two-byte character, so a cut never splits
  // one. With 25 such characters, end reaches 40 after 20 of them, and the 21st would make 42, so
  // 40 bytes are kept and "..." follows.
  size_t end = 0;
  while (end < value.size()) {
    const size_t next = end + (static_cast<unsigned char>(value[end]) >= 0x81 ? 2 : 1);
    if (next > kLongestValueShown) break;
    end = next;
  }
  Text quoted = Utf8ToLocal("“") + value.substr(0, end);
  if (end < value.size()) quoted += "...";
  return quoted + Utf8ToLocal("”");
}

Text KeyIntro(const Text& key, const Text& value) {
  return Utf8ToLocal("配置文件[全局存放]中的“") + key + Utf8ToLocal("”值") + Quoted(value);
}

}  // namespace

Text BadDayNotice(const Text& key, const Text& value) {
  return KeyIntro(key, value) +
         Utf8ToLocal("不是 YYYY-MM-DD 格式的日期（北京时间），本次采集这一端不限日期。");
}

Text BadSwitchNotice(const Text& key, const Text& value, bool defaultOn) {
  // The digit is plain ASCII and reads the same in GBK, so it is joined without conversion.
  return KeyIntro(key, value) + Utf8ToLocal("只能是 1 或 0，本次采集按 ") +
         (defaultOn ? "1" : "0") + Utf8ToLocal("。");
}

Text BadAutoUpdateNotice(const Text& key, const Text& value, int longestHours) {
  return KeyIntro(key, value) + Utf8ToLocal("不是 0 到 ") + std::to_string(longestHours) +
         Utf8ToLocal(" 之间的整小时数，按 0 处理：不自动更新。");
}

Text ReversedDaysNotice() {
  return Utf8ToLocal("配置文件[全局存放]中的截止日期早于起始日期，本次采集不限日期。");
}

Text LeftOutByDateNotice(int leftOut) {
  return Utf8ToLocal("日期范围之外的作品") + std::to_string(leftOut) +
         Utf8ToLocal("个，没有采集。");
}
