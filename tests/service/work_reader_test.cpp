// Reading an image post from its listing item: its pictures, their mirrors and the moving
// parts of live photos, whatever the item holds.

#include "app/service/work_reader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/service/fetch_page_text.h"
#include "fields/local_utf8.h"
#include "json/json_document.h"
#include "tests/support/fake_douyin_service.h"

namespace {

// A picture as the test writes it down.
struct Picture {
  // The addresses the picture may be fetched from, in the order the item lists them; the defaulted
  // operator== compares them element by element, so order matters.
  std::vector<Text> mirrors;
  bool live = false;
  // Addresses of the moving part; a picture can be live with none left here, when every address it
  // gave was dropped, as the "hostile address" case expects.
  std::vector<Text> moving = {};
  bool operator==(const Picture&) const = default;
};

// Printing lets gtest show both sides of a mismatching Picture in the EXPECT_EQ failures below.
std::ostream& operator<<(std::ostream& out, const Picture& p) {
  out << "{";
  for (const Text& m : p.mirrors) out << m << " ";
  out << (p.live ? "live:" : "still");
  for (const Text& m : p.moving) out << " " << m;
  return out << "}";
}

// Copies only the three fields the cases check from each PostPicture, in order, so comparisons
// ignore anything else the reader fills in.
std::vector<Picture> PicturesOf(const ImagePost& post) {
  std::vector<Picture> pictures;
  for (const PostPicture& p : post.pictures) pictures.push_back({p.mirrors, p.live, p.movingMirrors});
  return pictures;
}

// A listing page whose second item has the given `images` member ("" leaves it out).
JsonDocument PageWithImages(const std::string& images) {
  JsonDocument json;
  // An empty text leaves the member out entirely, so "missing" is a different case from "null" or
  // "[]"; any other text is spliced in raw, so each case must supply valid JSON itself.
  const std::string member = images.empty() ? "" : ",\"images\":" + images;
  // Item 0 always holds one picture, so reading item 1 shows the path picks its own item; EXPECT
  // is used because gtest's ASSERT macros only work in functions returning void.
  EXPECT_TRUE(json.Parse("{\"aweme_list\":[{\"aweme_id\":\"1\",\"images\":[{\"url_list\":[\"https://x/0\"]}]},"
                         "{\"aweme_id\":\"2\"" + member + "}]}"));
  return json;
}

std::string Repeat(const std::string& entry, int times) {
  std::string out = "[";
  // Joins the entries with commas: Repeat("\"a\"", 3) gives ["a","a","a"], and 0 times gives [].
  for (int i = 0; i < times; ++i) out += (i ? "," : "") + entry;
  return out + "]";
}

TEST(ImagePostTest, ItemsOfEveryShape) {
  // The two mirrors differ in host, format and query, so a swapped or merged mirror order fails
  // the comparison.
  const Text a = "https://p3-sign.example.com/tos-cn-i-0813/a~tplv-q75.webp?x-expires=1&l=0";
  const Text b = "https://p9-sign.example.com/tos-cn-i-0813/a~tplv-q75.jpeg?x-expires=1&l=1";
  const Text v = "https://v3-web.example.com/video/tos/cn/live.mp4?a=1&b=2";
  // Longer than kLongestAddress by the ten characters of its prefix, so it must be dropped, while
  // its first kLongestAddress characters, exactly the limit, are kept in a later case.
  const std::string longUrl = "https://x/" + std::string(kLongestAddress, 'a');
  const struct {
    std::string name;
    std::string images;
    std::vector<Picture> pictures;
    // Expected true only when the item held more pictures than the reader takes.
    bool cutShort = false;
  } cases[] = {
      // No image post: a work of its video alone.
      {"missing", "", {}},
      {"null", "null", {}},
      {"empty", "[]", {}},
      {"object", "{\"url_list\":[\"https://x/1\"]}", {}},
      {"text", "\"https://x/1\"", {}},
      {"number", "5", {}},
      // Pictures and live photos as the service gives them.
      {"two pictures", "[{\"url_list\":[\"" + a + "\",\"" + b + "\"],\"video\":null},{\"url_list\":[\"" + b + "\"]}]",
       {{{a, b}}, {{b}}}},
      {"live photo",
       "[{\"url_list\":[\"" + a + "\"],\"video\":{\"play_addr\":{\"url_list\":[\"" + v + "\",\"" + b + "\"]}}}]",
       {{{a}, true, {v, b}}}},
      {"moving part without address", "[{\"url_list\":[\"" + a + "\"],\"video\":{\"play_addr\":{\"url_list\":[]}}}]",
       {{{a}}}},
      {"moving part with only a hostile address",
       "[{\"url_list\":[\"" + a + "\"],\"video\":{\"play_addr\":{\"url_list\":[\"https://v/1\\r\\nX: 1\"]}}}]",
       {{{a}, true, {}}}},
      // Pictures that cannot be saved keep their place.
      {"entries without url_list", "[{\"uri\":\"x\"},null,\"https://x/1\",{\"url_list\":\"https://x/1\"},{\"url_list\":[\"" + a + "\"]}]",
       {{}, {}, {}, {}, {{a}}}},
      {"hostile addresses",
       "[{\"url_list\":[\"https://x/1\\r\\nX-Injected: 1\",\"https://x/ a\",\"https://x/\\t\",\"file:///etc/passwd\","
       "\"javascript:alert(1)\",\"\",5,\"HTTPS://X/ok\"]},{\"url_list\":[\"https://x/图片\",{\"u\":1},\"" + longUrl +
           "\",\"ftp://x/1\",\"http://x/ok\"]}]",
       {{{"HTTPS://X/ok"}}, {{"http://x/ok"}}}},
      {"longest address kept", "[{\"url_list\":[\"" + longUrl.substr(0, kLongestAddress) + "\"]}]",
       {{{longUrl.substr(0, kLongestAddress)}}}},
      {"many mirrors", "[{\"url_list\":" + Repeat("\"https://x/m\"", 30) + "}]",
       {{std::vector<Text>(kMostMirrorsPerPart, "https://x/m")}}},
      // Hundreds of pictures: the first hundred are read, and the post is never whole.
      {"hundreds of pictures", Repeat("{\"url_list\":[\"https://x/p\"]}", 300),
       std::vector<Picture>(kMostPicturesPerPost, Picture{{"https://x/p"}}), true},
      {"the most pictures", Repeat("{\"url_list\":[\"https://x/p\"]}", kMostPicturesPerPost),
       std::vector<Picture>(kMostPicturesPerPost, Picture{{"https://x/p"}}), false},
  };
  // Every case builds its own page and reads item 1; the case name tags each failure, since one
  // loop runs them all.
  for (const auto& c : cases) {
    const JsonDocument json = PageWithImages(c.images);
    const ImagePost post = ReadImagePost(json, "['aweme_list'][1]");
    EXPECT_EQ(PicturesOf(post), c.pictures) << c.name;
    EXPECT_EQ(post.cutShort, c.cutShort) << c.name;
  }
  // Item 0 of the same page holds one picture while item 1 has no images member, so a reader
  // ignoring the path could not pass both checks.
  EXPECT_EQ(ReadImagePost(PageWithImages(""), "['aweme_list'][0]").pictures.size(), 1u)
      << "each item read at its own path";
  // An index past the end of the list reads as a post without pictures rather than failing.
  EXPECT_TRUE(ReadImagePost(PageWithImages(""), "['aweme_list'][7]").pictures.empty());
}

TEST(ImagePostTest, FakeServiceListingReadsAsItsPosts) {
  FakeDouyinService service;
  FakeAuthor author = MakeFakeAuthorWithImagePosts(9, "读图作者", 8);
  // Work 4 is given one picture whose only address ends in a line break; it must still count as
  // one picture, with no mirrors, rather than vanish.
  author.works[4].imagesJson = "[{\"url_list\":[\"https://x/1\\r\\n\"]}]";
  service.AddAuthor(author);
  JsonDocument json;
  // ASSERT stops the test here, since every later check reads this document.
  ASSERT_TRUE(json.Parse(FetchPageText(service.Endpoints().ListingAddress(author.secUid, author.works[0].awemeId, "1"))));
  // All eight works come back on this one page, so items 0 to 7 line up with author.works.
  ASSERT_EQ(json.GetCount("['aweme_list']"), 8);
  int posts = 0;
  for (int i = 0; i < 8; ++i) {
    const FakeWork& w = author.works[i];
    const ImagePost post = ReadImagePost(json, "['aweme_list'][" + std::to_string(i) + "]");
    EXPECT_FALSE(post.cutShort);
    // Work 4 has no service addresses to compare against, so only its single empty picture is
    // checked.
    if (i == 4) {
      EXPECT_EQ(PicturesOf(post), std::vector<Picture>{Picture{}}) << "a hostile answer";
      continue;
    }
    ASSERT_EQ(post.pictures.size(), w.pictures.size()) << i;
    // Counts the works that have pictures; the final check expects two of the eight, so the
    // address comparisons ran on real posts and not only on empty ones.
    posts += !w.pictures.empty();
    for (size_t k = 0; k < w.pictures.size(); ++k) {
      const std::vector<std::string> urls = service.PictureUrls(w.awemeId, k);
      EXPECT_EQ(post.pictures[k].mirrors, std::vector<Text>(urls.begin(), urls.end()));
      // A picture is live exactly when the fake gave it a moving part of nonzero size.
      EXPECT_EQ(post.pictures[k].live, w.pictures[k].movingSize > 0);
      // A still picture must carry no moving mirrors at all, so its expectation is an empty list.
      const std::vector<std::string> moving =
          post.pictures[k].live ? service.MovingPictureUrls(w.awemeId, k) : std::vector<std::string>{};
      EXPECT_EQ(post.pictures[k].movingMirrors, std::vector<Text>(moving.begin(), moving.end()));
    }
  }
  EXPECT_EQ(posts, 2);
}

// What a work tells beyond its files: covers with their sizes, music, figures, duration,
// size and hashtags, from items of every shape.
Text Gbk(const char* utf8) { return Utf8ToLocal(utf8); }

TEST(WorkFiguresTest, ItemsOfEveryShape) {
  JsonDocument json;
  // The document reads GBK, as answers are held.
  ASSERT_TRUE(json.Parse(Utf8ToLocal(
      "{\"aweme_list\":["
      // As the service writes them.
      "{\"aweme_id\":\"1\",\"video\":{\"cover\":{\"url_list\":[\"https://c/1\"],\"width\":720,\"height\":720},"
      "\"origin_cover\":{\"url_list\":[\"https://c/o1\",\"https://c/o2\"],\"width\":1080,\"height\":1920},"
      "\"duration\":15042,\"width\":720,\"height\":1280,"
      "\"play_addr\":{\"url_list\":[\"https://v/1\"],\"width\":1080,\"height\":1920}},"
      "\"music\":{\"play_url\":{\"url_list\":[\"https://m/1.mp3\"]}},"
      "\"statistics\":{\"digg_count\":20381,\"comment_count\":312,\"collect_count\":\"871\",\"share_count\":102},"
      "\"text_extra\":[{\"type\":1,\"hashtag_name\":\"日常\"},{\"type\":0,\"user_id\":\"5\"},"
      "{\"type\":1,\"hashtag_name\":\"旅行\"},{\"type\":1,\"hashtag_name\":\"日常\"}],"
      "\"cha_list\":[{\"cha_name\":\"旅行\"},{\"cha_name\":\"海边\\r\\n日落\"}]},"
      // Nothing of it, or all of it broken.
      "{\"aweme_id\":\"2\",\"music\":null,\"statistics\":null,\"text_extra\":null,\"cha_list\":null},"
      "{\"aweme_id\":\"3\",\"video\":{\"cover\":{\"url_list\":[\"https://c/1\\r\\nX: 1\"],\"width\":9},"
      "\"origin_cover\":{\"url_list\":[\"https://c/2\"],\"width\":-5,\"height\":\"tall\"},"
      "\"duration\":-1,\"width\":12.5,\"height\":99999999999999999999,"
      "\"play_addr\":{\"width\":\"wide\",\"height\":-1080}},"
      "\"music\":{\"play_url\":{\"url_list\":\"https://m/1\"}},"
      "\"statistics\":{\"digg_count\":-3,\"comment_count\":1.5,\"collect_count\":true,\"share_count\":\"1e3\"},"
      "\"text_extra\":[{\"type\":1,\"hashtag_name\":5},{\"type\":1,\"hashtag_name\":\"\"}],"
      "\"cha_list\":{\"cha_name\":\"x\"}}"
      "]}")));

  // Item 0 has every member well formed, as the service writes it.
  const Work full = ReadWork(json, "['aweme_list'][0]");
  // The cover comes first and origin_cover second; the origin's size is the one checked.
  ASSERT_EQ(full.covers.size(), 2u);
  EXPECT_EQ(full.covers[0].mirrors, std::vector<Text>{"https://c/1"});
  EXPECT_EQ(full.covers[1].mirrors, (std::vector<Text>{"https://c/o1", "https://c/o2"}));
  EXPECT_EQ(full.covers[1].width, 1080);
  EXPECT_EQ(full.covers[1].height, 1920);
  EXPECT_EQ(full.musicMirrors, std::vector<Text>{"https://m/1.mp3"});
  EXPECT_EQ(full.figures.likes, 20381);
  EXPECT_EQ(full.figures.comments, 312);
  EXPECT_EQ(full.figures.saves, 871) << "a count written as a text of digits";
  EXPECT_EQ(full.figures.shares, 102);
  EXPECT_EQ(full.durationMilliseconds, 15042);
  // Width and height come from the video itself (720 by 1280), the play size from play_addr (1080
  // by 1920); the cover's 720 by 720 enters neither.
  EXPECT_EQ(full.width, 720);
  EXPECT_EQ(full.height, 1280);
  EXPECT_EQ(full.playWidth, 1080);
  EXPECT_EQ(full.playHeight, 1920);
  std::vector<std::string> tags;
  for (const Text& t : full.hashtags) tags.push_back(LocalToUtf8(t));
  // Tags keep first-seen order, text_extra before cha_list, and the type 0 mention is skipped; the
  // CR LF inside the last tag becomes two spaces.
  EXPECT_EQ(tags, (std::vector<std::string>{"日常", "旅行", "海边  日落"}))
      << "each once, a line break no longer one";

  // Item 1 has every member null, item 2 every member malformed and item 9 does not exist; all
  // three must give the same unknown values.
  for (const char* item : {"['aweme_list'][1]", "['aweme_list'][2]", "['aweme_list'][9]"}) {
    SCOPED_TRACE(item);
    const Work w = ReadWork(json, item);
    EXPECT_TRUE(w.musicMirrors.empty());
    // Unknown counts are -1, not 0, so they tell apart from a real zero; -3, 1.5, true and "1e3"
    // all read as unknown.
    EXPECT_EQ(w.figures.likes, -1);
    EXPECT_EQ(w.figures.comments, -1);
    EXPECT_EQ(w.figures.saves, -1);
    EXPECT_EQ(w.figures.shares, -1);
    EXPECT_EQ(w.durationMilliseconds, -1);
    EXPECT_EQ(w.width, -1);
    EXPECT_EQ(w.height, -1);
    // Unlike width and height, an unknown play size reads as 0 rather than -1.
    EXPECT_EQ(w.playWidth, 0);
    EXPECT_EQ(w.playHeight, 0);
    EXPECT_TRUE(w.hashtags.empty());
  }
  const Work broken = ReadWork(json, "['aweme_list'][2]");
  // The first cover's only address holds a line break, so that whole cover is dropped and
  // origin_cover is left alone at index 0.
  ASSERT_EQ(broken.covers.size(), 1u) << "a cover without an address that may be asked is none";
  EXPECT_EQ(broken.covers[0].mirrors, std::vector<Text>{"https://c/2"});
  // Width -5 and height "tall" both read as 0.
  EXPECT_EQ(broken.covers[0].width, 0);
  EXPECT_EQ(broken.covers[0].height, 0);

  // Hundreds of hashtags, and one longer than any: bounded, cut between characters.
  const std::string longName = std::string(kLongestHashtag - 1, 'a') + Gbk("话题");
  std::string many = "{\"aweme_list\":[{\"text_extra\":[{\"type\":1,\"hashtag_name\":\"" + longName + "\"}";
  // Adds 300 short tags, 301 in all, so the list must stop at kMostHashtags.
  for (int i = 0; i < 300; ++i) many += ",{\"type\":1,\"hashtag_name\":\"t" + std::to_string(i) + "\"}";
  JsonDocument manyJson;
  // The closing brackets end the text_extra array, the item and the list.
  ASSERT_TRUE(manyJson.Parse(many + "]}]}"));
  const Work tagged = ReadWork(manyJson, "['aweme_list'][0]");
  ASSERT_EQ(tagged.hashtags.size(), static_cast<size_t>(kMostHashtags));
  // The cut tag keeps its place first and holds only its letters.
  EXPECT_EQ(tagged.hashtags[0], std::string(kLongestHashtag - 1, 'a'));
}

TEST(WorkFiguresTest, FakeServiceWorksCarryThem) {
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(9, "数据作者", 3);
  service.AddAuthor(author);
  JsonDocument json;
  ASSERT_TRUE(json.Parse(FetchPageText(service.Endpoints().ListingAddress(author.secUid, author.works[0].awemeId, "1"))));
  const Work work = ReadWork(json, "['aweme_list'][0]");
  ASSERT_EQ(work.covers.size(), 2u);
  // The origin cover has a larger area than the plain cover.
  EXPECT_GT(work.covers[1].width * work.covers[1].height, work.covers[0].width * work.covers[0].height);
  // The origin cover's first address holds the key the fake derives from the work id, so the
  // covers were not swapped.
  EXPECT_NE(work.covers[1].mirrors.at(0).find(FakeCoverKey(author.works[0].awemeId)), std::string::npos);
  EXPECT_EQ(work.musicMirrors.size(), 1u);
  EXPECT_GE(work.figures.likes, 0);
  EXPECT_GT(work.durationMilliseconds, 0);
  EXPECT_FALSE(work.hashtags.empty());
}

}  // namespace

namespace {

// The quality ladder of an item: each rung's numbers, codec, format and addresses, whatever
// shape the members come in.
TEST(VideoLadderTest, RungsOfEveryShape) {
  JsonDocument json;
  ASSERT_TRUE(json.Parse(R"({"aweme_list":[{"aweme_id":"1","video":{"play_addr":{"url_list":["https://p/0"]},
    "bit_rate":[
      {"gear_name":"normal_1080_0","bit_rate":2500000,"FPS":30,"format":"mp4","is_h265":0,"is_bytevc1":0,
       "play_addr":{"url_list":["https://a/0","https://a/1"],"data_size":52428800,"width":1080,"height":1920,
                    "url_key":"v0_h264_1080p_2500000"}},
      {"gear_name":"adapt_lowest_1440_1","bit_rate":"4000000","is_h265":1,
       "play_addr":{"url_list":["https://b/0"],"data_size":"123","width":"1440","height":2560}},
      {"gear_name":"1080_bytevc1","is_bytevc1":true,"play_addr":{"url_list":["https://c/0"]}},
      {"gear_name":"adapt_2160","format":"DASH","play_addr":{"url_key":"v0_bytevc2_2160p_1","url_list":
       ["bad address","https://d/\r\n","https://d/1"],"data_size":-5,"width":1e9,"height":"x"}},
      {"gear_name":"x","bit_rate":-1,"play_addr":null},
      "not a rung"
    ]}},
    {"aweme_id":"2","video":{"bit_rate":null}},
    {"aweme_id":"3","video":{"bit_rate":{"gear_name":"an object"}}}]})"));
  // One rung per array element, the null play_addr and the bare string included, which gives six.
  const std::vector<VideoRung> ladder = ReadVideoLadder(json, "['aweme_list'][0]");
  ASSERT_EQ(ladder.size(), 6u);
  EXPECT_EQ(ladder[0].gearName, "normal_1080_0");
  EXPECT_EQ(ladder[0].bitRate, 2500000);
  EXPECT_EQ(ladder[0].width, 1080);
  EXPECT_EQ(ladder[0].height, 1920);
  EXPECT_EQ(ladder[0].dataSize, 52428800);
  // With both is_h265 and is_bytevc1 at 0 the rung reads as H264.
  EXPECT_EQ(ladder[0].codec, VideoCodec::H264);
  EXPECT_FALSE(ladder[0].dash);
  EXPECT_EQ(ladder[0].firstAddress, "https://a/0");
  EXPECT_EQ(ladder[0].mirrors, (std::vector<Text>{"https://a/0", "https://a/1"}));

  // bit_rate, width and data_size written as digit strings are read as numbers.
  EXPECT_EQ(ladder[1].bitRate, 4000000) << "numbers given as text";
  EXPECT_EQ(ladder[1].width, 1440);
  EXPECT_EQ(ladder[1].dataSize, 123);
  EXPECT_EQ(ladder[1].codec, VideoCodec::H265);
  // is_bytevc1 given as the boolean true counts like 1.
  EXPECT_EQ(ladder[2].codec, VideoCodec::H265) << "bytevc1 is H.265";
  // A rung without data_size reads -1.
  EXPECT_EQ(ladder[2].dataSize, -1);

  // Format "DASH" sets dash.
  EXPECT_EQ(ladder[3].codec, VideoCodec::ByteVc2) << "named in the url_key";
  EXPECT_TRUE(ladder[3].dash);
  // A negative data_size (-5) reads -1, as a missing one does, while width 1e9 and height "x" read
  // 0.
  EXPECT_EQ(ladder[3].dataSize, -1);
  EXPECT_EQ(ladder[3].width, 0);
  EXPECT_EQ(ladder[3].height, 0);
  // firstAddress keeps the first listed entry as given, while mirrors keeps only the usable
  // addresses.
  EXPECT_EQ(ladder[3].firstAddress, "bad address");
  EXPECT_EQ(ladder[3].mirrors, (std::vector<Text>{"https://d/1"}));

  // A negative bit_rate reads 0.
  EXPECT_EQ(ladder[4].bitRate, 0);
  EXPECT_TRUE(ladder[4].mirrors.empty());
  // The plain string still takes a rung, with no addresses.
  EXPECT_TRUE(ladder[5].mirrors.empty());

  // bit_rate as null or as an object gives no ladder at all.
  EXPECT_TRUE(ReadVideoLadder(json, "['aweme_list'][1]").empty());
  EXPECT_TRUE(ReadVideoLadder(json, "['aweme_list'][2]").empty());
  // ReadWork carries the ladder too, with all six rungs.
  EXPECT_EQ(ReadWork(json, "['aweme_list'][0]").ladder.size(), 6u) << "a work carries its ladder";
}

}  // namespace
