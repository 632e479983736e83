// Answers from the input parsed and read the way the collection workflow reads a listing
// page (an image post's pictures too) and a work's detail: no crash, a failed parse reports a syntax error, and a
// successful parse writes JSON that parses again, without error, to the same JSON.
// (Readings may differ after that round: Infinity is written as null, as JavaScript does.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/service/work_reader.h"
#include "json/json_document.h"

namespace {

// Enough works to reach every branch; a page of the service holds far fewer.
constexpr int32_t kMostWorks = 64;

// Whatever an item's `images` holds, its post stays within the bounds of the reading and
// keeps only single http(s) addresses.
void AddressesWithinBounds(const std::vector<Text>& addresses) {
  if (addresses.size() > static_cast<size_t>(kMostMirrorsPerPart)) std::abort();
  for (const Text& url : addresses) {
    if (url.size() > kLongestAddress || url.find("://") == Text::npos) std::abort();
    for (char c : url) {
      if (c <= ' ' || c >= 0x7F) std::abort();
    }
  }
}

void ImagePostWithinBounds(const ImagePost& post) {
  if (post.pictures.size() > static_cast<size_t>(kMostPicturesPerPost)) std::abort();
  if (post.cutShort && post.pictures.size() != static_cast<size_t>(kMostPicturesPerPost)) std::abort();
  for (const PostPicture& picture : post.pictures) {
    AddressesWithinBounds(picture.mirrors);
    AddressesWithinBounds(picture.movingMirrors);
    if (!picture.live && !picture.movingMirrors.empty()) std::abort();
  }
}

void WorkflowReadings(const JsonDocument& doc) {
  const int32_t works = doc.GetCount("['aweme_list']");
  if (works < 0) std::abort();
  if (works > 0 && doc.TypeOf("['aweme_list']") != JsonDocument::kTypeArray) std::abort();
  for (int32_t k = 0; k < std::min(works, kMostWorks); ++k) {
    const std::string item = "['aweme_list'][" + std::to_string(k) + "]";
    for (const char* tail :
         {"['aweme_id']", ".video['play_addr']['url_list'][0]", ".desc", "['create_time']"}) {
      doc.GetText(item + tail);
    }
    ImagePostWithinBounds(ReadImagePost(doc, item));
  }
  for (const char* path : {"['aweme_detail'].author['sec_uid']",
                           "['aweme_detail']['create_time']", "['aweme_detail'].author.nickname"}) {
    doc.GetText(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool noEval = data[0] & 1;

  JsonDocument doc;
  ScriptError error;
  const bool parsed = doc.Parse(text, noEval, &error);
  if (!parsed && error.Number != 0 && error.Number != JsonDocument::kSyntaxError) std::abort();
  WorkflowReadings(doc);
  const Text json = doc.ToJson();
  if (!parsed) return 0;

  JsonDocument again;
  ScriptError againError;
  again.Parse(json, noEval, &againError);
  if (againError.Number != 0 || again.ToJson() != json) std::abort();
  WorkflowReadings(again);
  return 0;
}
