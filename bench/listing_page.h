/*
 * Small string builders nest into one another to produce a fixed JSON listing page: Url makes one
 * escaped link, UrlList puts several in an array, Image and Author wrap those in objects, Work
 * assembles one work, and PageUtf8 joins eight works under aweme_list. The output depends only on
 * the work and index numbers passed down, so every call yields the same text. PageGbk converts the
 * page once and shares that one string with every caller.
 */
#pragma once
// A listing page of eight works as the service sends it (about 400 KB: tens of KB per
// work, an author with over a hundred members, emoji, \u0026 in URLs, JSON inside strings,
// integers above 2^53), for the benchmarks of the JSON reader and the conversions.

#include <string>

#include "fields/local_utf8.h"

namespace listing_page {

inline std::string Url(const std::string& host, int work, int n) {
  return "https://" + host + ".douyinvod.example/" + std::to_string(1700000000 + work * 37 + n) +
         "/video/tos/cn/tos-cn-ve-15c001-alinc2/o8AbCdEfGhIjKlMnOpQrStUvWxYz" + std::to_string(n) +
         "/?a=6383\\u0026ch=10010\\u0026cr=3\\u0026dr=0\\u0026lr=all\\u0026cd=0%7C0%7C0%7C3"
         "\\u0026cv=1\\u0026br=1163\\u0026bt=1163\\u0026cs=0\\u0026ds=4\\u0026ft=bvTKJVVywIiRZm8Zmo"
         "\\u0026mime_type=video_mp4\\u0026qs=0\\u0026rc=ZjtmOzk3NGZkaDs1OTc3OEBpM3Q1b2g6ZmVnbjMzNGkz"
         "M0BhYzBhYF8uNi8xLTItMjZeYSNycGFocjRnMDNgLS1kLS9zcw%3D%3D\\u0026l=2023111512000" +
         std::to_string(work) + "\\u0026btag=e00008000";
}

inline std::string UrlList(const std::string& host, int work, int count) {
  std::string s = "[";
  // The index is appended to the host, so host "v3-web" with count 3 yields hosts v3-web0 to
  // v3-web2. A comma goes before every entry but the first, and a count of 0 gives [].
  for (int i = 0; i < count; ++i) s += (i ? ",\"" : "\"") + Url(host + std::to_string(i), work, i) + "\"";
  return s + "]";
}

inline std::string Image(const std::string& uri, int work) {
  // Every image carries three links from the same host prefix, so each Image call adds three full
  // Url strings.
  return "{\"uri\":\"" + uri + "\",\"url_list\":" + UrlList("p3-pc-sign", work, 3) +
         ",\"width\":720,\"height\":720}";
}

inline std::string Author(int work) {
  std::string a = "{\"uid\":\"98765432109" + std::to_string(work) +
                  "\",\"short_id\":\"0\",\"nickname\":\"小明的生活日记🌈\",\"signature\":\"每天更新"
                  "\\n合作请私信📮\\n感谢关注！\",\"avatar_thumb\":" +
                  Image("100x100/aweme-avatar/tos-cn-avt-0015_abc", work) +
                  ",\"avatar_medium\":" + Image("720x720/aweme-avatar/tos-cn-avt-0015_abc", work) +
                  ",\"avatar_larger\":" + Image("1080x1080/aweme-avatar/tos-cn-avt-0015_abc", work) +
                  ",\"sec_uid\":\"MS4wLjABAAAAx5e8vMHqz-3T1nXJ5k1qK8Yb7mVh2wZ0rRtUuIiOoPp\","
                  "\"room_id\":7301234567890123456,\"room_id_str\":\"7301234567890123456\","
                  "\"enterprise_verify_reason\":\"\",\"custom_verify\":\"优质生活领域创作者\","
                  "\"card_entries\":[],\"extra\":\"{\\\"key\\\":\\\"value\\\",\\\"n\\\":[1,2,3],\\\"nested\\\":{\\\"a\\\":\\\"b\\\"}}\"";
  const char* flags[] = {"follow_status", "is_verified", "is_block", "is_blocked", "secret",
                         "prevent_download", "with_commerce_entry", "story_open", "is_ad_fake",
                         "has_orders", "is_gov_media_vip", "live_agreement", "user_canceled"};
  // The first 13 keys come from flags and the rest are field_13 to field_103, so no key repeats. i
  // % 5 cycles through false, an integer, a string, null and a small object; the largest integer,
  // 103 * 1234567 = 127160401, still fits in an int.
  for (int i = 0; i < 104; ++i) {
    std::string name = i < 13 ? flags[i] : "field_" + std::to_string(i);
    a += ",\"" + name + "\":";
    switch (i % 5) {
      case 0: a += "false"; break;
      case 1: a += std::to_string(i * 1234567); break;
      case 2: a += "\"value " + std::to_string(i) + " 中文\""; break;
      case 3: a += "null"; break;
      default: a += "{\"k\":" + std::to_string(i) + ",\"s\":\"x\"}"; break;
    }
  }
  // These counts close the object opened at the start of Author, after all 104 filler fields.
  return a + ",\"follower_count\":1234567,\"total_favorited\":98765432,\"aweme_count\":321}";
}

inline std::string Work(int work) {
  // The suffix 10 + work is two digits for works 0 to 7, so every id has the same 19 digits.
  std::string id = "73012345678901234" + std::to_string(10 + work);
  std::string w = "{\"aweme_id\":\"" + id + "\",\"desc\":\"今天去了海边 🌊 风景太美了 \\ud83d\\ude00 #旅行 #海边 @朋友\","
                  "\"create_time\":" + std::to_string(1700000000 + work * 3600) +
                  ",\"author\":" + Author(work) +
                  ",\"music\":{\"id\":7301234567890123457,\"id_str\":\"7301234567890123457\",\"title\":\"@小明创作的原声\","
                  "\"author\":\"小明\",\"cover_hd\":" + Image("music/cover", work) +
                  ",\"play_url\":{\"uri\":\"" + Url("music", work, 0) + "\",\"url_list\":" + UrlList("music", work, 2) + "}},"
                  "\"video\":{\"play_addr\":{\"uri\":\"v0200fg10000abc\",\"url_list\":" + UrlList("v3-web", work, 3) +
                  ",\"width\":1080,\"height\":1920,\"data_size\":12345678,\"file_hash\":\"0123456789abcdef\"},"
                  "\"cover\":" + Image("tos-cn-i-0813/cover", work) + ",\"origin_cover\":" + Image("tos-cn-i-0813/origin", work) +
                  ",\"dynamic_cover\":" + Image("tos-cn-i-0813/dynamic", work) + ",\"bit_rate\":[";
  // The 22 bit-rate entries each hold three links, which makes them the largest part of a work;
  // is_h265 alternates 0 and 1.
  for (int b = 0; b < 22; ++b) {
    w += (b ? ",{" : "{") + std::string("\"gear_name\":\"normal_") + std::to_string(720 + b) +
         "\",\"quality_type\":" + std::to_string(b) + ",\"bit_rate\":" + std::to_string(1000000 + b * 77) +
         ",\"play_addr\":{\"uri\":\"v0200fg\",\"url_list\":" + UrlList("v" + std::to_string(b) + "-web", work, 3) +
         ",\"data_size\":" + std::to_string(9000000 + b) + "},\"is_h265\":" + (b % 2 ? "1" : "0") + "}";
  }
  w += "],\"duration\":15300,\"ratio\":\"1080p\"},\"text_extra\":[";
  for (int t = 0; t < 4; ++t)
    w += std::string(t ? "," : "") + "{\"start\":" + std::to_string(t * 5) + ",\"end\":" + std::to_string(t * 5 + 3) +
         ",\"type\":1,\"hashtag_name\":\"话题" + std::to_string(t) + "\",\"hashtag_id\":\"16" + std::to_string(t) + "0000000000000000\"}";
  // group_id repeats the id as a bare number rather than a string; at 19 digits it is above 2^53.
  w += "],\"statistics\":{\"comment_count\":1234,\"digg_count\":56789,\"share_count\":321,\"play_count\":0,"
       "\"collect_count\":99},\"share_info\":{\"share_url\":\"https://www.iesdouyin.example/share/video/" + id +
       "/?region=CN\\u0026mid=7301\",\"share_link_desc\":\"复制此链接，打开抖音搜索，直接观看视频！\"},"
       "\"risk_infos\":{\"vote\":false,\"warn\":false,\"risk_sink\":false,\"type\":0,\"content\":\"\"},"
       "\"anchor_info\":{\"extra\":\"{\\\"anchor\\\":{\\\"id\\\":\\\"1\\\",\\\"title\\\":\\\"\\\\u5c0f\\\"}}\"},"
       "\"group_id\":" + id + ",\"is_top\":0,\"status\":{\"is_delete\":false,\"private_status\":0}}";
  return w;
}

inline std::string PageUtf8() {
  std::string page = "{\"status_code\":0,\"min_cursor\":1700000000000,\"max_cursor\":1699990000000,\"has_more\":1,"
                     "\"aweme_list\":[";
  // A comma goes before every work but the first.
  for (int i = 0; i < 8; ++i) page += (i ? "," : "") + Work(i);
  return page + "],\"log_pb\":{\"impr_id\":\"20231115120000ABCDEF\"}}";
}

// The page as the tool holds it once it has arrived: GBK.
inline const std::string& PageGbk() {
  // The function-local static is built on the first call only. The conversion cost falls there,
  // and every later caller gets a reference to the same string.
  static const std::string page = Utf8ToLocal(PageUtf8());
  return page;
}

}  // namespace listing_page
