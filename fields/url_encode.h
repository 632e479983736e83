#pragma once
// Percent-encoding of texts and bytes for form data, header values and URLs.
//
// A space becomes "+", a zero byte is dropped, every other byte becomes "%XX" with two
// uppercase hex digits, except that with keepUnreserved the letters, digits and
// - . _ ' ( ) * stay as they are.

#include <span>
#include <string_view>

#include "common/text_types.h"

// The text's own (GBK) bytes encoded, or with asUtf8 the bytes of its UTF-8 form.
Text UrlEncode(std::string_view text, bool keepUnreserved = false, bool asUtf8 = false);

Text UrlEncodeBytes(std::span<const unsigned char> input, bool keepUnreserved);
