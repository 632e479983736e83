#pragma once
// An image post as its listing item gives it: the pictures of its `images` array, each with
// the addresses (mirrors) it is offered at, and for a live photo those of its moving part.
// Items come from the network: whatever their `images` holds, reading them takes bounded
// time and memory, and an address that could be more than one address (a space, a line
// break, any byte outside printable ASCII) or that is no http(s) address is never kept, so
// it is never requested.

#include <cstddef>
#include <vector>

#include "common/text_types.h"

class JsonDocument;

// One picture of an image post.
struct PostPicture {
  std::vector<Text> mirrors;  // images[k].url_list, in order; empty: it cannot be saved
  // A live photo: images[k].video.play_addr.url_list is a non-empty array.
  bool live = false;
  std::vector<Text> movingMirrors;  // that url_list, in order; empty: it cannot be saved
};

struct ImagePost {
  std::vector<PostPicture> pictures;  // empty: the work is no image post
  // The item listed more than kMostPicturesPerPost pictures: those beyond were not read,
  // so the post can never be saved whole.
  bool cutShort = false;
};

// The service allows 35 pictures in a post; an item listing more than this is no post of
// the service's making. The addresses a picture is offered at are 2 to 4 in its answers.
inline constexpr int kMostPicturesPerPost = 100;
inline constexpr int kMostMirrorsPerPart = 8;
// Longer addresses are no CDN's: request lines beyond 8 KB are refused by most servers.
inline constexpr size_t kLongestAddress = 8192;

// The image post of the listing item at the path item (e.g. "['aweme_list'][3]"): an
// `images` array with at least one entry. Anything else there (null, missing, empty, an
// object, a text) is a work without pictures. An entry without a usable `url_list` (none,
// not an array, only addresses that are not kept) is a picture that cannot be saved.
ImagePost ReadImagePost(const JsonDocument& json, const Text& item);

// The addresses of the array at path, in order, at most kMostMirrorsPerPart, without those
// that are not kept (see above).
std::vector<Text> ReadAddressList(const JsonDocument& json, const Text& path);
