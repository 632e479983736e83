#include "app/saving/file_names.h"

#include <string_view>

#include "app/store/author_archive.h"
#include "fields/gbk_table.h"
#include "fields/local_utf8.h"

namespace {

constexpr size_t kMaxNameBytes = 255;  // what ext4, NTFS and exFAT hold, counted in UTF-8

// One character of a GBK text as the file-system call will convert it (the way
// LocalToUtf8 reads GBK): a byte sequence that is no GBK character turns into "?" there.
struct Character {
  size_t size = 1;
  char32_t codePoint = 0;
  bool valid = true;
};

Character CharacterAt(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return {1, c, true};
  if (c == 0x80) return {1, 0x20AC, true};
  if (IsGbkLead(c) && at + 1 < text.size() && IsGbkTrail(static_cast<unsigned char>(text[at + 1]))) {
    const char32_t u = TheGbkTable().toUnicode[c << 8 | static_cast<unsigned char>(text[at + 1])];
    return {2, u, u != 0};
  }
  return {1, 0, false};
}

size_t Utf8Size(const Character& c) {
  if (!c.valid || c.codePoint < 0x80) return 1;
  return c.codePoint < 0x800 ? 2 : 3;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// The full-width form (GBK) of a character Windows refuses in a name; null for any other.
const char* FullWidthOf(char32_t c) {
  switch (c) {
    case '/': return "\xA3\xAF";   // ／
    case '\\': return "\xA3\xDC";  // ＼
    case ':': return "\xA3\xBA";   // ：
    case '*': return "\xA3\xAA";   // ＊
    case '?': return "\xA3\xBF";   // ？
    case '"': return "\xA3\xA2";   // ＂
    case '<': return "\xA3\xBC";   // ＜
    case '>': return "\xA3\xBE";   // ＞
    case '|': return "\xA3\xFC";   // ｜
    default: return nullptr;
  }
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows reserves these device names, with any extension after them.
bool IsReservedOnWindows(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  if (stem.size() != 3 && stem.size() != 4) return false;
  Text upper;
  for (char c : stem) upper += FoldAscii(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

bool IsPortableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  const char first = name.front(), last = name.back();
  if (first == ' ' || first == '.' || last == ' ' || last == '.') return false;
  if (IsReservedOnWindows(name)) return false;
  size_t utf8 = 0;
  for (size_t at = 0; at < name.size();) {
    const Character c = CharacterAt(name, at);
    if (!c.valid || IsControl(c.codePoint) || FullWidthOf(c.codePoint)) return false;
    utf8 += Utf8Size(c);
    if (utf8 > kMaxNameBytes) return false;
    at += c.size;
  }
  return true;
}

Text Trimmed(std::string_view text, std::string_view ends) {
  const size_t first = text.find_first_not_of(ends);
  if (first == std::string_view::npos) return Text();
  return Text(text.substr(first, text.find_last_not_of(ends) - first + 1));
}

// Every character made one a portable name can hold, runs of spaces collapsed to one.
Text ReplaceCharacters(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Character c = CharacterAt(text, at);
    if (!c.valid) {
      out += FullWidthOf('?');  // it would show as "?" on disk
    } else if (IsControl(c.codePoint) || c.codePoint == ' ') {
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (const char* wide = FullWidthOf(c.codePoint)) {
      out += wide;
    } else {
      out.append(text.substr(at, c.size));
    }
    at += c.size;
  }
  return out;
}

// The longest start of a clean text whose UTF-8 takes at most budget bytes.
Text CutToUtf8Bytes(const Text& text, size_t budget) {
  size_t at = 0, utf8 = 0;
  while (at < text.size()) {
    const Character c = CharacterAt(text, at);
    if (utf8 + Utf8Size(c) > budget) break;
    utf8 += Utf8Size(c);
    at += c.size;
  }
  return text.substr(0, at);
}

// The cleaned form of one name part: replaced, trimmed of ends, cut to budget and trimmed
// again, since the cut may end in a space.
Text CleanPart(const Text& part, size_t budget, std::string_view ends) {
  return Trimmed(CutToUtf8Bytes(Trimmed(ReplaceCharacters(part), ends), budget), ends);
}

}  // namespace

Text AuthorFolderName(const Text& nickname, const Text& secUid) {
  if (IsPortableName(nickname)) return nickname;
  for (const Text* source : {&nickname, &secUid}) {
    const Text name = CleanPart(*source, kMaxNameBytes, " .");
    if (name.empty()) continue;
    // A device name is at most four bytes, so the "_" always fits.
    return IsReservedOnWindows(name) ? "_" + name : name;
  }
  return Text();
}

Text WorkFileName(const Text& number, const Text& title, const Text& tail, const Text& workId) {
  const Text head = number + Text(kNumberTitleSeparator);
  if (!title.empty() && IsPortableName(head + title + tail)) return head + title + tail;
  const size_t fixed = LocalToUtf8(head).size() + LocalToUtf8(tail).size();
  const size_t budget = fixed < kMaxNameBytes ? kMaxNameBytes - fixed : 0;
  for (const Text* source : {&title, &workId}) {
    const Text part = CleanPart(*source, budget, " ");
    if (!part.empty()) return head + part + tail;
  }
  return head + tail;
}

Text AuthorFolder(const Text& saveFolder, const Text& nickname, const Text& secUid) {
  // Without a save folder there is no author folder: never one at the root of the disk.
  if (saveFolder.empty()) return Text();
  return saveFolder + "/" + AuthorFolderName(nickname, secUid);
}

Text VideoFilePath(const Text& saveFolder, const Text& nickname, const Text& number,
                   const Text& title, const Text& secUid, const Text& workId) {
  const Text folder = AuthorFolder(saveFolder, nickname, secUid);
  if (folder.empty()) return Text();
  return folder + "/" + WorkFileName(number, title, ".mp4", workId);
}
