// What files a work owes, whether they are on disk, how each is saved, and the bytes of a
// work's parts together.

#include "app/saving/work_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/file_system.h"
#include "app/service/fetch_page_text.h"
#include "app/service/service_answers.h"
#include "app/saving/file_names.h"
#include "app/saving/parts_progress.h"
#include "app/service/video_request_headers.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The work id is passed to every plan, and VideoFilePath receives it too.
const Text kWorkId = "7300000000000000001";

// A post of three pictures, the second a live photo.
ImagePost ThreePictures() {
  ImagePost post;
  // Each picture is given as its mirrors, whether it is live, and its moving mirrors. The third
  // picture has no mirrors, yet the expectation below still gives it a part.
  post.pictures = {{{"https://p/1", "https://q/1"}, false, {}},
                   {{"https://p/2"}, true, {"https://v/2"}},
                   {{}, false, {}}};
  return post;
}

// A part flattened for comparison. The name is relative to the author folder, so expectations need
// not repeat it.
struct Described {
  PartKind kind;
  int picture;
  std::string name;  // UTF-8, in the folder
  std::vector<Text> mirrors;
  bool operator==(const Described&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Described& d) {
  return out << "{" << static_cast<int>(d.kind) << " " << d.picture << " " << d.name << "}";
}

std::vector<Described> Describe(const WorkPlan& plan, const Text& folder) {
  std::vector<Described> out;
  for (const WorkPart& p : plan.parts) {
    // rfind at position 0 matches only a prefix, so this fails for any path outside the folder.
    EXPECT_EQ(p.path.rfind(folder + "/", 0), 0u) << p.path;
    out.push_back({p.kind, p.picture, LocalToUtf8(p.path.substr(folder.size() + 1)), p.mirrors});
  }
  return out;
}

TEST(WorkPlanTest, EveryPartHasItsNameInTheAuthorFolder) {
  const Text folder = "/save/" + Utf8ToLocal("作者");
  const std::vector<Text> video = {"https://v/a", "https://v/b"};
  // A plain video has one part, with -1 in place of a picture index.
  EXPECT_EQ(Describe(PlanWork(folder, "7", Utf8ToLocal("海边"), kWorkId, video), folder),
            (std::vector<Described>{{PartKind::Video, -1, "7、海边.mp4", video}}))
      << "a video owes its video alone";
  const WorkPlan plan = PlanWork(folder, "7", Utf8ToLocal("海边"), kWorkId, video, ThreePictures());
  // Pictures come in order, a live picture's moving part straight after it, and the video last.
  EXPECT_EQ(Describe(plan, folder),
            (std::vector<Described>{{PartKind::Picture, 0, "7、海边_1", {"https://p/1", "https://q/1"}},
                                    {PartKind::Picture, 1, "7、海边_2", {"https://p/2"}},
                                    {PartKind::MovingPicture, 1, "7、海边_2.mp4", {"https://v/2"}},
                                    {PartKind::Picture, 2, "7、海边_3", {}},
                                    {PartKind::Video, -1, "7、海边.mp4", video}}));
  // The video's path must be the one VideoFilePath builds from the same fields.
  EXPECT_EQ(plan.parts.back().path,
            VideoFilePath("/save", Utf8ToLocal("作者"), "7", Utf8ToLocal("海边"), "", kWorkId));
  EXPECT_FALSE(plan.cutShort);
  ImagePost cut = ThreePictures();
  cut.cutShort = true;
  EXPECT_TRUE(PlanWork(folder, "7", "t", kWorkId, video, cut).cutShort);

  // Titles no file could hold: every part stays in the folder, each name whole and short
  // enough for the longest extension, its "_<k>" tail kept.
  for (const std::string& title : {std::string("../../etc/passwd"), std::string("a/b\r\nc"),
                                   std::string(""), std::string(".."), std::string(300, 'x'),
                                   std::string(90, '\xE5') /* cut UTF-8 */}) {
    // Each title is planned with three pictures, so every kind of tail is checked.
    const WorkPlan hostile = PlanWork(folder, "12", Utf8ToLocal(title), kWorkId, video, ThreePictures());
    const std::vector<Described> parts = Describe(hostile, folder);
    // parts[1] is the live picture and parts[2] its moving part, so the moving name is the
    // picture's name plus ".mp4".
    EXPECT_EQ(parts[2].name, parts[1].name + ".mp4") << "a moving part named as its picture";
    for (const Described& d : parts) {
      EXPECT_EQ(d.name.find('/'), std::string::npos) << d.name;
      EXPECT_EQ(d.name.rfind("12、", 0), 0u) << d.name;
      // Tails expected per kind: a picture k gives "_k+1", for example index 2 gives "_3", and its
      // moving part adds ".mp4" to that.
      const std::string tail = d.kind == PartKind::Video ? ".mp4"
                               : d.kind == PartKind::Picture
                                   ? "_" + std::to_string(d.picture + 1)
                                   : "_" + std::to_string(d.picture + 1) + ".mp4";
      EXPECT_EQ(d.name.substr(d.name.size() - tail.size()), tail) << d.name;
      // Picture names carry no extension yet, so the five bytes of ".jpeg" are reserved to keep
      // the name within 255 bytes once one is added.
      const size_t room = d.kind == PartKind::Picture ? std::string(".jpeg").size() : 0;
      EXPECT_LE(d.name.size() + room, 255u) << d.name;
    }
  }
}

TEST(WorkPlanTest, CoverAndMusicComeBeforeTheVideoWhenChosen) {
  const Text folder = "/save/" + Utf8ToLocal("作者");
  const std::vector<Text> video = {"https://v/a"};
  Work work;
  // big is 1080x1920 and same is 1920x1080, both 2073600 pixels. The first of these equals wins,
  // which is why big is expected.
  work.covers = {{{"https://c/small"}, 720, 720}, {{"https://c/big", "https://c/big2"}, 1080, 1920},
                 {{"https://c/same"}, 1920, 1080}};
  work.musicMirrors = {"https://m/1.mp3"};

  // The largest cover by its stated size, the first of equals; nothing not chosen.
  EXPECT_EQ(ChosenExtras(work, true, false).coverMirrors, (std::vector<Text>{"https://c/big", "https://c/big2"}));
  EXPECT_TRUE(ChosenExtras(work, true, false).musicMirrors.empty());
  EXPECT_EQ(ChosenExtras(work, false, true).musicMirrors, work.musicMirrors);
  EXPECT_TRUE(ChosenExtras(work, false, true).coverMirrors.empty());
  // A default Work has no covers, so choosing a cover owes nothing.
  EXPECT_TRUE(ChosenExtras(Work(), true, true).coverMirrors.empty()) << "a work without covers owes none";

  const WorkPlan plan = PlanWork(folder, "7", Utf8ToLocal("海边"), kWorkId, video, ThreePictures(),
                                 ChosenExtras(work, true, true));
  const std::vector<Described> parts = Describe(plan, folder);
  // Seven parts: three pictures, one moving part, the cover, the music and the video.
  ASSERT_EQ(parts.size(), 7u);
  EXPECT_EQ(parts[4], (Described{PartKind::Cover, -1, "7、海边_封面", {"https://c/big", "https://c/big2"}}))
      << "named without its extension, which follows what arrives";
  EXPECT_EQ(parts[5], (Described{PartKind::Music, -1, "7、海边_音乐.mp3", work.musicMirrors}));
  EXPECT_EQ(parts[6].kind, PartKind::Video) << "the video last, so its file says every part had its turn";

  // A title no file could hold keeps both tails whole, and room for a cover's extension.
  const WorkPlan hostile = PlanWork(folder, "12", Utf8ToLocal(std::string(300, 'x') + "/.."), kWorkId, video,
                                    {}, ChosenExtras(work, true, true));
  for (const Described& d : Describe(hostile, folder)) {
    EXPECT_EQ(d.name.find('/'), std::string::npos) << d.name;
    // A cover name is given five bytes of room for the extension it gains once its file arrives.
    EXPECT_LE(d.name.size() + (d.kind == PartKind::Cover ? 5 : 0), 255u) << d.name;
  }
  // In UTF-8, "_封面" is seven bytes (one plus three plus three), so the cover's tail survives the
  // cut whole.
  EXPECT_EQ(Describe(hostile, folder)[0].name.substr(Describe(hostile, folder)[0].name.size() - 7), "_封面");
}

class WorkPlanFiles : public ::testing::Test {
 protected:
  Text Folder() const { return Utf8ToLocal(scratch.Utf8()); }
  // The default single byte makes a file count as whole; an empty string stands for one that did
  // not arrive.
  void Put(const std::string& name, const std::string& bytes = "x") {
    WriteFileBytes(scratch.Path() / name, bytes);
  }
  std::vector<std::string> MissingNames(const WorkPlan& plan) const {
    std::vector<std::string> names;
    for (size_t i : MissingParts(plan)) {
      names.push_back(LocalToUtf8(plan.parts[i].path.substr(Folder().size() + 1)));
    }
    return names;
  }
  ScratchFolder scratch;
};

TEST_F(WorkPlanFiles, MissingPartsAreThoseWithoutAWholeFile) {
  const WorkPlan plan = PlanWork(Folder(), "3", Utf8ToLocal("图"), kWorkId, {}, ThreePictures());
  // In an empty folder every part is missing, in plan order with the video last.
  EXPECT_EQ(MissingNames(plan), (std::vector<std::string>{"3、图_1", "3、图_2", "3、图_2.mp4", "3、图_3", "3、图.mp4"}));
  EXPECT_FALSE(WorkComplete(plan));
  Put("3、图.mp4");
  Put("3、图_1.webp");
  Put("3、图_2.jpeg", "");     // empty: a picture that did not arrive
  Put("3、图_2.mp4", "");      // empty: what a failed moving part leaves
  Put("3、图_3.txt");          // no picture
  Put("3、图_33.png");         // another picture's
  // A picture counts when some extension after its exact name holds bytes. An empty file, a ".txt"
  // file and "_33" for "_3" do not count, and an empty moving file leaves its part missing.
  EXPECT_EQ(MissingNames(plan), (std::vector<std::string>{"3、图_2", "3、图_2.mp4", "3、图_3"}));
  // SavedPartFile gives the real file, with its extension, or an empty Text when there is none.
  EXPECT_EQ(SavedPartFile(plan.parts[0]), Folder() + "/" + Utf8ToLocal("3、图_1.webp"));
  EXPECT_EQ(SavedPartFile(plan.parts[1]), "");
  // The call returns true because it removed something; the repeat below finds nothing more and
  // returns false.
  EXPECT_TRUE(DeleteEmptyParts(plan));
  EXPECT_FALSE(fs::exists(scratch.Path() / "3、图_2.mp4")) << "what a failed moving part left goes";
  EXPECT_TRUE(fs::exists(scratch.Path() / "3、图.mp4"));
  EXPECT_FALSE(DeleteEmptyParts(plan));
  Put("3、图_2.png");
  Put("3、图_2.mp4");
  Put("3、图_3.gif");
  EXPECT_TRUE(MissingParts(plan).empty());
  EXPECT_TRUE(WorkComplete(plan));
  // The video's saved file is its plan path exactly, since the plan already carries its extension.
  EXPECT_EQ(SavedPartFile(plan.parts.back()), plan.parts.back().path);

  ImagePost cut = ThreePictures();
  cut.cutShort = true;
  EXPECT_FALSE(WorkComplete(PlanWork(Folder(), "3", Utf8ToLocal("图"), kWorkId, {}, cut)))
      << "a post cut short is never whole, whatever is on disk";
  EXPECT_FALSE(WorkComplete(WorkPlan{})) << "a plan without parts names nothing saved";
}

TEST_F(WorkPlanFiles, PartsOfAListedPostSavedByteForByteThenNothingIsMissing) {
  FakeDouyinService service;
  FakeAuthor author = MakeFakeAuthor(11, "存图作者", 2, 6000);
  MakeFakeImagePost(author.works[0], 4, 2, 5000);
  const FakeWork& post = author.works[0];
  service.AddAuthor(author);
  // The rule makes every request for the third picture answer 404.
  FakeFaultRule gone;  // the third picture: no address gives it
  gone.route = FakeRoute::Picture;
  gone.key = FakePictureKey(post.awemeId, 2);
  gone.times = -1;
  gone.status = 404;
  service.Fail(gone);

  // The post as the listing's reader gives it.
  const WorksPage page = ReadListingPage(FetchServiceAnswer(
      service.Endpoints().ListingAddress(author.secUid, post.awemeId, "1"), {service.Endpoints()}));
  ASSERT_FALSE(page.works.empty());
  const std::vector<std::string> play = service.PlayUrls(post.awemeId);
  const WorkPlan plan = PlanWork(Folder(), "1", Utf8ToLocal("发布图文"), post.awemeId,
                                 std::vector<Text>(play.begin(), play.end()), page.works[0].post);
  // Six parts: four pictures, the third picture's moving part, and the video.
  ASSERT_EQ(plan.parts.size(), 6u);
  DownloadSettings settings;
  settings.trustedCertificatePem = service.CertificatePem();
  const std::vector<Text> headers = VideoRequestHeaders(service.Endpoints());
  std::vector<bool> saved;
  // Parts are saved in plan order, so saved lists picture 1, picture 2, picture 3 (failed), its
  // moving part, picture 4, then the video.
  for (size_t i : MissingParts(plan)) {
    const WorkPart& part = plan.parts[i];
    const FileDownload result = SavePart(part, headers, settings);
    saved.push_back(result.outcome.ok);
    // The returned path is the file now on disk when the save succeeded, and empty when it failed.
    EXPECT_EQ(result.path, result.outcome.ok ? SavedPartFile(part) : Text());
  }
  EXPECT_EQ(saved, (std::vector<bool>{true, true, false, true, true, true}));
  // The picture extensions follow what the service sent: jpeg, webp, and below png.
  EXPECT_EQ(scratch.Files(), (std::vector<std::string>{"1、发布图文.mp4", "1、发布图文_1.jpeg", "1、发布图文_2.webp",
                                                       "1、发布图文_3.mp4", "1、发布图文_4.jpeg"}))
      << "nothing of the picture no address gave";
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文.mp4") == FakeVideoBytes(post.awemeId, 6000));
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文_1.jpeg") == FakePictureBytesOf(post, 0));
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文_2.webp") == FakePictureBytesOf(post, 1));
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文_3.mp4") == FakeMovingPictureBytesOf(post, 2));
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文_4.jpeg") == FakePictureBytesOf(post, 3));
  EXPECT_FALSE(WorkComplete(plan));
  EXPECT_EQ(MissingNames(plan), std::vector<std::string>{"1、发布图文_3"});

  // Once the picture comes, the post is whole and nothing more is asked for.
  service.ClearFaults();
  // The only missing part left is the third picture.
  EXPECT_TRUE(SavePart(plan.parts[MissingParts(plan).front()], headers, settings).outcome.ok);
  EXPECT_TRUE(ReadFileBytes(scratch.Path() / "1、发布图文_3.png") == FakePictureBytesOf(post, 2));
  EXPECT_TRUE(WorkComplete(plan));
  const int requests = static_cast<int>(service.Requests().size());
  EXPECT_TRUE(MissingParts(plan).empty());
  // MissingParts only looks at the disk, so it adds no request to the service.
  EXPECT_EQ(static_cast<int>(service.Requests().size()), requests);
}

TEST(PartsProgressTest, BytesOfThePartsTogether) {
  // Three parts whose received bytes and lengths are summed.
  PartsProgress progress(3);
  const struct {
    const char* step;
    bool end;
    size_t part;
    std::int64_t received, total;  // heard, or for an end its size
    std::int64_t sumReceived, sumTotal;
  } steps[] = {
      {"first part starts", false, 0, 0, -1, 0, -1},
      {"its length announced", false, 0, 100, 1000, 100, -1},
      {"done", true, 0, 1000, 0, 1000, -1},
      {"second part's first mirror", false, 1, 300, 500, 1300, -1},
      {"its next mirror starts afresh", false, 1, 50, 500, 1050, -1},
      {"it fails on every mirror", true, 1, -1, 0, 1000, -1},
      {"last part's length: the sum is known", false, 2, 200, 3000, 1200, 4000},
      {"the last bytes untold by the transfer", true, 2, 3000, 0, 4000, 4000},
  };
  for (const auto& s : steps) {
    // End takes a part's final size, with -1 for a part that failed everywhere; Update takes the
    // bytes heard so far and the announced length.
    const DownloadProgress sum = s.end ? progress.End(s.part, s.received)
                                       : progress.Update(s.part, s.received, s.total);
    // Worked: after part 0 ends at 1000, part 1 reports 300, giving 1300. Its next mirror's 50
    // replaces the 300, giving 1050. Failing drops it back to 1000. Part 2's 200 of 3000 gives
    // 1200, with the total known as 4000 once the last part announces its length.
    EXPECT_EQ(sum.received, s.sumReceived) << s.step;
    EXPECT_EQ(sum.total, s.sumTotal) << s.step;
  }
  // An index beyond the three parts changes nothing, and the sum stays at 4000.
  EXPECT_EQ(progress.Update(7, 1, 1).received, 4000) << "no such part";
}

}  // namespace
