/*
 * Turns one work item of a parsed JSON answer into a Work, reading each field by a JSON path under
 * the item's path and checking or bounding each value before keeping it. Numbers pass through
 * ReadWholeNumber, which gives -1 for anything but plain digits, and callers clamp or fall back
 * from there. Addresses pass through ReadAddressList, which keeps only single printable http(s)
 * addresses and caps their count. ReadWork calls the ladder, image post, cover and hashtag readers
 * with the same item path.
 */
#include "app/service/work_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "json/json_document.h"

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithFolded(const Text& text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    if (FoldAscii(text[i]) != start[i]) return false;
  }
  return true;
}

// One http(s) address and nothing else: printable ASCII only, so no space or line break
// can make it two addresses or a header of its own.
bool IsUsableAddress(const Text& url) {
  // Length is checked first, then the scheme, then each byte, which must lie between 0x21 and
  // 0x7E. A space, CR, LF or any GBK byte rejects the whole address.
  if (url.size() > kLongestAddress) return false;
  if (!StartsWithFolded(url, "https://") && !StartsWithFolded(url, "http://")) return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// 1 << 20 = 1048576, the side to which a cover's stated width or height is clamped.
constexpr std::int64_t kLargestCoverSide = 1 << 20;

Text Element(const Text& path, int index) { return path + "[" + std::to_string(index) + "]"; }

// A count or size the answer writes as a number (or as a text of digits): -1 when it is
// anything else, negative or too long to be one.
std::int64_t ReadWholeNumber(const JsonDocument& json, const Text& path) {
  const int type = json.TypeOf(path);
  if (type != JsonDocument::kTypeNumber && type != JsonDocument::kTypeString) return -1;
  const Text text = json.GetText(path);
  // Eighteen digits at most keeps the value below 10^18, within std::int64_t, so stoll cannot
  // overflow. "-5" and "1.5" both read as -1, and "007" reads as 7.
  if (text.empty() || text.size() > 18) return -1;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoll(text);
}

// A hashtag as the table shows it: no line break or other control byte, bounded.
Text CleanHashtag(Text name) {
  if (name.size() > kLongestHashtag) {
    // Cut between characters: a GBK lead byte (0x81 and above) takes the byte after it.
    size_t end = 0;
    while (end < name.size()) {
      // A byte of 0x81 or above counts as a lead byte with its trail. With a bound of 10 and a
      // lead byte at index 9, the name keeps 9 bytes instead of half a character.
      const size_t next = end + (static_cast<unsigned char>(name[end]) >= 0x81 ? 2 : 1);
      if (next > kLongestHashtag) break;
      end = next;
    }
    name.resize(end);
  }
  for (char& c : name) {
    // Control bytes and DEL become spaces after the cut, so a line break cannot split a table row;
    // the length does not change.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return name;
}

WorkFigures ReadFigures(const JsonDocument& json, const Text& item) {
  const Text statistics = item + ".statistics";
  WorkFigures figures;
  figures.likes = ReadWholeNumber(json, statistics + "['digg_count']");
  figures.comments = ReadWholeNumber(json, statistics + "['comment_count']");
  figures.saves = ReadWholeNumber(json, statistics + "['collect_count']");
  figures.shares = ReadWholeNumber(json, statistics + "['share_count']");
  return figures;
}

// A flag the answer gives as 1 or true.
bool FlagAt(const JsonDocument& json, const Text& path) {
  const Text text = json.GetText(path);
  return text == "1" || text == "true";
}

Text LowerAscii(Text text) {
  for (char& c : text) c = FoldAscii(c);
  return text;
}

// A pixel count a screen could have; 0 when not given or not believable.
int PixelsAt(const JsonDocument& json, const Text& path) {
  const std::int64_t pixels = ReadWholeNumber(json, path);
  return pixels > 0 && pixels <= 65535 ? static_cast<int>(pixels) : 0;
}

VideoCodec CodecOf(const JsonDocument& json, const Text& rung) {
  // The service names its own codec only in the rung's names: "..._bytevc2_...".
  const Text names = LowerAscii(json.GetText(rung + "['gear_name']") + " " +
                                json.GetText(rung + "['play_addr']['url_key']"));
  // The name is checked before the flags, so a rung named bytevc2 counts as ByteVc2 even when it
  // also says is_h265.
  if (names.find("bytevc2") != Text::npos) return VideoCodec::ByteVc2;
  if (FlagAt(json, rung + "['is_h265']") || FlagAt(json, rung + "['is_bytevc1']")) {
    return VideoCodec::H265;
  }
  return VideoCodec::H264;
}

}  // namespace

std::vector<Text> ReadAddressList(const JsonDocument& json, const Text& path) {
  std::vector<Text> addresses;
  // At most kMostMirrorsPerPart entries are looked at; non-strings and unusable addresses are
  // skipped, and the rest keep their order.
  const int count = std::min(json.GetCount(path), kMostMirrorsPerPart);
  for (int i = 0; i < count; ++i) {
    const Text element = Element(path, i);
    if (json.TypeOf(element) != JsonDocument::kTypeString) continue;
    Text url = json.GetText(element);
    if (IsUsableAddress(url)) addresses.push_back(std::move(url));
  }
  return addresses;
}

Work ReadWork(const JsonDocument& json, const Text& item) {
  Work work;
  work.id = json.GetText(item + "['aweme_id']");
  work.title = json.GetText(item + ".desc");
  work.createTime = json.GetText(item + "['create_time']");
  work.authorSecUid = json.GetText(item + ".author['sec_uid']");
  work.authorNickname = json.GetText(item + ".author.nickname");
  const Text addresses = item + ".video['play_addr']['url_list']";
  // playUrl is the first element as the answer gives it, while videoMirrors keeps only entries
  // that pass IsUsableAddress, so the two may differ.
  work.playUrl = json.GetText(addresses + "[0]");
  work.videoMirrors = ReadAddressList(json, addresses);
  work.playWidth = PixelsAt(json, item + ".video['play_addr'].width");
  work.playHeight = PixelsAt(json, item + ".video['play_addr'].height");
  work.ladder = ReadVideoLadder(json, item);
  work.post = ReadImagePost(json, item);
  work.pinned = FlagAt(json, item + "['is_top']");
  work.covers = ReadCovers(json, item);
  work.musicMirrors = ReadAddressList(json, item + ".music['play_url']['url_list']");
  work.figures = ReadFigures(json, item);
  work.durationMilliseconds = ReadWholeNumber(json, item + ".video.duration");
  // The video's duration wins. The item's own duration is read only when the first is missing or
  // not digits, and if both are, the value stays -1.
  if (work.durationMilliseconds < 0) work.durationMilliseconds = ReadWholeNumber(json, item + ".duration");
  work.width = ReadWholeNumber(json, item + ".video.width");
  work.height = ReadWholeNumber(json, item + ".video.height");
  work.hashtags = ReadHashtags(json, item);
  work.mixId = json.GetText(item + "['mix_info']['mix_id']");
  return work;
}

ImagePost ReadImagePost(const JsonDocument& json, const Text& item) {
  ImagePost post;
  const Text images = item + ".images";
  const int count = json.GetCount(images);  // 0 for anything but an array
  // cutShort records that the post has more pictures than are kept; only the first
  // kMostPicturesPerPost are read.
  post.cutShort = count > kMostPicturesPerPost;
  for (int k = 0; k < std::min(count, kMostPicturesPerPost); ++k) {
    const Text entry = Element(images, k);
    PostPicture picture;
    picture.mirrors = ReadAddressList(json, entry + "['url_list']");
    const Text moving = entry + ".video['play_addr']['url_list']";
    // live goes by the raw count of moving addresses before filtering, so a live picture may end
    // up with no usable movingMirrors.
    picture.live = json.GetCount(moving) > 0;
    if (picture.live) picture.movingMirrors = ReadAddressList(json, moving);
    post.pictures.push_back(std::move(picture));
  }
  return post;
}

std::vector<CoverImage> ReadCovers(const JsonDocument& json, const Text& item) {
  std::vector<CoverImage> covers;
  // cover comes before origin_cover. An entry without a usable address is left out, so the result
  // holds zero, one or two covers.
  for (const char* member : {".video.cover", ".video['origin_cover']"}) {
    const Text path = item + member;
    CoverImage cover;
    cover.mirrors = ReadAddressList(json, path + "['url_list']");
    if (cover.mirrors.empty()) continue;
    // No picture is larger than kLargestCoverSide a side: larger statements count as it.
    const auto side = [&](const char* name) {
      // A missing side reads -1 and is clamped to 0; a stated 3000000 becomes 1048576.
      return std::clamp<std::int64_t>(ReadWholeNumber(json, path + name), 0, kLargestCoverSide);
    };
    cover.width = side(".width");
    cover.height = side(".height");
    covers.push_back(std::move(cover));
  }
  return covers;
}

std::vector<Text> ReadHashtags(const JsonDocument& json, const Text& item) {
  std::vector<Text> hashtags;
  const auto add = [&hashtags](Text name) {
    name = CleanHashtag(std::move(name));
    // Names left empty are dropped, and once kMostHashtags names are kept, later ones are ignored.
    // Duplicates are compared byte for byte after cleaning.
    if (name.empty() || static_cast<int>(hashtags.size()) >= kMostHashtags) return;
    if (std::find(hashtags.begin(), hashtags.end(), name) == hashtags.end()) {
      hashtags.push_back(std::move(name));
    }
  };
  const Text extra = item + "['text_extra']";
  // Only 4 * kMostHashtags entries of each array are scanned, which bounds the work on long
  // arrays. text_extra is read before cha_list, so its tags come first; only its entries of type
  // "1" with a string name count.
  const int extras = std::min(json.GetCount(extra), 4 * kMostHashtags);
  for (int i = 0; i < extras; ++i) {
    const Text entry = Element(extra, i);
    if (json.GetText(entry + ".type") != "1") continue;
    if (json.TypeOf(entry + "['hashtag_name']") != JsonDocument::kTypeString) continue;
    add(json.GetText(entry + "['hashtag_name']"));
  }
  const Text challenges = item + "['cha_list']";
  const int count = std::min(json.GetCount(challenges), 4 * kMostHashtags);
  for (int i = 0; i < count; ++i) {
    const Text entry = Element(challenges, i);
    if (json.TypeOf(entry + "['cha_name']") != JsonDocument::kTypeString) continue;
    add(json.GetText(entry + "['cha_name']"));
  }
  return hashtags;
}

std::vector<VideoRung> ReadVideoLadder(const JsonDocument& json, const Text& item) {
  std::vector<VideoRung> ladder;
  const Text rungs = item + ".video['bit_rate']";
  const int count = std::min(json.GetCount(rungs), kMostVideoRungs);  // 0 for no array
  for (int k = 0; k < count; ++k) {
    const Text entry = Element(rungs, k);
    const Text address = entry + "['play_addr']";
    VideoRung rung;
    rung.gearName = json.GetText(entry + "['gear_name']");
    // A missing bit rate reads -1 and is raised to 0, while dataSize keeps -1 when missing.
    rung.bitRate = std::max<std::int64_t>(0, ReadWholeNumber(json, entry + "['bit_rate']"));
    rung.width = PixelsAt(json, address + ".width");
    rung.height = PixelsAt(json, address + ".height");
    rung.dataSize = ReadWholeNumber(json, address + "['data_size']");
    rung.codec = CodecOf(json, entry);
    rung.dash = LowerAscii(json.GetText(entry + ".format")) == "dash";
    rung.firstAddress = json.GetText(address + "['url_list'][0]");
    rung.mirrors = ReadAddressList(json, address + "['url_list']");
    ladder.push_back(std::move(rung));
  }
  return ladder;
}
