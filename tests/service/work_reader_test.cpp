// Reading an image post from its listing item: its pictures, their mirrors and the moving
// parts of live photos, whatever the item holds.

#include "app/service/work_reader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/service/fetch_page_text.h"
#include "json/json_document.h"
#include "tests/support/fake_douyin_service.h"

namespace {

// A picture as the test writes it down.
struct Picture {
  std::vector<Text> mirrors;
  bool live = false;
  std::vector<Text> moving = {};
  bool operator==(const Picture&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Picture& p) {
  out << "{";
  for (const Text& m : p.mirrors) out << m << " ";
  out << (p.live ? "live:" : "still");
  for (const Text& m : p.moving) out << " " << m;
  return out << "}";
}

std::vector<Picture> PicturesOf(const ImagePost& post) {
  std::vector<Picture> pictures;
  for (const PostPicture& p : post.pictures) pictures.push_back({p.mirrors, p.live, p.movingMirrors});
  return pictures;
}

// A listing page whose second item has the given `images` member ("" leaves it out).
JsonDocument PageWithImages(const std::string& images) {
  JsonDocument json;
  const std::string member = images.empty() ? "" : ",\"images\":" + images;
  EXPECT_TRUE(json.Parse("{\"aweme_list\":[{\"aweme_id\":\"1\",\"images\":[{\"url_list\":[\"https://x/0\"]}]},"
                         "{\"aweme_id\":\"2\"" + member + "}]}"));
  return json;
}

std::string Repeat(const std::string& entry, int times) {
  std::string out = "[";
  for (int i = 0; i < times; ++i) out += (i ? "," : "") + entry;
  return out + "]";
}

TEST(ImagePostTest, ItemsOfEveryShape) {
  const Text a = "https://p3-sign.example.com/tos-cn-i-0813/a~tplv-q75.webp?x-expires=1&l=0";
  const Text b = "https://p9-sign.example.com/tos-cn-i-0813/a~tplv-q75.jpeg?x-expires=1&l=1";
  const Text v = "https://v3-web.example.com/video/tos/cn/live.mp4?a=1&b=2";
  const std::string longUrl = "https://x/" + std::string(kLongestAddress, 'a');
  const struct {
    std::string name;
    std::string images;
    std::vector<Picture> pictures;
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
  for (const auto& c : cases) {
    const JsonDocument json = PageWithImages(c.images);
    const ImagePost post = ReadImagePost(json, "['aweme_list'][1]");
    EXPECT_EQ(PicturesOf(post), c.pictures) << c.name;
    EXPECT_EQ(post.cutShort, c.cutShort) << c.name;
  }
  EXPECT_EQ(ReadImagePost(PageWithImages(""), "['aweme_list'][0]").pictures.size(), 1u)
      << "each item read at its own path";
  EXPECT_TRUE(ReadImagePost(PageWithImages(""), "['aweme_list'][7]").pictures.empty());
}

TEST(ImagePostTest, FakeServiceListingReadsAsItsPosts) {
  FakeDouyinService service;
  FakeAuthor author = MakeFakeAuthorWithImagePosts(9, "读图作者", 8);
  author.works[4].imagesJson = "[{\"url_list\":[\"https://x/1\\r\\n\"]}]";
  service.AddAuthor(author);
  JsonDocument json;
  ASSERT_TRUE(json.Parse(FetchPageText(service.Endpoints().ListingAddress(author.secUid, author.works[0].awemeId, "1"))));
  ASSERT_EQ(json.GetCount("['aweme_list']"), 8);
  int posts = 0;
  for (int i = 0; i < 8; ++i) {
    const FakeWork& w = author.works[i];
    const ImagePost post = ReadImagePost(json, "['aweme_list'][" + std::to_string(i) + "]");
    EXPECT_FALSE(post.cutShort);
    if (i == 4) {
      EXPECT_EQ(PicturesOf(post), std::vector<Picture>{Picture{}}) << "a hostile answer";
      continue;
    }
    ASSERT_EQ(post.pictures.size(), w.pictures.size()) << i;
    posts += !w.pictures.empty();
    for (size_t k = 0; k < w.pictures.size(); ++k) {
      const std::vector<std::string> urls = service.PictureUrls(w.awemeId, k);
      EXPECT_EQ(post.pictures[k].mirrors, std::vector<Text>(urls.begin(), urls.end()));
      EXPECT_EQ(post.pictures[k].live, w.pictures[k].movingSize > 0);
      const std::vector<std::string> moving =
          post.pictures[k].live ? service.MovingPictureUrls(w.awemeId, k) : std::vector<std::string>{};
      EXPECT_EQ(post.pictures[k].movingMirrors, std::vector<Text>(moving.begin(), moving.end()));
    }
  }
  EXPECT_EQ(posts, 2);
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
  const std::vector<VideoRung> ladder = ReadVideoLadder(json, "['aweme_list'][0]");
  ASSERT_EQ(ladder.size(), 6u);
  EXPECT_EQ(ladder[0].gearName, "normal_1080_0");
  EXPECT_EQ(ladder[0].bitRate, 2500000);
  EXPECT_EQ(ladder[0].width, 1080);
  EXPECT_EQ(ladder[0].height, 1920);
  EXPECT_EQ(ladder[0].dataSize, 52428800);
  EXPECT_EQ(ladder[0].codec, VideoCodec::H264);
  EXPECT_FALSE(ladder[0].dash);
  EXPECT_EQ(ladder[0].firstAddress, "https://a/0");
  EXPECT_EQ(ladder[0].mirrors, (std::vector<Text>{"https://a/0", "https://a/1"}));

  EXPECT_EQ(ladder[1].bitRate, 4000000) << "numbers given as text";
  EXPECT_EQ(ladder[1].width, 1440);
  EXPECT_EQ(ladder[1].dataSize, 123);
  EXPECT_EQ(ladder[1].codec, VideoCodec::H265);
  EXPECT_EQ(ladder[2].codec, VideoCodec::H265) << "bytevc1 is H.265";
  EXPECT_EQ(ladder[2].dataSize, -1);

  EXPECT_EQ(ladder[3].codec, VideoCodec::ByteVc2) << "named in the url_key";
  EXPECT_TRUE(ladder[3].dash);
  EXPECT_EQ(ladder[3].dataSize, -1);
  EXPECT_EQ(ladder[3].width, 0);
  EXPECT_EQ(ladder[3].height, 0);
  EXPECT_EQ(ladder[3].firstAddress, "bad address");
  EXPECT_EQ(ladder[3].mirrors, (std::vector<Text>{"https://d/1"}));

  EXPECT_EQ(ladder[4].bitRate, 0);
  EXPECT_TRUE(ladder[4].mirrors.empty());
  EXPECT_TRUE(ladder[5].mirrors.empty());

  EXPECT_TRUE(ReadVideoLadder(json, "['aweme_list'][1]").empty());
  EXPECT_TRUE(ReadVideoLadder(json, "['aweme_list'][2]").empty());
  EXPECT_EQ(ReadWork(json, "['aweme_list'][0]").ladder.size(), 6u) << "a work carries its ladder";
}

}  // namespace
