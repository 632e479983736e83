#pragma once
// The two kinds of byte data the tool passes around.
//
// Text:  bytes in the local code page (GBK), never holding a NUL. Every text inside
//        the tool is GBK, as the stored INI file is; positions count bytes from 1.
// Bytes: a counted byte sequence that may hold zeros (answers, video bodies).

#include <string>
#include <string_view>
#include <vector>

using Text = std::string;
using Bytes = std::vector<unsigned char>;

inline Bytes BytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline std::string StringOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A byte of 0x80 or above opens a double-byte GBK character; the next byte is its trail.
inline bool IsLeadByte(unsigned char c) { return c >= 0x80; }
