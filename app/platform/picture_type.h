#pragma once
// What kind of picture a body holds, told by its first bytes: the service's hosts name
// pictures after what they once were (an address ending ".webp" gives a JPEG) and their
// Content-Type is as often wrong or empty, so the bytes decide what a picture is saved as.

#include <cstddef>
#include <string_view>

enum class PictureType { Unknown, Jpeg, Webp, Png, Gif, Heic };

// How many first bytes of a body PictureTypeOf looks at.
inline constexpr std::size_t kPictureSignatureBytes = 12;

// The type whose signature the body starts with; Unknown for anything else (an HTML error
// page, a JSON answer, nothing at all, bytes of no picture).
PictureType PictureTypeOf(std::string_view head);

// The extension, without its dot, a picture of the type is saved with: "jpeg", "webp",
// "png", "gif", "heic"; empty for Unknown.
std::string_view PictureExtension(PictureType type);

// Every type a saved picture may have, in the order a search for one tries them.
inline constexpr PictureType kPictureTypes[] = {PictureType::Jpeg, PictureType::Webp,
                                                PictureType::Png, PictureType::Gif,
                                                PictureType::Heic};

// The longest extension of kPictureTypes with its dot: the room a picture's name keeps
// for what arrives.
inline constexpr std::string_view kLongestPictureExtension = ".jpeg";
