// The serialiser and the text forms checked against a real JavaScript engine: node reads
// the same corpus with JSON.parse and writes it with JSON.stringify and String(). Native
// JSON.stringify escapes fewer characters than the document does, so node's output gets
// the document's extra escape ranges before the texts are compared.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fields/local_utf8.h"
#include "json/json_document.h"

namespace {

// Reads the corpus one JSON text per line and runs JSON.parse on each. For each line it prints two
// hex fields: the JSON.stringify form with the extra ranges escaped as lower-case four-digit
// escapes, and the String() form, which is empty for null and cut at the first NUL. Every U+2400
// in either field becomes a single backslash. Hex keeps spaces, newlines and non-ASCII bytes from
// breaking the space-separated, one-line-per-entry format read back by the test.
const char kNodeScript[] = R"JS(
const fs = require('fs');
const extra = /[\u007f-\u009f\u00ad\u0600-\u0604\u070f\u17b4\u17b5\u200c-\u200f\u2028-\u202f\u2060-\u206f\ufeff\ufff0-\uffff]/g;
const hex = (s) => Buffer.from(s, 'utf8').toString('hex');
const out = [];
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  if (line === '') continue;
  const v = JSON.parse(line);
  const json = JSON.stringify(v)
      .replace(extra, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'))
      .replace(/\u2400/g, '\\');
  const text = (v === null ? '' : String(v)).replace(/\u2400/g, '\\').split('\0')[0];
  out.push(hex(json) + ' ' + hex(text));
}
process.stdout.write(out.join('\n') + '\n');
)JS";

// Turns each pair of hex digits back into a byte; the i + 1 bound drops a trailing odd digit, and
// empty input gives an empty string.
std::string Unhex(const std::string& h) {
  std::string s;
  for (size_t i = 0; i + 1 < h.size(); i += 2) s += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

// Writes c as a six-character escape with four lower-case hex digits, so 0x2028 gives u2028 after
// the backslash; the buffer holds those six plus the terminator.
std::string Escape(unsigned c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  return buf;
}

// Builds one JSON text per entry: fixed numbers, an exponent grid, random finite doubles, escape
// ranges, hand-written strings and structures, and random escape-dense strings.
std::vector<std::string> Corpus() {
  std::vector<std::string> lines;
  // Numbers around every formatting boundary.
  const char* numbers[] = {
      "0", "-0", "1", "-1", "42", "0.1", "0.2", "0.30000000000000004", "4.35", "100", "1e21",
      "1e20", "999999999999999900000", "999999999999999999999", "1.0000000000000001e21",
      "123456789012345678901", "9007199254740991", "9007199254740993", "18446744073709551615",
      "18446744073709551616", "7123456789012345678", "0.000001", "0.0000015", "1e-7", "9.999999999999999e-7",
      "1.5e-7", "-1e-7", "123e-20", "5e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
      "1e308", "1e300", "1e400", "-1e400", "1e-400", "0.5e-6", "1234567.125", "1E+2", "12e-1",
      "1600000000", "1700000000123", "3.141592653589793", "2.718281828459045e-100"};
  for (const char* n : numbers) lines.push_back(n);
  // Four mantissas times the 61 exponents from -30 to 30 give 244 numbers, spanning the points
  // where a number's text moves between plain digits and exponent form.
  for (int e = -30; e <= 30; ++e)
    for (const char* m : {"1", "1.5", "123456789", "9.87654321"})
      lines.push_back(std::string(m) + "e" + std::to_string(e));
  // A fixed seed makes the corpus, and so any failure, the same on every run.
  std::mt19937_64 random(20260707);
  for (int i = 0; i < 600; ++i) {
    double d;
    // Random 64-bit patterns reinterpreted as doubles cover the whole exponent range; patterns
    // giving NaN or infinity, which JSON cannot express, are drawn again.
    do {
      uint64_t bits = random();
      std::memcpy(&d, &bits, sizeof d);
    } while (!std::isfinite(d));
    char buf[40];
    // Seventeen significant digits are enough to read back the same double.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    lines.push_back(buf);
  }
  // Every escape range and its neighbours, written as escapes.
  std::vector<std::pair<unsigned, unsigned>> ranges = {
      {0x0000, 0x0100}, {0x05F0, 0x0610}, {0x0700, 0x0720}, {0x17B0, 0x17C0}, {0x2000, 0x2080},
      {0x2400, 0x2401}, {0xFEF0, 0xFF10}, {0xFFE0, 0xFFFF}};
  // Both ends of each range are included, so {0x2400, 0x2401} yields two escapes and {0x0000,
  // 0x0100} yields 257.
  for (auto [from, to] : ranges) {
    std::string s = "\"";
    for (unsigned c = from; c <= to; ++c) s += Escape(c);
    lines.push_back(s + "\"");
  }
  lines.push_back(R"("plain \"quoted\" back\\slash \/ tab\t nl\n cr\r")");
  lines.push_back(R"("中文，标点。「引号」 and ASCII")");
  lines.push_back(R"("emoji 😀 \ud83d\ude00 \ud83c\udf89 end")");
  lines.push_back(R"("")");
  lines.push_back(R"(["a",["b",["c",[]]],[],[null],[null,null],[true,false,0,"",{}],[[1,2],[3,[4,5]]]])");
  lines.push_back(R"({"a":{"b":{"c":[1,{"d":"e"}]}},"s":"x","n":-1.5e-9,"z":null,"t":true,"e":{},"l":[]})");
  lines.push_back(R"({"名字":"值","key with space":"v","\u2028":"line sep","":"empty name"})");
  lines.push_back(R"({"url":"https:\/\/example.com\/a?b=1\u0026c=2","nested":"{\"inner\":\"json\"}"})");
  lines.push_back(R"([1e21,1e-7,-0,0.1,123456789012345678901,1e400])");
  // Strings as the service writes its URLs: escapes every few characters, at every offset
  // from the start of a word, between runs of every length.
  const std::vector<std::string> pieces = {
      "\\u0026", "\\u003D", "\\u003d", "\\u007f", "\\u0001", "\\u00e9", "\\u4e2d", "\\ud83d\\ude00",
      "\\\"", "\\\\", "\\/", "\\n", "\\t", "\\b", "\\f", "\\r", "中文", "é", "\\\\u0026"};
  // Each of the 400 strings has 0 to 11 parts; each part is a run of 0 to 19 copies of one letter
  // followed by one piece. The last piece escapes the backslash, so u0026 stays literal text
  // there.
  for (int i = 0; i < 400; ++i) {
    std::string s = "\"";
    const int parts = static_cast<int>(random() % 12);
    for (int k = 0; k < parts; ++k) {
      s += std::string(random() % 20, static_cast<char>('a' + random() % 26));
      s += pieces[random() % pieces.size()];
    }
    lines.push_back(s + "\"");
  }
  return lines;
}

// mkdtemp rewrites the trailing XXXXXX inside t's own buffer; on failure an empty path comes back
// and the test stops at the assertion.
std::filesystem::path MakeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "json_node_XXXXXX").string();
  return mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
}

TEST(JsonNodeCrossCheck, SerialisationAndTextFormsMatchJavaScript) {
  // Skips instead of failing where no node is on the shell's path.
  if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  std::vector<std::string> corpus = Corpus();
  {
    std::ofstream script(dir / "stringify.js");
    script << kNodeScript;
    // Binary mode writes each newline as a single byte, matching the script's split on newline
    // characters.
    std::ofstream file(dir / "corpus.txt", std::ios::binary);
    for (const std::string& line : corpus) file << line << '\n';
  }
  std::string command = "node '" + (dir / "stringify.js").string() + "' '" +
                        (dir / "corpus.txt").string() + "' > '" + (dir / "out.txt").string() + "'";
  // The status is asserted only after the output is read and the directory removed, so a failing
  // run still cleans up.
  int status = std::system(command.c_str());
  std::ifstream in(dir / "out.txt");
  std::vector<std::string> results;
  for (std::string line; std::getline(in, line);) results.push_back(line);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(status, 0);
  // The script skips only empty lines and no corpus entry is empty, so results[i] lines up with
  // corpus[i].
  ASSERT_EQ(results.size(), corpus.size());

  for (size_t i = 0; i < corpus.size(); ++i) {
    std::istringstream fields(results[i]);
    std::string jsonHex, textHex;
    fields >> jsonHex >> textHex;
    JsonDocument doc;
    // Both the corpus text and node's output go through Utf8ToLocal, so the document and
    // JavaScript are compared in one encoding.
    bool parsed = doc.Parse(Utf8ToLocal(corpus[i]));
    // No corpus entry is the literal text null, the one input for which Parse reports false here,
    // so every line is expected to parse.
    EXPECT_EQ(parsed, corpus[i] != "null") << corpus[i];
    EXPECT_EQ(doc.ToJson(), Utf8ToLocal(Unhex(jsonHex))) << corpus[i];
    // The root text is compared with String(), which joins arrays with commas and prints objects
    // as [object Object].
    EXPECT_EQ(doc.GetText(""), Utf8ToLocal(Unhex(textHex))) << corpus[i];
  }
}

}  // namespace
