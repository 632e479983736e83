// A picture's type comes from its first bytes, never from what its address or answer claims.

#include "app/platform/picture_type.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(PictureTypeTest, SignaturesTellTheTypeAndNothingElseCounts) {
  const struct {
    std::string head;
    PictureType type;
  } cases[] = {
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01"s, PictureType::Jpeg},
      {"\xFF\xD8\xFF\xDB"s, PictureType::Jpeg},  // a JPEG without JFIF segment
      {"\x89PNG\r\n\x1A\n\x00\x00\x00\x0D"s, PictureType::Png},
      {"RIFF\x24\x08\x00\x00WEBP"s, PictureType::Webp},
      {"GIF89a\x01\x00\x01\x00\x80\x00"s, PictureType::Gif},
      {"GIF87a"s, PictureType::Gif},
      {"\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00"s, PictureType::Heic},
      {"\x00\x00\x00\x1C" "ftyphevc"s, PictureType::Heic},
      // What a mirror gives instead of a picture.
      {"", PictureType::Unknown},
      {"<html>\r\n<head><title>403 Forbidden</title>", PictureType::Unknown},
      {"{\"status_code\":0}", PictureType::Unknown},
      {"\x00\x00\x00\x20" "ftypisom"s, PictureType::Unknown},  // an MP4 video
      {"\x00\x00\x00\x1C" "ftypavif"s, PictureType::Unknown},
      {"RIFF\x24\x08\x00\x00WAVE"s, PictureType::Unknown},
      {"RIFF\x24\x08\x00\x00WEB"s, PictureType::Unknown},  // cut before its signature ends
      {"\xFF\xD8"s, PictureType::Unknown},
      {"\x89PNG\r\n"s, PictureType::Unknown},
      {"GIF8", PictureType::Unknown},
      {"BM\x36\x00\x0C\x00"s, PictureType::Unknown},  // BMP: no type of the service
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureTypeOf(c.head), c.type) << c.head;
  }
}

TEST(PictureTypeTest, EachTypeHasItsExtensionAndTheLongestIsKnown) {
  size_t longest = 0;
  for (PictureType type : kPictureTypes) {
    EXPECT_FALSE(PictureExtension(type).empty());
    longest = std::max(longest, PictureExtension(type).size() + 1);
  }
  EXPECT_EQ(longest, kLongestPictureExtension.size());
  EXPECT_EQ(PictureExtension(PictureType::Jpeg), "jpeg");
  EXPECT_EQ(PictureExtension(PictureType::Webp), "webp");
  EXPECT_EQ(PictureExtension(PictureType::Png), "png");
  EXPECT_EQ(PictureExtension(PictureType::Unknown), "");
}

}  // namespace
