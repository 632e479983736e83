#pragma once
// A work item of an answer read into a Work (app/works/work.h): a listing entry or the
// detail's aweme_detail. Items come from the network: whatever they hold, reading them takes
// bounded time and memory, and an address that could be more than one address (a space, a
// line break, any byte outside printable ASCII) or that is no http(s) address is never
// kept, so it is never requested.

#include <vector>

#include "app/works/work.h"
#include "common/text_types.h"

class JsonDocument;

// The work at the path item (e.g. "['aweme_list'][3]"): its id, title, create time, author,
// the first video address as given and the addresses that may be asked, its quality ladder,
// its image post, whether it is pinned, its covers, music, figures, duration, size,
// hashtags and the 合集 it is an episode of. Missing members give empty texts and -1 figures.
Work ReadWork(const JsonDocument& json, const Text& item);

// The image post of the item at the path item: an `images` array with at least one entry.
// Anything else there (null, missing, empty, an object, a text) is a work without pictures.
// An entry without a usable `url_list` (none, not an array, only addresses that are not
// kept) is a picture that cannot be saved.
ImagePost ReadImagePost(const JsonDocument& json, const Text& item);

// The quality ladder of the item at the path item: its video.bit_rate[] entries in order,
// at most kMostVideoRungs. Members that are missing or not believable read as unknown
// (0, or -1 for data_size); a rung without usable addresses is kept with none.
std::vector<VideoRung> ReadVideoLadder(const JsonDocument& json, const Text& item);

// The addresses of the array at path, in order, at most kMostMirrorsPerPart, without those
// that are not kept (see above).
std::vector<Text> ReadAddressList(const JsonDocument& json, const Text& path);

// The covers of the item (video.cover, video.origin_cover) that have an address that may be
// asked, each with the width and height its answer states (0 when it states none).
std::vector<CoverImage> ReadCovers(const JsonDocument& json, const Text& item);

// The item's hashtags: text_extra entries of type 1 by hashtag_name, then cha_list entries
// by cha_name, each name once, at most kMostHashtags, each cut to kLongestHashtag bytes.
std::vector<Text> ReadHashtags(const JsonDocument& json, const Text& item);

inline constexpr int kMostHashtags = 64;
inline constexpr size_t kLongestHashtag = 256;
