// The notice for a video quality value the tool does not take.

#include "app/messages/quality_texts.h"

#include <gtest/gtest.h>

#include "fields/local_utf8.h"

namespace {

TEST(QualityTextsTest, NamesTheValueOnOneLineAndSaysWhatIsUsed) {
  const std::string notice = LocalToUtf8(VideoQualityRefusedNotice(Utf8ToLocal("蓝光")));
  EXPECT_NE(notice.find("“蓝光”"), std::string::npos) << notice;
  EXPECT_NE(notice.find("最佳、最高、1080、720、H264"), std::string::npos) << notice;
  EXPECT_NE(notice.find("按“最佳”"), std::string::npos) << notice;

  // Control characters become spaces; a long value is cut between characters, never inside
  // a double-byte one.
  const std::string odd = LocalToUtf8(VideoQualityRefusedNotice("a\tb\x1b" "c"));
  EXPECT_NE(odd.find("“a b c”"), std::string::npos) << odd;
  const Text longValue = "x" + Utf8ToLocal(std::string(30, ' ') + "画画画画画画画画画画画画画画画画画画画画画");
  const Text cut = VideoQualityRefusedNotice(longValue);
  EXPECT_EQ(Utf8ToLocal(LocalToUtf8(cut)), cut) << "a whole GBK text";
  EXPECT_NE(LocalToUtf8(cut).find("画画画画...”"), std::string::npos) << LocalToUtf8(cut);
}

}  // namespace
