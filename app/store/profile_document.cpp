#include "app/store/profile_document.h"

#include <unordered_map>
#include <unordered_set>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Names compare ignoring ASCII case; a double-byte character compares exactly, so its
// trail byte (which may look like an ASCII letter) never folds.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(a[i]))) {
      if (a[i] != b[i]) return false;
      if (i + 1 < a.size()) {
        ++i;
        if (a[i] != b[i]) return false;
      }
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The form two names share when they match: ASCII letters folded outside double-byte
// characters.
std::string FoldName(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;
    } else {
      out[i] = FoldAscii(out[i]);
    }
  }
  return out;
}

// A text going into one line: CR and LF become spaces so it cannot split the line, and a
// lead byte left without its trail at the end becomes "?" so it cannot swallow the "]" or
// "=" written after it.
Text OneLine(std::string_view s) {
  Text out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (c == '\r' || c == '\n') {
      c = ' ';
    } else if (IsLeadByte(static_cast<unsigned char>(c))) {
      if (i + 1 == out.size()) {
        c = '?';
      } else if (out[i + 1] == '\r' || out[i + 1] == '\n') {
        c = '?';  // the break becomes a space on the next step
      } else {
        ++i;
      }
    }
  }
  return out;
}

// A name as it is stored and matched: on one line, blanks trimmed as a read trims them.
// Trimming can strip the blank a lead byte had taken as its trail; the second OneLine
// turns that lead byte into "?" before it can swallow the "]" or "=" after the name.
Text CleanName(std::string_view s) { return OneLine(Trim(OneLine(s))); }

enum class LineKind { Other, Section, Entry };

struct Line {
  size_t start = 0;       // first byte of the line
  size_t contentEnd = 0;  // end of the line's text, before CR LF / LF
  size_t end = 0;         // just after the line's ending (or the end of the text)
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name, or entry key
  std::string_view value;  // entry value
  bool blank = true;       // nothing but blanks on the line
};

// Position of the last ']' that is a character of its own, or npos.
size_t LastClosingBracket(std::string_view s) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(s[i]))) {
      ++i;
    } else if (s[i] == ']') {
      found = i;
    }
  }
  return found;
}

Line ClassifyLine(std::string_view content, size_t start, size_t contentEnd, size_t end) {
  Line line;
  line.start = start;
  line.contentEnd = contentEnd;
  line.end = end;
  std::string_view text = content.substr(start, contentEnd - start);
  if (start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string_view trimmed = Trim(text);
  line.blank = trimmed.empty();
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    std::string_view inner = trimmed.substr(1);
    size_t close = LastClosingBracket(inner);
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = Trim(inner.substr(0, close));
    }
    return line;
  }
  // '=' (0x3D) is never the trail byte of a GBK character, so a plain search is safe.
  size_t equals = trimmed.find('=');
  if (equals != std::string_view::npos) {
    line.kind = LineKind::Entry;
    line.name = Trim(trimmed.substr(0, equals));
    line.value = Trim(trimmed.substr(equals + 1));
  }
  return line;
}

// Calls visit(line) for each line; visit returns false to stop.
template <typename Visit>
void ScanLines(std::string_view content, Visit visit) {
  size_t pos = 0;
  while (pos < content.size()) {
    size_t lf = content.find('\n', pos);
    size_t end = lf == std::string_view::npos ? content.size() : lf + 1;
    size_t contentEnd = lf == std::string_view::npos ? content.size() : lf;
    while (contentEnd > pos && content[contentEnd - 1] == '\r') --contentEnd;
    if (!visit(ClassifyLine(content, pos, contentEnd, end))) return;
    pos = end;
  }
}

// Calls visit(line, inSection) for each line, inSection telling whether the line lies in a
// part of the section named wanted (its header included); visit returns false to stop. The
// one place that decides which lines a section holds.
template <typename Visit>
void ScanSection(std::string_view content, std::string_view wanted, Visit visit) {
  bool inSection = false;
  ScanLines(content, [&](const Line& line) {
    if (line.kind == LineKind::Section) inSection = SameName(line.name, wanted);
    return visit(line, inSection);
  });
}

}  // namespace

Text ProfileDocument::Value(std::string_view section, std::string_view key) const {
  const Text wantedKey = CleanName(key);
  Text result;
  ScanSection(content_, CleanName(section), [&](const Line& line, bool inSection) {
    if (inSection && line.kind == LineKind::Entry && SameName(line.name, wantedKey)) {
      result.assign(line.value);
      return false;
    }
    return true;
  });
  return result;
}

bool ProfileDocument::Put(std::string_view section, std::string_view key, std::string_view value,
                          Existing existing) {
  const Text wantedSection = CleanName(section);
  const Text wantedKey = CleanName(key);
  bool sectionFound = false;
  size_t insertAt = 0;            // end of the last non-blank line of the section's last part
  bool insertNeedsBreak = false;  // that line has no line ending (end of the text)
  Line keyLine;
  bool keyFound = false;
  ScanSection(content_, wantedSection, [&](const Line& line, bool inSection) {
    if (!inSection) return true;
    if (line.kind == LineKind::Entry && SameName(line.name, wantedKey)) {
      keyLine = line;
      keyFound = true;
      return false;
    }
    sectionFound = true;
    if (!line.blank) {
      insertAt = line.end;
      insertNeedsBreak = content_[line.end - 1] != '\n';
    }
    return true;
  });
  if (keyFound && existing == Existing::Keep) return false;

  // The change is spliced into the text in place: the rest of it is not copied.
  const Text cleanValue = OneLine(value);
  std::string entry;
  if (keyFound) {
    entry.append(keyLine.name);
    entry.push_back('=');
    entry.append(cleanValue);
    content_.replace(keyLine.start, keyLine.contentEnd - keyLine.start, entry);
  } else if (sectionFound) {
    if (insertNeedsBreak) entry.append("\r\n");
    entry.append(wantedKey);
    entry.push_back('=');
    entry.append(cleanValue);
    entry.append("\r\n");
    content_.insert(insertAt, entry);
  } else {
    if (!content_.empty() && content_.back() != '\n') entry.append("\r\n");
    entry.push_back('[');
    entry.append(wantedSection);
    entry.append("]\r\n");
    entry.append(wantedKey);
    entry.push_back('=');
    entry.append(cleanValue);
    entry.append("\r\n");
    content_.append(entry);
  }
  return true;
}

std::vector<Text> ProfileDocument::SectionNames() const {
  std::vector<Text> names;
  std::unordered_set<std::string> known;
  ScanLines(content_, [&](const Line& line) {
    if (line.kind == LineKind::Section && known.insert(FoldName(line.name)).second) {
      names.emplace_back(line.name);
    }
    return true;
  });
  return names;
}

std::vector<ProfileSection> ProfileDocument::Sections() const {
  std::vector<ProfileSection> sections;
  std::unordered_map<std::string, size_t> placeOf;  // folded name -> place in sections
  ProfileSection* current = nullptr;
  ScanLines(content_, [&](const Line& line) {
    if (line.kind == LineKind::Section) {
      const auto [place, isNew] = placeOf.emplace(FoldName(line.name), sections.size());
      if (isNew) sections.push_back({Text(line.name), {}});
      current = &sections[place->second];
    } else if (current != nullptr && line.kind == LineKind::Entry) {
      current->entries.emplace_back(Text(line.name), Text(line.value));
    }
    return true;
  });
  return sections;
}

void ProfileDocument::ForEachEntry(const EntryVisit& visit) const {
  std::unordered_map<std::string, std::string_view> firstSpelling;  // folded name -> name
  bool inSection = false;
  std::string_view section;
  ScanLines(content_, [&](const Line& line) {
    if (line.kind == LineKind::Section) {
      inSection = true;
      section = firstSpelling.emplace(FoldName(line.name), line.name).first->second;
    } else if (inSection && line.kind == LineKind::Entry) {
      visit(section, line.name, line.value);
    }
    return true;
  });
}

void ProfileDocument::ForEachEntryOf(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  ScanSection(content_, CleanName(section), [&](const Line& line, bool inSection) {
    if (inSection && line.kind == LineKind::Entry) visit(line.name, line.value);
    return true;
  });
}

bool SameProfileName(std::string_view written, std::string_view name) {
  return SameName(CleanName(written), CleanName(name));
}
