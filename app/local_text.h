#pragma once
// The edge between the tool's GBK texts and the UTF-8 of file names and of Qt.
//
// Every place that hands a text to the file system or to the window goes through these
// two, so the conversion lives in one spot. Characters the other side lacks become "?".

#include <string>
#include <string_view>

#include "common/text_types.h"

// GBK text to UTF-8 (file names, Qt display). Bytes that are not GBK become "?".
std::string LocalToUtf8(std::string_view text);

// UTF-8 to GBK text. Characters GBK lacks, and broken UTF-8, become "?".
Text Utf8ToLocal(std::string_view utf8);
