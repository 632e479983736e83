#include "app/service/work_reader.h"

#include <algorithm>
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
  if (url.size() > kLongestAddress) return false;
  if (!StartsWithFolded(url, "https://") && !StartsWithFolded(url, "http://")) return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

Text Element(const Text& path, int index) { return path + "[" + std::to_string(index) + "]"; }

}  // namespace

std::vector<Text> ReadAddressList(const JsonDocument& json, const Text& path) {
  std::vector<Text> addresses;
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
  work.playUrl = json.GetText(addresses + "[0]");
  work.videoMirrors = ReadAddressList(json, addresses);
  work.post = ReadImagePost(json, item);
  const Text top = json.GetText(item + "['is_top']");
  work.pinned = top == "1" || top == "true";
  return work;
}

ImagePost ReadImagePost(const JsonDocument& json, const Text& item) {
  ImagePost post;
  const Text images = item + ".images";
  const int count = json.GetCount(images);  // 0 for anything but an array
  post.cutShort = count > kMostPicturesPerPost;
  for (int k = 0; k < std::min(count, kMostPicturesPerPost); ++k) {
    const Text entry = Element(images, k);
    PostPicture picture;
    picture.mirrors = ReadAddressList(json, entry + "['url_list']");
    const Text moving = entry + ".video['play_addr']['url_list']";
    picture.live = json.GetCount(moving) > 0;
    if (picture.live) picture.movingMirrors = ReadAddressList(json, moving);
    post.pictures.push_back(std::move(picture));
  }
  return post;
}
