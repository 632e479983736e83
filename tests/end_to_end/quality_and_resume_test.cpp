// Whole collections of works that carry quality ladders: each video comes from the rung the
// setting "画质" names, byte for byte; a transfer cut short is continued, not started over,
// on the next address, by a server that ignores ranges, and by the next collection.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/messages/workflow_texts.h"
#include "app/store/video_quality.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

// A ladder as real answers carry it, with every rung no player should get: 2160 in H.265
// (the highest bit rate) and H.264, 1080 in both codecs, 720 in H.264 with a dead first
// mirror, a bytevc2 and a dash rung at the top, a soundless 1440.
std::vector<FakeRung> FullLadder() {
  auto rung = [](int edge, FakeCodec codec, int64_t bitRate, size_t size) {
    FakeRung r;
    r.width = edge;
    r.height = edge * 16 / 9;
    r.codec = codec;
    r.bitRate = bitRate;
    r.size = size;
    return r;
  };
  std::vector<FakeRung> ladder = {
      rung(1080, FakeCodec::H264, 2'500'000, 30'000),  // 0
      rung(2160, FakeCodec::H265, 9'000'000, 52'000),  // 1
      rung(720, FakeCodec::H264, 1'100'000, 20'000),   // 2
      rung(2160, FakeCodec::ByteVc2, 12'000'000, 45'000),
      rung(1440, FakeCodec::H264, 6'000'000, 41'000),
      rung(1440, FakeCodec::H264, 7'000'000, 43'000),
      rung(1080, FakeCodec::ByteVc1, 1'800'000, 25'000),  // 6
      rung(2160, FakeCodec::H264, 8'000'000, 50'000),     // 7
  };
  ladder[2].deadMirrors = {0};
  ladder[4].dash = true;
  ladder[5].soundless = true;
  return ladder;
}

class QualityAndResumeTest : public WorkflowFixture {
 protected:
  void SetQuality(const std::string& value) {
    ASSERT_TRUE(WriteProfileValue(state->Database().Path(), kGlobalSection, kVideoQualityKey,
                                  Utf8ToLocal(value)));
  }

  // The video of row r as bytes.
  std::string SavedVideo(const std::string& nickname, int row) const {
    return ReadFileBytes(VideoPath(nickname, row));
  }

  // The Range header of each video request for key (a work's id or a rung's), in order; ""
  // for a request without one.
  std::vector<std::string> RangesAskedFor(const std::string& key) const {
    std::vector<std::string> ranges;
    for (const FakeRequest& r : service.Requests()) {
      if (r.route != FakeRoute::Video || r.target.find("/tos/cn/" + key + ".mp4") == std::string::npos) {
        continue;
      }
      const size_t at = r.head.find("Range: ");
      ranges.push_back(at == std::string::npos ? "" : r.head.substr(at + 7, r.head.find('\n', at) - at - 7));
    }
    return ranges;
  }

  // Nothing but the author's videos in its folder: no temporary file, no partial.
  void ExpectOnlyVideos(const std::string& nickname) const {
    for (const auto& entry : fs::directory_iterator(SaveFolder() / nickname)) {
      EXPECT_EQ(entry.path().filename().string().rfind(".trawlix-", 0), std::string::npos)
          << entry.path().filename();
    }
  }
};

TEST_F(QualityAndResumeTest, EachSettingSavesItsRungByteForByte) {
  const struct {
    std::string value;
    size_t rung;
  } settings[] = {
      {"", 7},      // best: 2160, H.264 before H.265
      {"最佳", 7},
      {"最高", 1},  // 2160 whatever the codec, the higher bit rate
      {"1080", 0},
      {"720", 2},   // from its second mirror: the first is dead
      {"H264", 7},
  };
  int seed = 40;
  for (const auto& setting : settings) {
    SCOPED_TRACE("画质=" + setting.value);
    ++seed;
    FakeAuthor author = MakeFakeAuthor(seed, "画质" + std::to_string(seed), 3);
    for (FakeWork& w : author.works) w.ladder = FullLadder();
    service.AddAuthor(author);
    SetQuality(setting.value);
    Collect(service.ShortLink(author.works[0].awemeId));
    ASSERT_EQ(desktop->RowCount() - 3 * (seed - 41), 3);
    for (int i = 0; i < 3; ++i) {
      const int row = 3 * (seed - 41) + i;
      const int number = std::stoi(Cell(row, 0));
      const FakeWork& w = author.works[static_cast<size_t>(i)];
      const std::string key = FakeRungKey(w.awemeId, setting.rung);
      EXPECT_TRUE(SavedVideo(author.nickname, row) == FakeVideoBytes(key, w.ladder[setting.rung].size))
          << "row " << row << " is not rung " << setting.rung;
      // The row and the record keep the first address of the rung chosen.
      const std::string first = service.RungUrls(w.awemeId, setting.rung).front();
      EXPECT_EQ(Cell(row, 4), first);
      EXPECT_EQ(Record(author.nickname, number), w.awemeId + " " + first);
    }
    ExpectOnlyVideos(author.nickname);
    // No address of a rung no player should get was asked.
    for (const FakeRequest& r : service.Requests()) {
      for (const FakeWork& w : author.works) {
        for (size_t unplayable : {3, 4, 5}) {
          const std::string key = FakeRungKey(w.awemeId, unplayable);
          EXPECT_EQ(r.target.find(key + "."), std::string::npos) << r.target;
          EXPECT_EQ(r.target.find(key + "&"), std::string::npos) << r.target;
        }
      }
    }
  }
  // A value the tool does not take is named once, and the default used.
  FakeAuthor author = MakeFakeAuthor(60, "蓝光作者", 1);
  for (FakeWork& w : author.works) w.ladder = FullLadder();
  service.AddAuthor(author);
  SetQuality("蓝光");
  Collect(service.ShortLink(author.works[0].awemeId));
  const std::vector<std::string> notices = NoticeTexts();
  EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                          [](const std::string& n) { return n.find("画质“蓝光”") != std::string::npos; }),
            1);
  const FakeWork& w = author.works[0];
  EXPECT_TRUE(SavedVideo(author.nickname, desktop->RowCount() - 1) ==
              FakeVideoBytes(FakeRungKey(w.awemeId, 7), w.ladder[7].size));
}

TEST_F(QualityAndResumeTest, ACutTransferIsContinuedOnTheNextAddress) {
  FakeAuthor author = MakeFakeAuthor(70, "续传", 2, 400'000);
  service.AddAuthor(author);
  const FakeWork& cut = author.works[1];
  FakeFaultRule rule{FakeRoute::Video, FakeFault::CutMidBody, cut.awemeId, 1};
  rule.cutPercent = 90;
  service.Fail(rule);
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_TRUE(SavedVideo(author.nickname, 1) == FakeVideoBytes(cut.awemeId, cut.videoSize));
  EXPECT_EQ(Cell(1, 3), LocalToUtf8(DownloadedMark()));
  EXPECT_EQ(RangesAskedFor(cut.awemeId),
            (std::vector<std::string>{"", "bytes=" + std::to_string(cut.videoSize * 9 / 10) + "-"}));
  // On the wire: the whole of each video once, and the cut one's tenth once more at most.
  EXPECT_EQ(service.VideoBytesSent(), author.works[0].videoSize + cut.videoSize);
  ExpectOnlyVideos(author.nickname);
}

TEST_F(QualityAndResumeTest, AServerThatIgnoresRangesStartsOver) {
  FakeAuthor author = MakeFakeAuthor(71, "不续传", 1, 300'000);
  service.AddAuthor(author);
  FakeCdnRules rules;
  rules.ignoreRanges = true;
  service.SetCdnRules(rules);
  const FakeWork& w = author.works[0];
  FakeFaultRule rule{FakeRoute::Video, FakeFault::CutMidBody, w.awemeId, 1};
  rule.cutPercent = 90;
  service.Fail(rule);
  Collect(service.ShortLink(w.awemeId));
  EXPECT_TRUE(SavedVideo(author.nickname, 0) == FakeVideoBytes(w.awemeId, w.videoSize));
  EXPECT_EQ(RangesAskedFor(w.awemeId).size(), 2u);
  EXPECT_EQ(service.VideoBytesSent(), w.videoSize * 9 / 10 + w.videoSize);
  ExpectOnlyVideos(author.nickname);
}

TEST_F(QualityAndResumeTest, AMirrorWithAnotherLengthGivesItsWholeCopy) {
  FakeAuthor author = MakeFakeAuthor(72, "另一份", 1, 200'000);
  service.AddAuthor(author);
  FakeCdnRules rules;
  rules.longerCopyMirrors = {1, 2, 3};
  service.SetCdnRules(rules);
  const FakeWork& w = author.works[0];
  FakeFaultRule rule{FakeRoute::Video, FakeFault::CutMidBody, w.awemeId, 1};
  rule.cutPercent = 90;
  service.Fail(rule);
  Collect(service.ShortLink(w.awemeId));
  // The held bytes were of another length: dropped, and the second mirror's copy taken whole.
  EXPECT_TRUE(SavedVideo(author.nickname, 0) == FakeVideoBytes(w.awemeId, w.videoSize + 1000));
  EXPECT_EQ(RangesAskedFor(w.awemeId).size(), 3u);
  ExpectOnlyVideos(author.nickname);
}

TEST_F(QualityAndResumeTest, WhatAFailedCollectionReceivedTheNextOneContinues) {
  FakeAuthor author = MakeFakeAuthor(73, "下次续传", 1, 500'000);
  service.AddAuthor(author);
  const FakeWork& w = author.works[0];
  // Every transfer of the first collection breaks at half of what it was asked: the row
  // ends "假", and what arrived is kept beside the video.
  FakeFaultRule rule{FakeRoute::Video, FakeFault::CutMidBody, w.awemeId, -1};
  service.Fail(rule);
  Collect(service.ShortLink(w.awemeId));
  EXPECT_EQ(Cell(0, 3), LocalToUtf8(FailedMark()));
  int partials = 0;
  for (const auto& entry : fs::directory_iterator(SaveFolder() / author.nickname)) {
    if (entry.path().filename().string().rfind(".trawlix-partial-", 0) == 0) ++partials;
  }
  EXPECT_EQ(partials, 1);
  const std::vector<std::string> first = RangesAskedFor(w.awemeId);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "");
  EXPECT_EQ(first[1], "bytes=" + std::to_string(w.videoSize / 2) + "-") << "the next address continues";

  // The next collection asks fresh addresses for the rest only.
  service.ClearFaults();
  const size_t sentBefore = service.VideoBytesSent();
  NewRun();
  Collect(service.ShortLink(w.awemeId));
  EXPECT_TRUE(SavedVideo(author.nickname, 0) == FakeVideoBytes(w.awemeId, w.videoSize));
  const std::vector<std::string> all = RangesAskedFor(w.awemeId);
  ASSERT_EQ(all.size(), first.size() + 1);
  EXPECT_NE(all.back(), "") << "the rest only";
  EXPECT_LT(service.VideoBytesSent() - sentBefore, w.videoSize / 4);
  ExpectOnlyVideos(author.nickname);
}

}  // namespace
