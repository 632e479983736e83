// The video quality setting, key "画质" of "全局存放": its five values, the default, and the
// values it refuses.

#include "app/store/video_quality.h"

#include <gtest/gtest.h>

#include "app/store/collection_database.h"
#include "tests/support/sandbox.h"

namespace {

// Each Database() call builds a new CollectionDatabase over the same sandbox path, so every read
// goes back to the file. WriteDatabase replaces the file's bytes with the text it is given.
class VideoQualityTest : public Sandbox {
 protected:
  CollectionDatabase Database() const { return CollectionDatabase(CollectionDatabase::PathIn(Dir())); }
  void WriteDatabase(const std::string& bytes) const { PutFile(LocalToUtf8(Database().Path()), bytes); }
};

TEST_F(VideoQualityTest, ValuesTakenAndRefused) {
  // The empty value and the named default both give Best, not refused. H264 is matched whatever
  // its case, but a suffix, a trailing space or an embedded NUL makes a value refused, and a
  // refused value still reports Best.
  struct Case {
    std::string value;
    VideoQuality quality;
    bool refused;
  } cases[] = {
      {"", VideoQuality::Best, false},
      {G("最佳"), VideoQuality::Best, false},
      {G("最高"), VideoQuality::Highest, false},
      {"1080", VideoQuality::UpTo1080, false},
      {"720", VideoQuality::UpTo720, false},
      {"H264", VideoQuality::H264Only, false},
      {"h264", VideoQuality::H264Only, false},
      {"1080p", VideoQuality::Best, true},
      {"4K", VideoQuality::Best, true},
      {G("最佳 "), VideoQuality::Best, true},  // the file's reader trims; a value as given does not
      {G("最"), VideoQuality::Best, true},
      {std::string("720\0", 4), VideoQuality::Best, true},
  };
  for (const Case& c : cases) {
    const VideoQualitySetting setting = CheckVideoQuality(c.value);
    EXPECT_EQ(setting.quality, c.quality) << LocalToUtf8(c.value);
    EXPECT_EQ(setting.refused, c.refused) << LocalToUtf8(c.value);
    // The raw text is kept only when a value is refused, so it can be shown to the user; a value
    // that is taken leaves it empty.
    EXPECT_EQ(setting.value, c.refused ? c.value : "") << LocalToUtf8(c.value);
  }
  // Every value others offer is one the reader takes, and each names another choice.
  for (const VideoQualityValue& v : kVideoQualityValues) {
    // Each listed text must read back as its own choice and must not be refused, so the list and
    // the reader agree.
    EXPECT_EQ(CheckVideoQuality(v.text).quality, v.quality);
    EXPECT_FALSE(CheckVideoQuality(v.text).refused);
  }
}

TEST_F(VideoQualityTest, ReadFromTheGlobalSectionEachTime) {
  EXPECT_EQ(ReadVideoQuality(Database()).quality, VideoQuality::Best) << "no file";
  WriteDatabase(G("[全局存放]\r\n位置=/v/\r\n[作者]\r\n画质=720\r\n"));
  // A 画质 key under any section other than 全局存放 is ignored, so the default stays.
  EXPECT_EQ(ReadVideoQuality(Database()).quality, VideoQuality::Best) << "only in its own section";
  WriteDatabase(G("[全局存放]\r\n位置=/v/\r\n画质 =  720 \r\n"));
  // When the value comes from the file, spaces around the key and the value are dropped before it
  // is checked, unlike a value passed straight to CheckVideoQuality.
  EXPECT_EQ(ReadVideoQuality(Database()).quality, VideoQuality::UpTo720);
  WriteDatabase(G("[全局存放]\r\n画质=\r\n"));
  EXPECT_FALSE(ReadVideoQuality(Database()).refused) << "an empty value is the default";
  WriteDatabase(G("[全局存放]\r\n画质=蓝光\r\n"));
  const VideoQualitySetting refused = ReadVideoQuality(Database());
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.value, G("蓝光"));
  EXPECT_EQ(refused.quality, VideoQuality::Best);
}

}  // namespace
