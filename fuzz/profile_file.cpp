// Profile writes from the input on top of a file whose first bytes also come from the
// input: every entry reads back as it was last written (on one line, blanks trimmed),
// whatever the section name, the value or the text already in the file. Keys are the
// program's row numbers; here any key that can stand on the left of "=" is used.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/store/profile_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A text as the file stores it on one line: CR and LF become spaces, and a lead byte left
// without its trail (at the end, or before a break) becomes "?".
Text OneLine(std::string_view s) {
  Text out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r' || out[i] == '\n') {
      out[i] = ' ';
    } else if (IsLeadByte(static_cast<unsigned char>(out[i]))) {
      if (i + 1 == out.size() || out[i + 1] == '\r' || out[i + 1] == '\n') {
        out[i] = '?';
      } else {
        ++i;
      }
    }
  }
  return out;
}

// The form under which two names are the same: on one line, trimmed, ASCII letters folded
// outside double-byte characters.
Text NameKey(std::string_view s) {
  Text out = OneLine(Trim(OneLine(s)));
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] + 32);
    }
  }
  return out;
}

struct Written {
  std::string section, key, value;  // as passed
  Text sectionKey, keyKey;
};

const std::string& ProfilePath() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "fuzz_profile_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    return dir + "/db.ini";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: how many of the following bytes the file starts with; then writes, each
  // "section|key|value", separated by \x01.
  const size_t initial = std::min<size_t>(data[0], size - 1);
  const std::string_view file(reinterpret_cast<const char*>(data + 1), initial);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1 + initial),
                              size - 1 - initial);
  const std::string& path = ProfilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  std::vector<Written> writes;
  for (size_t from = 0; from <= rest.size() && writes.size() < 16;) {
    const size_t end = std::min(rest.find('\x01', from), rest.size());
    const std::string_view command = rest.substr(from, end - from);
    from = end + 1;
    const size_t a = command.find('|');
    const size_t b = a == std::string_view::npos ? a : command.find('|', a + 1);
    if (b == std::string_view::npos) continue;
    Written w{std::string(command.substr(0, a)), std::string(command.substr(a + 1, b - a - 1)),
              std::string(command.substr(b + 1)), {}, {}};
    // A key holding "=" or starting a section or comment line is no key of this format.
    const Text key = NameKey(w.key);
    if (key.find('=') != Text::npos || key.starts_with('[') || key.starts_with(';')) continue;
    w.sectionKey = NameKey(w.section);
    w.keyKey = key;
    if (!WriteProfileValue(path, w.section, w.key, w.value)) std::abort();
    writes.push_back(std::move(w));
  }

  for (size_t i = 0; i < writes.size(); ++i) {
    bool overwritten = false;
    for (size_t j = i + 1; j < writes.size(); ++j) {
      overwritten = overwritten || (writes[j].sectionKey == writes[i].sectionKey &&
                                    writes[j].keyKey == writes[i].keyKey);
    }
    if (overwritten) continue;
    const Text read = ReadProfileValue(path, writes[i].section, writes[i].key);
    if (read != Trim(OneLine(writes[i].value))) std::abort();
  }
  std::filesystem::remove(path);
  return 0;
}
