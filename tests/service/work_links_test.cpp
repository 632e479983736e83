// The links users copy: a pasted text in, the work id it names out, or nothing, which the
// collection answers with the message box "请输入正确的作品链接". Short links are asked of the
// fake service; the other hosts carry the product's names, since nothing is asked of them.

#include "app/service/work_links.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fields/local_utf8.h"
#include "http/curl_session.h"
#include "tests/support/fake_douyin_service.h"

namespace {

const std::string kId = "7301234567890123456";

class WorkLinksTest : public ::testing::Test {
 protected:
  WorkLinksTest() {
    SetCurlTimeouts({std::chrono::milliseconds(2000), std::chrono::seconds(1)});
    endpoints.shortLinkHost = service.Endpoints().shortLinkHost;
  }

  // The text as the collect button hands it to the worker: every space removed.
  std::string WorkIdOfPasted(std::string text) const {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return LocalToUtf8(WorkIdOfFirstLink(Utf8ToLocal(text), {endpoints}).workId);
  }

  FakeDouyinService service;
  ServiceEndpoints endpoints;  // the product's hosts, but short links go to the fake
};

TEST_F(WorkLinksTest, PastedTextToWorkId) {
  const std::string share = "https://www.iesdouyin.com/share/video/" + kId +
                            "/?region=CN&mid=7301234567890123457&u_code=0&titleType=title";
  const std::string shortLink = service.ShortLinkTo(share);
  const std::string shortCode = shortLink.substr(shortLink.rfind('/', shortLink.size() - 2));
  const struct {
    std::string pasted;
    std::string id;  // empty: the message box
  } cases[] = {
      // Desktop links, with whatever the browser put after the id.
      {"https://www.douyin.com/video/" + kId, kId},
      {"https://www.douyin.com/video/" + kId + "?previous_page=app_code_link", kId},
      {"https://www.douyin.com/video/" + kId + "#comment", kId},
      {"https://www.douyin.com/video/" + kId + "/", kId},
      {"https://www.douyin.com/note/" + kId, kId},
      {"https://www.douyin.com/jingxuan?modal_id=" + kId, kId},
      {"https://www.douyin.com/user/MS4wLjABAAAA?from_tab_name=main&modal_id=" + kId, kId},
      {"https://www.douyin.com/video/7000000000000000001?modal_id=" + kId, kId},
      {"http://www.douyin.com/video/" + kId, kId},
      {"HTTPS://WWW.DOUYIN.COM/video/" + kId, kId},
      // Share pages of the app and of the mobile site.
      {share, kId},
      {"https://m.douyin.com/share/video/" + kId + "/?from=web_code_link", kId},
      {"https://www.iesdouyin.com/share/note/" + kId + "/", kId},
      // Short links, alone and in the share texts the app copies, Chinese on both sides.
      {shortLink, kId},
      {"http" + shortLink.substr(5), kId},
      {"7.43 复制打开抖音，看看【小李的作品】今天去海边玩了 # 日常 " + shortLink +
           " 复制此链接，打开Dou音搜索，直接观看视频！",
       kId},
      {"5.17 Wzg:/ 05/12 q@E.uf 标题 " + shortLink + " 01/10 T@Y.zM", kId},
      {"看看这个「" + shortLink + "」", kId},
      // Short links whose redirect leads to each of the other forms.
      {service.ShortLinkTo("https://www.douyin.com/video/" + kId + "?previous_page=app_code_link"), kId},
      {service.ShortLinkTo("https://www.douyin.com/jingxuan?modal_id=" + kId), kId},
      {service.ShortLinkTo("https://www.douyin.com/note/" + kId), kId},
      {service.ShortLinkTo("https://m.douyin.com/share/video/" + kId + "/"), kId},
      {service.ShortLinkTo("http://www.iesdouyin.com/share/video/" + kId + "/?region=CN"), kId},
      // Glued to what follows: the id is the digits only.
      {"https://www.douyin.com/video/" + kId + "看看", kId},
      {"(https://www.douyin.com/video/" + kId + ")", kId},
      {"\"https://www.douyin.com/video/" + kId + "\"", kId},
      {"https://www.douyin.com/video/" + kId + "abc", kId},
      // Two links: the first that may name a work counts.
      {"https://www.douyin.com/video/" + kId + " https://www.douyin.com/video/7000000000000000001", kId},
      {"https://www.douyin.com/user/MS4wLjABAAAA https://www.douyin.com/video/" + kId, kId},
      {"https://www.douyin.com/video/" + kId + " is not https://v.douyin.com/", kId},
      // Texts that name no work.
      {"", ""},
      {"随便写的一段话", ""},
      {"https://www.douyin.com/user/MS4wLjABAAAA", ""},
      {"https://www.douyin.com/video/", ""},
      {"https://www.douyin.com/video/abc", ""},
      {"https://www.douyin.com/jingxuan?modal_id=", ""},
      {"https://www.example.com/video/" + kId, ""},
      {"https://www.douyin.com.example.com/video/" + kId, ""},
      {"https://www.douyin.com@example.com/video/" + kId, ""},
      {"https://www.iesdouyin.com/video/" + kId, ""},
      {"www.douyin.com/video/" + kId, ""},
      {"乭ttps://www.douyin.com/video/" + kId, ""},  // "乭" is GBK 81 68: its trail byte is "h"
      // Short links that name no work: the answer holds no id, or there is no such link.
      {service.ShortLinkTo("https://www.douyin.com/user/MS4wLjABAAAA"), ""},
      {service.ShortLinkTo("https://www.example.com/share/video/" + kId + "/"), ""},
      {service.Endpoints().ShortLinkAddress("nothing"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    EXPECT_EQ(WorkIdOfPasted(c.pasted), c.id);
  }
  // A short link is asked for at its code alone, whatever the text glued to it.
  int asked = 0;
  for (const FakeRequest& r : service.Requests()) {
    EXPECT_EQ(r.route, FakeRoute::ShortLink);
    EXPECT_EQ(r.target.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1),
              r.target.size() - 1) << r.target;
    EXPECT_EQ(r.target.back(), '/');
    asked += r.target == shortCode;
  }
  EXPECT_EQ(asked, 5);
}

TEST_F(WorkLinksTest, EveryLinkInOrder) {
  const std::string text =
      "作者一 https://v.douyin.com/iRNBho6u/ 作者二 https://www.douyin.com/video/7300000000000000002?x=y，"
      "主页 https://www.douyin.com/user/MS4wLjABAAAA https://www.example.com/video/1 "
      "https://m.douyin.com/share/video/7300000000000000003/https://v.douyin.com/ieFAbCd/复制";
  std::vector<std::string> links;
  for (const Text& link : FindWorkLinks(Utf8ToLocal(text), ServiceEndpoints{})) links.push_back(LocalToUtf8(link));
  EXPECT_EQ(links, (std::vector<std::string>{"https://v.douyin.com/iRNBho6u/",
                                             "https://www.douyin.com/video/7300000000000000002?x=y",
                                             "https://m.douyin.com/share/video/7300000000000000003/",
                                             "https://v.douyin.com/ieFAbCd/"}));
}

TEST_F(WorkLinksTest, PastedTextToList) {
  const std::string mix = "7301234567890120001";
  const std::string user = "MS4wLjABAAAAx7_-9z";
  const std::string mixShare = "https://www.iesdouyin.com/share/mix/detail/" + mix +
                               "/?schema_type=24&object_id=" + mix + "&utm_source=copy";
  using K = ListKind;
  const struct {
    std::string pasted;
    std::optional<WorksList> list;  // nullopt: no list (a work's link, or nothing)
  } cases[] = {
      // A 合集: its page, its share page (alone and behind a short link), with whatever follows.
      {"https://www.douyin.com/collection/" + mix, WorksList{K::Mix, mix, {}}},
      {"https://www.douyin.com/collection/" + mix + "/?previous_page=app_code_link", WorksList{K::Mix, mix, {}}},
      {mixShare, WorksList{K::Mix, mix, {}}},
      {"https://m.douyin.com/share/mix/detail/" + mix + "/", WorksList{K::Mix, mix, {}}},
      {"3.05 复制打开抖音，看看【合集】 " + service.ShortLinkTo(mixShare) + " 复制此链接", WorksList{K::Mix, mix, {}}},
      // An id that is no number is still a 合集's link: its lookup says so.
      {"https://www.douyin.com/collection/73012x45", WorksList{K::Mix, "73012x45", {}}},
      // Likes and favourites.
      {"https://www.douyin.com/user/" + user + "?showTab=like", WorksList{K::AuthorLikes, user, {}}},
      {"https://www.douyin.com/user/" + user + "?from=share&showTab=like#top", WorksList{K::AuthorLikes, user, {}}},
      {"https://www.douyin.com/user/self?showTab=like", WorksList{K::OwnLikes, "", {}}},
      {"https://www.douyin.com/user/self?showTab=favorite_collection", WorksList{K::OwnFavourites, "", {}}},
      // A work opened over a list's page is the work; other tabs and hosts are no list.
      {"https://www.douyin.com/collection/" + mix + "?modal_id=" + kId, std::nullopt},
      {"https://www.douyin.com/user/" + user + "?showTab=post", std::nullopt},
      {"https://www.douyin.com/user/" + user + "?showTab=favorite_collection", std::nullopt},
      {"https://www.douyin.com/user/" + user + "x%26max_cursor=1?showTab=like", std::nullopt},
      {"https://www.douyin.com/collection/", std::nullopt},
      {"https://www.example.com/collection/" + mix, std::nullopt},
      {"https://www.iesdouyin.com/collection/" + mix, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    std::string text = c.pasted;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    const LinkedWork linked = WorkIdOfFirstLink(Utf8ToLocal(text), {endpoints});
    ASSERT_EQ(linked.list.has_value(), c.list.has_value());
    if (c.list) {
      EXPECT_EQ(linked.list->kind, c.list->kind);
      EXPECT_EQ(linked.list->id, c.list->id);
      EXPECT_TRUE(linked.workId.empty());
    }
  }
}

TEST_F(WorkLinksTest, ListsAddressIsALinkOfTheSameList) {
  for (const WorksList& list : {WorksList{ListKind::Mix, "7301234567890120001", {}},
                                WorksList{ListKind::AuthorLikes, "MS4wLjABAAAAx7", {}},
                                WorksList{ListKind::OwnLikes, "", {}},
                                WorksList{ListKind::OwnFavourites, "", {}}}) {
    const Text address = endpoints.ListAddress(list);
    SCOPED_TRACE(address);
    const std::optional<WorksList> back = ListInLink(address, endpoints);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == list);
  }
}

}  // namespace
