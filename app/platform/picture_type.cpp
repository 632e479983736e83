#include "app/platform/picture_type.h"

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// An ISO base media file (HEIF) whose major brand is one of HEVC-coded pictures. Brands
// of other contents in the same box (AVIF, plain video) are no picture of ours.
bool IsHeic(std::string_view head) {
  if (head.size() < 12 || head.substr(4, 4) != "ftyp") return false;
  const std::string_view brand = head.substr(8, 4);
  for (std::string_view heic : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
    if (brand == heic) return true;
  }
  return false;
}

}  // namespace

PictureType PictureTypeOf(std::string_view head) {
  using namespace std::string_view_literals;
  if (StartsWith(head, "\xFF\xD8\xFF"sv)) return PictureType::Jpeg;
  if (StartsWith(head, "\x89PNG\r\n\x1A\n"sv)) return PictureType::Png;
  if (head.size() >= 12 && StartsWith(head, "RIFF") && head.substr(8, 4) == "WEBP") {
    return PictureType::Webp;
  }
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return PictureType::Gif;
  if (IsHeic(head)) return PictureType::Heic;
  return PictureType::Unknown;
}

std::string_view PictureExtension(PictureType type) {
  switch (type) {
    case PictureType::Unknown: return "";
    case PictureType::Jpeg: return "jpeg";
    case PictureType::Webp: return "webp";
    case PictureType::Png: return "png";
    case PictureType::Gif: return "gif";
    case PictureType::Heic: return "heic";
  }
  return "";
}
