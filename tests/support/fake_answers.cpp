#include "tests/support/fake_answers.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", v & 0xFFFF);
  return buf;
}

// Decodes one UTF-8 character at s[i]; a broken byte is taken as itself.
unsigned NextCodePoint(const std::string& s, size_t& i) {
  // The lead byte's high bits give the count of continuation bytes and its remaining bits start
  // the code point; for E4 B8 AD, extra is 2, so 0x4 becomes 0x138 and then 0x4E2D, and i moves on
  // by 3.
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  unsigned cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
  // If the continuation bytes would run past the end of s, only the lead byte is consumed, so the
  // loop below never reads outside the string.
  if (i + extra >= s.size() + (extra ? 0 : 1)) extra = 0;
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += 1 + extra;
  return cp;
}

// Quotes without escaping non-ASCII characters, for ids and keys that are plain ASCII.
std::string Str(const std::string& s) { return JsonQuote(s); }
std::string Num(long long v) { return std::to_string(v); }

// Joins the URLs as a JSON array, each escaped as the service escapes addresses; an empty list
// gives [].
std::string UrlList(const std::vector<std::string>& urls) {
  std::string out = "[";
  for (size_t i = 0; i < urls.size(); ++i) out += (i ? "," : "") + JsonUrl(urls[i]);
  return out + "]";
}

std::string ImageObject(const std::string& origin, const std::string& uri, int width, int height) {
  std::string u = origin + "/img/" + uri + "~c5_" + std::to_string(width) + "x" +
                  std::to_string(height) + ".jpeg?from=2956013662&x-expires=1700000000&x-signature=abc%2Bdef%3D";
  return "{\"uri\":" + Str(uri) + ",\"url_list\":" + UrlList({u, u + "&s=2", u + "&s=3"}) +
         ",\"width\":" + Num(width) + ",\"height\":" + Num(height) + "}";
}

std::string ImageObject(const std::string& origin, const std::string& uri, int size) {
  return ImageObject(origin, uri, size, size);
}

std::string AuthorObject(const FakeAuthor& a, const std::string& origin) {
  std::string o = "{";
  // The uid is 9 followed by the last ten characters of secUid, or by all of secUid when it has
  // ten or fewer.
  o += "\"uid\":" + Str("9" + a.secUid.substr(a.secUid.size() > 10 ? a.secUid.size() - 10 : 0));
  o += ",\"short_id\":\"0\",\"nickname\":" + JsonQuote(a.nickname);
  // The signature always escapes non-ASCII, so the star emoji leaves as a surrogate pair.
  o += ",\"signature\":" + JsonQuote("记录生活 \U0001F31F 商务合作请私信\n每天更新", true);
  o += ",\"avatar_thumb\":" + ImageObject(origin, "aweme-avatar/tos-cn-avt-0015_" + a.secUid.substr(0, 8), 100);
  o += ",\"avatar_medium\":" + ImageObject(origin, "aweme-avatar/tos-cn-avt-0015_" + a.secUid.substr(0, 8), 720);
  o += ",\"follow_status\":0,\"follower_status\":0,\"is_block\":false,\"is_blocked\":false";
  o += ",\"custom_verify\":\"\",\"enterprise_verify_reason\":\"\",\"unique_id\":\"\"";
  o += ",\"sec_uid\":" + Str(a.secUid);
  o += ",\"secret\":0,\"prevent_download\":false,\"is_ad_fake\":false,\"followers_detail\":null";
  o += ",\"region\":\"CN\",\"sync_to_toutiao\":0,\"commerce_user_level\":0,\"platform_sync_info\":null";
  o += ",\"with_commerce_entry\":false,\"verification_type\":0,\"cover_url\":[" +
       ImageObject(origin, "c8510002be9a3a61aad2", 1080) + "]";
  o += ",\"type_label\":[],\"ad_cover_url\":null,\"relative_users\":null,\"cha_list\":null";
  o += ",\"need_points\":null,\"homepage_bottom_toast\":null,\"can_set_geofencing\":null";
  o += ",\"white_cover_url\":null,\"user_tags\":null,\"ban_user_functions\":[]";
  o += ",\"card_entries\":null,\"display_info\":null,\"card_entries_not_display\":null";
  o += ",\"card_sort_priority\":null,\"interest_tags\":null,\"link_item_list\":null";
  o += ",\"user_permissions\":null,\"offline_info_list\":null,\"signature_extra\":null";
  o += ",\"personal_tag_list\":null,\"cf_list\":null,\"im_role_ids\":null,\"not_seen_item_id_list\":null";
  o += ",\"follower_list_secondary_information_struct\":null,\"endorsement_info_list\":null";
  o += ",\"text_extra\":null,\"contrail_list\":null,\"data_label_list\":null";
  o += ",\"not_seen_item_id_list_v2\":null,\"special_people_labels\":null,\"familiar_visitor_user\":null";
  o += ",\"avatar_schema_list\":null,\"profile_mob_params\":null,\"verification_permission_ids\":null";
  o += ",\"batch_unfollow_relation_desc\":null,\"batch_unfollow_contain_tabs\":null";
  o += ",\"creator_tag_list\":null,\"private_relation_list\":null,\"identity_labels\":null";
  o += ",\"risk_notice_text\":\"\",\"follower_count\":1284031,\"total_favorited\":23891002";
  // The object must end with its closing brace: ProfileAnswer removes that last character to add
  // members.
  o += ",\"story_ttl\":0,\"is_star\":false,\"author_user_id\":1234567890123456789}";
  return o;
}

// One video's play_addr as the service writes it: key names the video in its uri.
std::string PlayAddrObject(const std::string& key, const std::vector<std::string>& mirrors,
                           int width, int height, size_t size) {
  // url_key always ends in the same h264 720p suffix, whatever width and height are passed, and
  // data_size is the byte size passed in.
  return "{\"uri\":" + Str("v0200fg10000" + key) + ",\"url_list\":" + UrlList(mirrors) +
         ",\"width\":" + Num(width) + ",\"height\":" + Num(height) + ",\"url_key\":" +
         Str("v0200fg10000" + key + "_h264_720p_1056") +
         ",\"data_size\":" + Num(static_cast<long long>(size)) +
         ",\"file_hash\":\"8fdcd1c6e0a5e5c2b0f5d7a6c7b1e1f0\",\"file_cs\":\"c:0-21023-ab12\"}";
}

// The `images` member of an image post: one entry per picture, a live photo's with its
// moving part under `video`, a still picture's `video` null.
std::string ImagesArray(const FakeWork& w, const std::string& origin, const FakeAddresses& addresses) {
  std::string o = "[";
  // Pictures keep their index k, which names them through FakePictureKey and picks their addresses
  // from FakeAddresses.
  for (size_t k = 0; k < w.pictures.size(); ++k) {
    const FakePicture& p = w.pictures[k];
    const std::string key = FakePictureKey(w.awemeId, k);
    o += std::string(k ? "," : "") + "{\"uri\":" + Str("tos-cn-i-0813c001/" + key) +
         ",\"url_list\":" + UrlList(addresses.Picture(w, k)) +
         ",\"download_url_list\":" + UrlList(addresses.WatermarkedPicture(w, k)) +
         ",\"width\":" + Num(p.width) + ",\"height\":" + Num(p.height) +
         ",\"mask_url_list\":null,\"interaction_stickers\":null,\"clip_type\":2,\"video\":";
    // A zero movingSize marks a still picture; any other size makes a live photo whose moving part
    // gets its own play_addr.
    if (p.movingSize == 0) {
      o += "null";
    } else {
      o += "{\"play_addr\":" +
           PlayAddrObject(FakeMovingPictureKey(w.awemeId, k), addresses.MovingPicture(w, k),
                          p.width, p.height, p.movingSize) +
           ",\"cover\":" + ImageObject(origin, "tos-cn-i-0813c001/" + key + "_cover", 720) +
           ",\"height\":" + Num(p.height) + ",\"width\":" + Num(p.width) +
           ",\"ratio\":\"default\",\"duration\":3000,\"big_thumbs\":null}";
    }
    o += "}";
  }
  return o + "]";
}

// The entries of video.bit_rate: the work's own ladder, three rungs that are play_addr, or
// none.
std::string BitRateEntries(const FakeWork& w, const std::string& playAddr,
                           const FakeAddresses& addresses) {
  // Returns the entries without brackets; WorkObject wraps them, so noLadder yields an empty
  // bit_rate array.
  std::string o;
  if (w.noLadder) return o;
  if (w.ladder.empty()) {
    // With no ladder of its own the work gets three rungs sharing one play_addr: normal_720_0,
    // normal_540_0 and normal_360_0, quality_type 10 to 12, and bit rates 1056000, 856000 and
    // 656000.
    for (int r = 0; r < 3; ++r) {
      o += std::string(r ? "," : "") + "{\"gear_name\":\"normal_" + Num(720 - r * 180) +
           "_0\",\"quality_type\":" + Num(10 + r) + ",\"bit_rate\":" + Num(1056000 - r * 200000) +
           ",\"play_addr\":" + playAddr + ",\"is_h265\":0,\"FPS\":30,\"HDR_type\":\"\"}";
    }
    return o;
  }
  static const char* const kCodecNames[] = {"h264", "h265", "bytevc1", "bytevc2"};
  for (size_t k = 0; k < w.ladder.size(); ++k) {
    const FakeRung& r = w.ladder[k];
    // The codec name is indexed by the enum's numeric value, so the array's order has to follow
    // FakeCodec's.
    const std::string codec = kCodecNames[static_cast<int>(r.codec)];
    const std::string key = FakeRungKey(w.awemeId, k);
    // The shorter side names the rung: a 1080x1920 h264 rung at 2000000 gets the url_key suffix
    // _h264_1080p_2000000.
    const int edge = std::min(r.width, r.height);
    const std::string address =
        "{\"uri\":" + Str("v0200fg10000" + key) + ",\"url_list\":" + UrlList(addresses.Rung(w, k)) +
        ",\"width\":" + Num(r.width) + ",\"height\":" + Num(r.height) + ",\"url_key\":" +
        Str("v0200fg10000" + key + "_" + codec + "_" + Num(edge) + "p_" + Num(r.bitRate)) +
        ",\"data_size\":" + Num(static_cast<long long>(r.size)) + ",\"file_cs\":\"c:0-21023-ab12\"}";
    // quality_type is the rung's position in the ladder; the is_h265 and is_bytevc1 flags and
    // format follow the rung's codec and its dash flag.
    o += std::string(k ? "," : "") + "{\"gear_name\":" +
         Str((r.codec == FakeCodec::ByteVc2 ? "adapt_bytevc2_" : "normal_") + Num(edge) + "_0") +
         ",\"quality_type\":" + Num(static_cast<long long>(k)) + ",\"bit_rate\":" + Num(r.bitRate) +
         ",\"play_addr\":" + address + ",\"is_h265\":" + (r.codec == FakeCodec::H265 ? "1" : "0") +
         ",\"is_bytevc1\":" + (r.codec == FakeCodec::ByteVc1 ? "1" : "0") +
         ",\"format\":" + Str(r.dash ? "dash" : "mp4") + ",\"FPS\":30,\"HDR_type\":\"\"}";
  }
  return o;
}

// index is the work's position within its page; it decides which strings are escaped, the duration
// and the group_id.
std::string WorkObject(const FakeAuthor& a, const FakeWork& w, const std::string& origin,
                       int index, const FakeAddresses& addresses) {
  const std::vector<std::string> mirrors = addresses.Play(w);
  // The first mirror, or an empty string when there is none, is used only in misc_download_addrs.
  const std::string play = mirrors.empty() ? std::string() : mirrors.front();
  const std::string playAddr = PlayAddrObject(w.awemeId, mirrors, w.width, w.height, w.videoSize);
  const bool imagePost = !w.pictures.empty();
  // A raw imagesJson takes priority over pictures, and a work with neither sends null.
  const std::string images = !w.imagesJson.empty() ? w.imagesJson
                             : imagePost            ? ImagesArray(w, origin, addresses)
                                                    : "null";
  std::string o = "{";
  o += "\"aweme_id\":" + Str(w.awemeId);
  // Every second title arrives with its non-ASCII characters as \u escapes.
  o += ",\"desc\":" + JsonQuote(w.desc, index % 2 == 1);
  o += ",\"create_time\":" + Num(w.createTime);
  o += ",\"author\":" + AuthorObject(a, origin);
  // The id is a JSON number written as 7 followed by the sum; createTime 1700000000 gives
  // 7100000001700000000.
  o += ",\"music\":{\"id\":7" + Num(100000000000000000LL + w.createTime) +
       ",\"id_str\":" + Str("7" + Num(100000000000000000LL + w.createTime)) +
       ",\"title\":" + JsonQuote("@" + a.nickname + "创作的原声", index % 3 == 0) +
       ",\"author\":" + JsonQuote(a.nickname) +
       ",\"play_url\":{\"uri\":" + JsonUrl(origin + "/obj/ies-music/" + w.awemeId + ".mp3") +
       ",\"url_list\":" + UrlList({origin + "/obj/ies-music/" + w.awemeId + ".mp3"}) +
       "},\"duration\":15,\"owner_nickname\":" + JsonQuote(a.nickname) + ",\"is_original\":false}";
  // The bit_rate array is opened here and closed at the start of the next statement.
  o += ",\"video\":{\"play_addr\":" + playAddr + ",\"cover\":" +
       ImageObject(origin, "tos-cn-p-0015/" + w.awemeId, 720) +
       ",\"height\":" + Num(w.height) + ",\"width\":" + Num(w.width) + ",\"dynamic_cover\":" +
       ImageObject(origin, "tos-cn-p-0015/d" + w.awemeId, 720) + ",\"origin_cover\":" +
       ImageObject(origin, FakeCoverKey(w.awemeId), 1080, 1920) +
       ",\"ratio\":\"720p\",\"bit_rate\":[" + BitRateEntries(w, playAddr, addresses);
  // misc_download_addrs is a JSON string that itself holds JSON, so Str escapes its inner quotes.
  o += "],\"duration\":" + Num(15000 + index) +
       ",\"is_long_video\":0,\"big_thumbs\":[],\"misc_download_addrs\":" +
       Str("{\"lowbr\":{\"uri\":\"v0200\",\"url_list\":[\"" + play + "\"]}}") + "}";
  o += ",\"text_extra\":[{\"start\":0,\"end\":3,\"type\":1,\"hashtag_name\":\"日常\","
       "\"hashtag_id\":\"1593812731458573\",\"is_commerce\":false}]";
  // mix_info is present only for works that belong to a mix.
  if (!w.mixId.empty()) {
    o += ",\"mix_info\":{\"mix_id\":" + Str(w.mixId) + ",\"mix_name\":" + JsonQuote(w.mixName) +
         ",\"cover_url\":" + ImageObject(origin, "tos-cn-i-mix/" + w.mixId, 300) +
         ",\"status\":{\"status\":2,\"is_collected\":0},\"statis\":{\"current_episode\":" +
         Num(w.episode) + ",\"updated_to_episode\":" + Num(w.episodes) + "}}";
  }
  // The share address's mid is 7 followed by the aweme id without its first character.
  o += ",\"is_top\":" + std::string(w.pinned ? "1" : "0") + ",\"share_info\":{\"share_url\":" +
       JsonUrl(origin + "/share/video/" + w.awemeId + "/?region=CN&mid=7" + w.awemeId.substr(1)) +
       ",\"share_link_desc\":" + JsonQuote("8.20 复制打开抖音，看看【" + a.nickname + "的作品】" + w.desc) + "}";
  o += ",\"statistics\":{\"aweme_id\":" + Str(w.awemeId) +
       ",\"comment_count\":312,\"digg_count\":20381,\"collect_count\":871,\"play_count\":0,"
       "\"share_count\":102,\"admire_count\":0}";
  o += ",\"status\":{\"listen_video_status\":0,\"is_delete\":false,\"allow_share\":true,"
       "\"is_prohibited\":false,\"in_reviewing\":false,\"part_see\":0,\"private_status\":0,"
       "\"review_result\":{\"review_status\":0}}";
  o += ",\"group_id\":" + Num(7300000000000000000LL + index);  // above 2^53, as a number
  // Image posts carry aweme_type 68 and media_type 2, videos 0 and 4; caption always escapes
  // non-ASCII, while preview_title never does.
  o += ",\"images\":" + images + ",\"image_infos\":null,\"risk_infos\":{\"vote\":false,\"warn\":false,"
       "\"risk_sink\":false,\"type\":0,\"content\":\"\"},\"video_labels\":null,"
       "\"preview_title\":" + JsonQuote(w.desc) + ",\"aweme_type\":" + (imagePost ? "68" : "0") +
       ",\"media_type\":" + (imagePost ? "2" : "4") + ","
       "\"duration\":" + Num(15000 + index) + ",\"is_ads\":false,\"prevent_download\":false,"
       "\"region\":\"CN\",\"chapter_list\":null,\"caption\":" + JsonQuote(w.desc, true) +
       ",\"item_title\":\"\",\"suggest_words\":{\"suggest_words\":[{\"words\":[{\"word\":"
       "\"同款\",\"word_id\":\"6600000000000000001\",\"info\":\"{\\\"qrec_for_search\\\":\\\"{}\\\"}\"}],"
       "\"scene\":\"comment_top_rec\",\"icon_url\":\"\",\"hint_text\":\"大家都在搜：\"}]}";
  o += "}";
  return o;
}

}  // namespace

std::string JsonQuote(const std::string& utf8, bool escapeNonAscii) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) out += Hex4(c);
          else out += static_cast<char>(c);
      }
      continue;
    }
    size_t start = i;
    unsigned cp = NextCodePoint(utf8, i);
    if (!escapeNonAscii) {
      // Without escaping, the character's original bytes are copied as they stood.
      out.append(utf8, start, i - start);
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      out += Hex4(0xD800 + (cp >> 10)) + Hex4(0xDC00 + (cp & 0x3FF));
    } else {
      out += Hex4(cp);
    }
  }
  return out + "\"";
}

std::string JsonUrl(const std::string& url) {
  std::string out = "\"";
  for (char c : url) {
    if (c == '/') out += "\\/";
    else if (c == '&') out += "\\u0026";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

std::string DetailAnswer(const FakeAuthor& author, const FakeWork& work, const std::string& origin,
                         const FakeAddresses& addresses) {
  // The work is given index 0, so its desc stays raw and its music title is escaped.
  return "{\"aweme_detail\":" + WorkObject(author, work, origin, 0, addresses) +
         ",\"log_pb\":{\"impr_id\":\"20231120153012ABCDEF0123456789\"},\"status_code\":0,"
         "\"filter_detail\":null,\"extra\":{\"now\":1700000000000,\"fatal_item_ids\":[]}}";
}

std::string DetailAnswerWithoutWork() {
  // aweme_detail is null, and filter_detail gives a deleted status with an empty aweme_id.
  return "{\"status_code\":0,\"filter_detail\":{\"aweme_id\":\"\",\"filter_reason\":\"status_deleted\","
         "\"notice\":\"\"},\"aweme_detail\":null,\"log_pb\":{\"impr_id\":\"2023112015301200\"}}";
}

std::string DetailAnswerFiltered(const std::string& awemeId, const std::string& filterReason) {
  // Unlike the answer above, there is no aweme_detail member at all, and filter_detail names the
  // id and the reason given.
  return "{\"status_code\":0,\"extra\":{\"now\":1700000000000,\"fatal_item_ids\":[]},"
         "\"log_pb\":{\"impr_id\":\"2023112015301200\"},\"filter_detail\":{\"notice\":\"\","
         "\"detail_msg\":\"\",\"icon\":\"\",\"aweme_id\":" + Str(awemeId) +
         ",\"filter_reason\":" + Str(filterReason) + "}}";
}

std::string DetailAnswerUnavailable() {
  // A nonzero status_code with a null aweme_detail.
  return "{\"status_code\":2053,\"status_msg\":\"\",\"aweme_detail\":null,"
         "\"log_pb\":{\"impr_id\":\"2023112015301200\"}}";
}

std::string ListingAnswer(const FakeAuthor& author, const std::vector<const FakeWork*>& page,
                          bool hasMore, const std::string& origin,
                          const FakeAddresses& addresses) {
  std::string o = "{\"status_code\":0,\"min_cursor\":";
  // Cursors are in milliseconds, taken from the first and last works on the page: createTime
  // 1700000000 gives 1700000000000. An empty page gives 0 for both.
  o += Num(page.empty() ? 0 : page.front()->createTime * 1000);
  o += ",\"max_cursor\":" + Num(page.empty() ? 0 : page.back()->createTime * 1000);
  o += ",\"has_more\":" + Num(hasMore ? 1 : 0) + ",\"aweme_list\":[";
  for (size_t i = 0; i < page.size(); ++i) {
    // Indexes restart at 0 on each page, so on every page raw and escaped titles alternate
    // starting with a raw one.
    o += (i ? "," : "") + WorkObject(author, *page[i], origin, static_cast<int>(i), addresses);
  }
  o += "],\"time_list\":null,\"log_pb\":{\"impr_id\":\"20231120153012FEDCBA9876543210\"},"
       "\"request_item_cursor\":0,\"post_serial\":1,\"replace_series_cover\":1}";
  return o;
}

std::string WorksListAnswer(const std::vector<FakeListed>& page, bool hasMore,
                            const std::string& cursorMembers, const std::string& origin,
                            const FakeAddresses& addresses) {
  // cursorMembers is spliced in as it is, so it must be one or more complete JSON members with no
  // leading or trailing comma.
  std::string o = "{\"status_code\":0," + cursorMembers + ",\"has_more\":" + Num(hasMore ? 1 : 0) +
                  ",\"aweme_list\":[";
  for (size_t i = 0; i < page.size(); ++i) {
    // Each listed entry brings its own author, so one page can mix works by different authors.
    o += (i ? "," : "") +
         WorkObject(*page[i].author, *page[i].work, origin, static_cast<int>(i), addresses);
  }
  o += "],\"log_pb\":{\"impr_id\":\"20231120153012FEDCBA9876543211\"}}";
  return o;
}

std::string MixDetailAnswer(const FakeAuthor& author, const FakeMix& mix, const std::string& origin) {
  // updated_to_episode is the number of episodes the mix holds.
  return "{\"status_code\":0,\"mix_info\":{\"mix_id\":" + Str(mix.mixId) +
         ",\"mix_name\":" + JsonQuote(mix.name) + ",\"desc\":" + JsonQuote(mix.name + " 全集") +
         ",\"cover_url\":" + ImageObject(origin, "tos-cn-i-mix/" + mix.mixId, 300) +
         ",\"author\":" + AuthorObject(author, origin) +
         ",\"status\":{\"status\":2,\"is_collected\":0},\"statis\":{\"play_vv\":1200345,"
         "\"collect_vv\":2011,\"updated_to_episode\":" + Num(static_cast<long long>(mix.episodes.size())) +
         "},\"share_info\":{\"share_url\":" +
         JsonUrl(origin + "/share/mix/detail/" + mix.mixId + "/?schema_type=24&object_id=" + mix.mixId) +
         "}},\"log_pb\":{\"impr_id\":\"20231120153012FEDCBA9876543212\"}}";
}

std::string MixDetailAnswerWithoutMix() {
  return "{\"status_code\":0,\"mix_info\":null,\"status_msg\":\"\"}";
}

std::string ProfileAnswer(const FakeAuthor& author, int likes, const std::string& origin) {
  std::string user = AuthorObject(author, origin);
  user.pop_back();  // its closing brace: the profile says more of the user
  // aweme_count is the author's number of works, and show_favorite_list is the opposite of
  // likesHidden.
  user += ",\"aweme_count\":" + Num(static_cast<long long>(author.works.size())) +
          ",\"favoriting_count\":" + Num(likes) +
          ",\"show_favorite_list\":" + (author.likesHidden ? "false" : "true") +
          ",\"follower_count\":1024,\"following_count\":88,\"total_favorited\":204812}";
  return "{\"status_code\":0,\"user\":" + user + ",\"extra\":{\"now\":1700000000000}}";
}

std::string ProfileAnswerWithoutUser() { return "{\"status_code\":0,\"user\":null}"; }

std::string ListingAnswerWithoutWorks() {
  // The aweme_list member is left out entirely, and has_more is 0.
  return "{\"status_code\":0,\"min_cursor\":0,\"max_cursor\":0,\"has_more\":0,"
         "\"time_list\":null,\"log_pb\":{\"impr_id\":\"2023112015301200\"},"
         "\"request_item_cursor\":0,\"post_serial\":0,\"replace_series_cover\":0}";
}

std::string ListingAnswerRefused() {
  // A nonzero status_code with a null aweme_list.
  return "{\"status_code\":5,\"status_msg\":\"\",\"aweme_list\":null,"
         "\"log_pb\":{\"impr_id\":\"2023112015301200\"}}";
}

std::string ShortLinkBody(const std::string& sharePageUrl) {
  std::string escaped;
  // Only & is turned into &amp;, so a share address with a query stays a valid href: a?x=1&y=2
  // becomes a?x=1&amp;y=2.
  for (char c : sharePageUrl) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
  return "<a href=\"" + escaped + "\">Found</a>.\n\n";
}

std::string ErrorPage(int status) {
  // The status number appears in both the title and the heading, and every line ends in CRLF.
  return "<html>\r\n<head><title>" + Num(status) +
         " Error</title></head>\r\n<body>\r\n<center><h1>" + Num(status) +
         " Error</h1></center>\r\n<hr><center>Tengine</center>\r\n</body>\r\n</html>\r\n";
}

std::string ForbiddenPage() {
  // A fixed 403 page, with no status number passed in.
  return "<html>\r\n<head><title>403 Forbidden</title></head>\r\n<body>\r\n"
         "<center><h1>403 Forbidden</h1></center>\r\n<hr><center>openresty</center>\r\n"
         "</body>\r\n</html>\r\n";
}
