// Which rung of a quality ladder each setting saves, and the order of the addresses its
// download asks: a table of ladders.

#include "app/saving/video_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A rung written down briefly: "h264 1080x1920 2000" and its addresses "<name>/a", "<name>/b".
VideoRung Rung(const std::string& name, VideoCodec codec, int width, int height,
               std::int64_t bitRate, bool dash = false) {
  // Each field a choice reads is filled here. firstAddress always equals the first mirror, so a
  // case that needs the shown address to differ from every asked address must overwrite
  // firstAddress afterwards.
  VideoRung rung;
  rung.gearName = name;
  rung.codec = codec;
  rung.width = width;
  rung.height = height;
  rung.bitRate = bitRate;
  rung.dash = dash;
  rung.firstAddress = "https://v/" + name + "/a";
  // Two mirrors per rung show how the addresses are ordered: the chosen rung's "a" then "b",
  // before any other rung's.
  rung.mirrors = {"https://v/" + name + "/a", "https://v/" + name + "/b"};
  return rung;
}

// Short names so each table row below fits on one line.
constexpr VideoCodec H264 = VideoCodec::H264;
constexpr VideoCodec H265 = VideoCodec::H265;
constexpr VideoCodec Vc2 = VideoCodec::ByteVc2;

// Every work gets the same play_addr, whose mirrors Shown reports as "play". That is why almost
// every expected string ends in " play" when play_addr's addresses follow the rungs'.
Work WorkWith(std::vector<VideoRung> ladder) {
  Work work;
  work.playUrl = "https://v/play/a";
  work.videoMirrors = {"https://v/play/a", "https://v/play/b"};
  work.ladder = std::move(ladder);
  return work;
}

// The chosen rung's name, then the rung each address comes from, in order ("play" for
// play_addr's): what the table compares.
std::string Shown(const VideoChoice& choice) {
  // A negative rung means no ladder rung was chosen and the addresses are play_addr's alone.
  std::string out = choice.rung < 0 ? "play:" : "chosen:";
  std::string last;
  for (const Text& address : choice.addresses) {
    const std::string rung = address.substr(10, address.rfind('/') - 10);
    // Consecutive addresses of one rung collapse into one name. So "chosen: 1080-264 1080-264-low
    // play" means that rung's mirrors, then the fallback rung's, then play_addr's, not one word
    // per address.
    if (rung != last) out += " " + rung;
    last = rung;
  }
  return out;
}

// The second name in each expected string is the single fallback rung whose mirrors follow the
// chosen one's. The third test shows that no further rung is asked.
TEST(VideoChoiceTest, EachSettingOnEachLadder) {
  // A ladder as real answers carry it: a 4K rung only in H.265, 1080 in both codecs, 720 in
  // both, 540 in H.264, and rungs no player could use.
  const std::vector<VideoRung> full = {
      Rung("540", H264, 576, 1024, 800'000),
      Rung("1080-265", H265, 1080, 1920, 1'800'000),
      Rung("2160-265", H265, 2160, 3840, 9'000'000),
      Rung("1080-264", H264, 1080, 1920, 2'500'000),
      Rung("1080-264-low", H264, 1920, 1080, 1'200'000),  // landscape: its shorter edge is 1080
      Rung("720-265", H265, 720, 1280, 900'000),
      Rung("720-264", H264, 720, 1280, 1'100'000),
      Rung("2160-vc2", Vc2, 2160, 3840, 7'000'000),
      Rung("1440-dash", H264, 1440, 2560, 5'000'000, true),
  };
  // Small ladders for the edge cases: H.265 only, every rung taller than 720, and rungs with no
  // usable codec or only dash.
  std::vector<VideoRung> h265Only = {Rung("1080-265", H265, 1080, 1920, 1'800'000),
                                     Rung("720-265", H265, 720, 1280, 900'000)};
  std::vector<VideoRung> tall = {Rung("2160-264", H264, 2160, 3840, 8'000'000),
                                 Rung("1440-264", H264, 1440, 2560, 4'000'000)};
  std::vector<VideoRung> unusable = {Rung("2160-vc2", Vc2, 2160, 3840, 7'000'000),
                                     Rung("1080-dash", H264, 1080, 1920, 2'000'000, true)};
  // This rung has the highest height and bit rate in its case, so only its altered mirrors can
  // explain why it loses to the 720 rung.
  VideoRung soundless = Rung("1440-hvc1", H264, 1440, 2560, 4'000'000);
  for (Text& m : soundless.mirrors) m.insert(9, "/media-video-hvc1");
  VideoRung halfSoundless = Rung("1080-mixed", H264, 1080, 1920, 2'000'000);
  // Only the first mirror is altered. The case expects the rung still chosen, asking only its
  // untouched second mirror.
  halfSoundless.mirrors[0].insert(9, "/media-video-hvc1");
  // Zero width and height make the size unknown. Despite the highest bit rate, the case expects it
  // ranked after a 576x1024 rung.
  VideoRung unknownSize = Rung("unknown", H264, 0, 0, 9'000'000);
  VideoRung deadMirrors = Rung("dead", H264, 1080, 1920, 3'000'000);
  // With no mirrors the rung has nothing to download, so the choice must skip it even though it is
  // the tallest usable one.
  deadMirrors.mirrors = {};  // the reader kept none of its url_list

  // Each row holds a description, used as the failure message, the ladder, the setting, and the
  // Shown string expected.
  const struct {
    const char* what;
    std::vector<VideoRung> ladder;
    VideoQuality quality;
    std::string expected;
  } cases[] = {
      {"best: the tallest, whatever its codec", full, VideoQuality::Best, "chosen: 2160-265 1080-264 play"},
      {"highest", full, VideoQuality::Highest, "chosen: 2160-265 1080-264 play"},
      {"at most 1080: H.264 first, then the higher bit rate", full, VideoQuality::UpTo1080,
       "chosen: 1080-264 1080-264-low play"},
      {"at most 720", full, VideoQuality::UpTo720, "chosen: 720-264 720-265 play"},
      {"H.264 only", full, VideoQuality::H264Only, "chosen: 1080-264 1080-264-low play"},
      {"highest at equal height: the higher bit rate, whatever its codec",
       {Rung("1080-264", H264, 1080, 1920, 1'000'000), Rung("1080-265", H265, 1080, 1920, 1'800'000)},
       VideoQuality::Highest, "chosen: 1080-265 1080-264 play"},
      {"best at equal height: H.264 first",
       {Rung("1080-265", H265, 1080, 1920, 1'800'000), Rung("1080-264", H264, 1080, 1920, 1'000'000)},
       VideoQuality::Best, "chosen: 1080-264 1080-265 play"},
      {"H.264 only without an H.264 rung: the best of the others", h265Only,
       VideoQuality::H264Only, "chosen: 1080-265 720-265 play"},
      {"at most 720 when every rung is taller: the nearest", tall, VideoQuality::UpTo720,
       "chosen: 1440-264 2160-264 play"},
      {"no rung a player uses: play_addr", unusable, VideoQuality::Best, "play: play"},
      {"no ladder: play_addr", {}, VideoQuality::Highest, "play: play"},
      {"a soundless rung is passed over", {soundless, Rung("720-264", H264, 720, 1280, 1)},
       VideoQuality::Best, "chosen: 720-264 play"},
      {"a rung's soundless address is left out, its others asked",
       {halfSoundless}, VideoQuality::Best, "chosen: 1080-mixed play"},
      {"a rung of unknown size comes last",
       {unknownSize, Rung("540", H264, 576, 1024, 1)}, VideoQuality::Best, "chosen: 540 unknown play"},
      {"a rung without usable addresses is passed over",
       {deadMirrors, Rung("720-264", H264, 720, 1280, 1)}, VideoQuality::Best, "chosen: 720-264 play"},
  };
  // Each case gets a fresh Work from WorkWith, so no case sees another's ladder.
  for (const auto& c : cases) {
    const VideoChoice choice = ChooseVideo(WorkWith(c.ladder), c.quality);
    EXPECT_EQ(Shown(choice), c.expected) << c.what;
  }
}

TEST(VideoChoiceTest, AddressesInOrderEachOnceAndTheShownOne) {
  // Three H.264 rungs that differ only in height, so Best ranks them 1080, 720, 540.
  VideoRung top = Rung("1080", H264, 1080, 1920, 2);
  VideoRung next = Rung("720", H264, 720, 1280, 1);
  VideoRung third = Rung("540", H264, 540, 960, 1);
  next.mirrors.push_back(top.mirrors[1]);  // a mirror two rungs share
  // The ladder is listed lowest first, so the chosen index below is a position in work.ladder, not
  // a rank.
  Work work = WorkWith({third, next, top});
  work.videoMirrors = {"https://v/720/a", "https://v/play/a"};  // play_addr is often a rung
  work.playUrl = "https://v/720/a";
  VideoChoice choice = ChooseVideo(work, VideoQuality::Best);
  // Index 2 is top's position in {third, next, top}.
  EXPECT_EQ(choice.rung, 2);
  EXPECT_EQ(choice.shownAddress, "https://v/1080/a");
  EXPECT_EQ(choice.addresses, (std::vector<Text>{"https://v/1080/a", "https://v/1080/b",
                                                 "https://v/720/a", "https://v/720/b",
                                                 "https://v/play/a"}))
      << "the chosen rung's mirrors, the next rung's, then play_addr's; the third rung not";

  // The shown address is the rung's first as given, also when it is not asked.
  top.firstAddress = "https://v/1080/\r\nX: y";
  // A ladder of one rung. shownAddress echoes firstAddress with its CR LF exactly, while the asked
  // addresses come from mirrors alone.
  choice = ChooseVideo(WorkWith({top}), VideoQuality::Best);
  EXPECT_EQ(choice.shownAddress, top.firstAddress);
  EXPECT_EQ(choice.addresses.front(), "https://v/1080/a");

  // play_addr's own soundless address is never asked either; its first address is shown.
  work = WorkWith({});
  // No ladder, so play_addr is used. Its first mirror carries the soundless path segment.
  work.videoMirrors = {"https://v/media-video-hvc1/x", "https://v/play/b"};
  work.playUrl = work.videoMirrors[0];
  choice = ChooseVideo(work, VideoQuality::Best);
  // The shown address is still play_addr's first, even though it is left out of the addresses
  // below.
  EXPECT_EQ(choice.shownAddress, "https://v/media-video-hvc1/x");
  EXPECT_EQ(choice.addresses, (std::vector<Text>{"https://v/play/b"}));

  // An image post's music is play_addr's, whatever its ladder says.
  work = WorkWith({top, next});
  // Giving the post two pictures makes the work an image post.
  work.post.pictures.resize(2);
  choice = ChooseVideo(work, VideoQuality::Highest);
  // Even with Highest and a usable ladder, no rung is chosen for an image post, and the addresses
  // are exactly play_addr's mirrors.
  EXPECT_EQ(choice.rung, -1);
  EXPECT_EQ(choice.shownAddress, work.playUrl);
  EXPECT_EQ(choice.addresses, work.videoMirrors);
}

// The size of the video saved, as the works tables show it: the chosen rung's, else
// play_addr's, else video.width and video.height.
TEST(VideoChoiceTest, TheSizeOfTheVideoSaved) {
  // full has both sides, unsized has neither, and halfSized has only a width. The cases use these
  // to show where the size falls back to.
  const VideoRung full = Rung("1080", H264, 1080, 1920, 2);
  const VideoRung unsized = Rung("x", H264, 0, 0, 1);
  const VideoRung halfSized = Rung("y", H264, 1080, 0, 1);
  // playWidth and playHeight are play_addr's size; width and height are the video's own, with -1
  // used where none is given.
  struct Case {
    const char* what;
    std::vector<VideoRung> ladder;
    int playWidth, playHeight;
    std::int64_t width, height;
    bool post;
    const char* size;
  } cases[] = {
      {"the chosen rung's", {full, Rung("720", H264, 720, 1280, 1)}, 720, 1280, 720, 1280, false,
       "1080x1920"},
      {"no ladder: play_addr's", {}, 1920, 1080, 720, 1280, false, "1920x1080"},
      {"no ladder, no play_addr size: video's", {}, 0, 0, 1080, 1440, false, "1080x1440"},
      {"a rung without a size", {unsized}, 540, 960, 720, 1280, false, "540x960"},
      {"a rung with one side", {halfSized}, 0, 0, 576, 1024, false, "576x1024"},
      {"no rung playable", {Rung("vc2", Vc2, 2160, 3840, 9)}, 1080, 1920, 0, 0, false, "1080x1920"},
      {"an image post: play_addr's", {full}, 0, 0, 1080, 1440, true, "1080x1440"},
      {"none given", {}, 0, 0, -1, -1, false, ""},
      {"one side only", {}, 720, 0, 720, -1, false, ""},
  };
  // Traced cases: "a rung with one side" has a 1080x0 rung and a 0x0 play_addr, so the size falls
  // to the video's 576x1024. "one side only" has a 720x0 play_addr and a 720x-1 video, so no
  // complete pair exists and the result is empty.
  for (const Case& c : cases) {
    Work work = WorkWith(c.ladder);
    work.playWidth = c.playWidth;
    work.playHeight = c.playHeight;
    work.width = c.width;
    work.height = c.height;
    // Two pictures mark an image post, as in the previous test. The rung is then ignored and, with
    // play_addr at 0x0, the video's 1080x1440 is used.
    if (c.post) work.post.pictures.resize(2);
    // Best is always passed, so the size follows whichever rung that setting chooses.
    EXPECT_EQ(ChosenVideoSize(work, ChooseVideo(work, VideoQuality::Best)), c.size) << c.what;
  }
}

}  // namespace
