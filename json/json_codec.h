#pragma once
// The two conversions the JSON document needs between the local code page (GBK) and the
// UTF-8 it keeps inside. Everything in json/ converts through these two routines only.

#include <string>
#include <string_view>

// GBK text to UTF-8. A byte sequence that is not GBK becomes "?".
std::string JsonUtf8FromGbk(std::string_view gbk);

// UTF-8 to GBK. A character GBK lacks, or a byte that is not UTF-8, becomes "?".
std::string JsonGbkFromUtf8(std::string_view utf8);
