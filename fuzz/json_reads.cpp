// Answers from the input read by the service's reader as a listing page and as a work's
// detail (every work's members, an image post's pictures too): no crash, every work within
// the reader's bounds. The same input parsed by the JSON document: a failed parse reports a
// syntax error, and a successful parse writes JSON that parses again, without error, to the
// same JSON. (Readings may differ after that round: Infinity is written as null, as
// JavaScript does.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/service/service_answers.h"
#include "json/json_document.h"

namespace {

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

void WorkWithinBounds(const Work& work) {
  AddressesWithinBounds(work.videoMirrors);
  ImagePostWithinBounds(work.post);
}

// The answer as the service client reads it, both ways (its body ended at the first NUL, as
// answers arrive).
void ReaderReadings(std::string_view text) {
  const ServiceAnswer answer{ServiceReach::Answered, 200, Text(text.substr(0, text.find('\0')))};
  const WorksPage page = ReadListingPage(answer);
  if (page.verdict == PageVerdict::Works && page.works.empty()) std::abort();
  if (page.verdict != PageVerdict::Works && !page.works.empty()) std::abort();
  for (const Work& work : page.works) WorkWithinBounds(work);
  const WorkLookup lookup = ReadDetailAnswer(answer);
  if (lookup.verdict == DetailVerdict::Work && lookup.work.authorSecUid.empty()) std::abort();
  WorkWithinBounds(lookup.work);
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
  ReaderReadings(text);
  const Text json = doc.ToJson();
  if (!parsed) return 0;

  JsonDocument again;
  ScriptError againError;
  again.Parse(json, noEval, &againError);
  if (againError.Number != 0 || again.ToJson() != json) std::abort();
  ReaderReadings(json);
  return 0;
}
