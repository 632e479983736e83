#include "app/store/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "tests/support/sandbox.h"

namespace {

class ProfileFileTest : public Sandbox {
 protected:
  Text Ini() const { return PathOf("test.ini"); }
};

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

TEST_F(ProfileFileTest, WritesFollowTheProfileRules) {
  const std::string globalSection = G("全局存放");
  const WriteCase cases[] = {
      {"missing file is created", std::nullopt, "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"missing section goes to the end", "[A]\r\n1=x\r\n", "B", "k", "v",
       "[A]\r\n1=x\r\n[B]\r\nk=v\r\n"},
      {"last line without ending gets one", "[A]\r\n1=x", "B", "k", "v",
       "[A]\r\n1=x\r\n[B]\r\nk=v\r\n"},
      {"replace in place ignoring case", "[Abc]\r\nKey=old\r\nz=1\r\n[D]\r\n", "aBC", "kEY",
       "new", "[Abc]\r\nKey=new\r\nz=1\r\n[D]\r\n"},
      {"missing key goes to the end of its section", "[A]\r\n1=x\r\n\r\n[B]\r\n2=y\r\n", "A",
       "3", "z", "[A]\r\n1=x\r\n3=z\r\n\r\n[B]\r\n2=y\r\n"},
      {"missing key in a header-only last section", "[A]", "a", "k", "v", "[A]\r\nk=v\r\n"},
      {"blanks around names are not part of them", "[ A ]\r\n  k  =  old  \r\n", "A", "k",
       "v", "[ A ]\r\nk=v\r\n"},
      {"LF-only file and garbage lines are kept", "garbage\n[A]\nnot an entry\n1=x\n", "A",
       "1", "new", "garbage\n[A]\nnot an entry\n1=new\n"},
      {"a BOM stays and does not hide the first section", "\xEF\xBB\xBF[A]\r\n1=x\r\n", "A",
       "1", "y", "\xEF\xBB\xBF[A]\r\n1=y\r\n"},
      {"bytes that are not GBK are kept", "\xFF\xFE junk\r\n[A]\r\n1=\xC0\r\n", "A", "2", "v",
       "\xFF\xFE junk\r\n[A]\r\n1=\xC0\r\n2=v\r\n"},
      {"line breaks in names and values become spaces", "[" + globalSection + "]\r\nk=v\r\n",
       "evil]\r\n[" + globalSection, "k", "a\r\nb\nc",
       "[" + globalSection + "]\r\nk=v\r\n[evil]  [" + globalSection + "]\r\nk=a  b c\r\n"},
      // 0x81 0x41 and 0x81 0x61 are two different characters whose trail bytes look like
      // "A" and "a": they must not match as one name.
      {"trail bytes never fold", "[\x81\x41]\r\nk=old\r\n", "\x81\x61", "k", "v",
       "[\x81\x41]\r\nk=old\r\n[\x81\x61]\r\nk=v\r\n"},
      // "]" (0x5D) can be a trail byte: the header's name runs to the last real "]".
      {"a bracket trail byte stays in the name", "[\x81]]\r\nk=old\r\n", "\x81]", "k", "v",
       "[\x81]]\r\nk=v\r\n"},
      {"a value keeps its equals signs", "[A]\r\nk=old\r\n", "A", "k", "a=b=c",
       "[A]\r\nk=a=b=c\r\n"},
      // Trimming takes away the tab a lead byte had as its trail: the lead byte becomes
      // "?", or it would swallow the "]" and the section could never be found again.
      {"a lead byte left bare by trimming", "[\xFA?]\r\nk=old\r\n", "\xFA\xFA\xFA\t", "k",
       "v", "[\xFA?]\r\nk=old\r\n[\xFA\xFA?]\r\nk=v\r\n"},
      {"the same name again", "[\xFA\xFA?]\r\nk=old\r\n", "\xFA\xFA\xFA\t", "k", "v",
       "[\xFA\xFA?]\r\nk=v\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Ini());
    if (c.before) PutFile(Ini(), *c.before);
    ASSERT_TRUE(WriteProfileValue(Ini(), c.section, c.key, c.value));
    EXPECT_EQ(ReadFile(Ini()), c.after);
  }
}

// A section named twice (a file edited by hand) is one section, for every read, write and
// scan alike.
TEST_F(ProfileFileTest, ASectionNamedTwiceIsOneSection) {
  const std::string split = "[A]\r\n1=x\r\n2=first\r\n[B]\r\n1=b\r\n[ a ]\r\n2=second\r\n3=z\r\n";
  struct Case {
    const char* name;
    std::string key;
    std::string read;  // what a read finds before the write
    std::string after;
  };
  const Case writes[] = {
      {"a key of the first part is replaced there", "1", "x",
       "[A]\r\n1=new\r\n2=first\r\n[B]\r\n1=b\r\n[ a ]\r\n2=second\r\n3=z\r\n"},
      {"a key of both parts: its first entry, as reads find it", "2", "first",
       "[A]\r\n1=x\r\n2=new\r\n[B]\r\n1=b\r\n[ a ]\r\n2=second\r\n3=z\r\n"},
      {"a key of the second part is replaced there", "3", "z",
       "[A]\r\n1=x\r\n2=first\r\n[B]\r\n1=b\r\n[ a ]\r\n2=second\r\n3=new\r\n"},
      {"a new key goes after the section's last part", "4", "",
       "[A]\r\n1=x\r\n2=first\r\n[B]\r\n1=b\r\n[ a ]\r\n2=second\r\n3=z\r\n4=new\r\n"},
  };
  for (const Case& c : writes) {
    SCOPED_TRACE(c.name);
    PutFile(Ini(), split);
    EXPECT_EQ(ReadProfileValue(Ini(), "A", c.key), c.read);
    ASSERT_TRUE(WriteProfileValue(Ini(), "A", c.key, "new"));
    EXPECT_EQ(ReadFile(Ini()), c.after);
    EXPECT_EQ(ReadProfileValue(Ini(), "a", c.key), "new");
  }

  PutFile(Ini(), split);
  // A key of either part is there: an add keeps it.
  EXPECT_EQ(AddProfileValue(Ini(), "A", "3", "other").error, WriteError::Taken);
  EXPECT_EQ(ReadFile(Ini()), split);
  // Scans: each entry once, under the first spelling, in file order.
  EXPECT_EQ(ListProfileSections(Ini()), (std::vector<Text>{"A", "B"}));
  const std::vector<ProfileSection> sections = ReadProfileSections(Ini());
  ASSERT_EQ(sections.size(), 2u);
  using Entries = std::vector<std::pair<Text, Text>>;
  EXPECT_EQ(sections[0].entries, (Entries{{"1", "x"}, {"2", "first"}, {"2", "second"}, {"3", "z"}}));
  std::vector<std::string> all;
  ASSERT_TRUE(ForEachProfileEntry(Ini(), [&](auto section, auto key, auto value) {
    all.push_back(std::string(section) + "|" + std::string(key) + "=" + std::string(value));
  }));
  EXPECT_EQ(all, (std::vector<std::string>{"A|1=x", "A|2=first", "B|1=b", "A|2=second", "A|3=z"}));
  Entries ofA;
  ASSERT_TRUE(ForEachSectionEntry(Ini(), "a", [&](auto key, auto value) { ofA.emplace_back(key, value); }));
  EXPECT_EQ(ofA, sections[0].entries);
}

// Several keys go in one write: all of them, or, when the file cannot be replaced, none.
TEST_F(ProfileFileTest, SeveralKeysInOneWrite) {
  PutFile(Ini(), "[G]\r\nb=old\r\n[H]\r\n");
  const std::vector<std::pair<Text, Text>> keys = {{"a", "1"}, {"b", "2"}, {"c", "3\r\n4"}};
  ASSERT_TRUE(WriteProfileValues(Ini(), "g", keys));
  EXPECT_EQ(ReadFile(Ini()), "[G]\r\nb=2\r\na=1\r\nc=3  4\r\n[H]\r\n");
  std::filesystem::remove(Ini());
  std::filesystem::create_directory(Ini());  // a folder where the file should be
  EXPECT_EQ(WriteProfileValues(Ini(), "G", keys).error, WriteError::Other);
  EXPECT_TRUE(std::filesystem::is_directory(Ini()));
}

TEST_F(ProfileFileTest, ReadsValuesAndEmptyForMissingOnes) {
  PutFile(Ini(),
          "; comment=1\r\nbefore=0\r\n[Main]\r\n  Folder =  /a b/  \r\nFolder=second\r\n"
          "empty=\r\n[Other]\r\nk=other\r\n");
  EXPECT_EQ(ReadProfileValue(Ini(), "main", "folder"), "/a b/");
  EXPECT_EQ(ReadProfileValue(Ini(), "MAIN", "empty"), "");
  EXPECT_EQ(ReadProfileValue(Ini(), "Main", "missing"), "");
  EXPECT_EQ(ReadProfileValue(Ini(), "Main", "k"), "");
  EXPECT_EQ(ReadProfileValue(Ini(), "Other", "k"), "other");
  EXPECT_EQ(ReadProfileValue(Ini(), "Nope", "k"), "");
  EXPECT_EQ(ReadProfileValue(Ini(), "", "before"), "");
  EXPECT_EQ(ReadProfileValue(PathOf("absent.ini"), "Main", "Folder"), "");
}

TEST_F(ProfileFileTest, ListsEachSectionOnceInFileOrder) {
  EXPECT_TRUE(ListProfileSections(Ini()).empty());
  PutFile(Ini(), "x=1\r\n[B]\r\n[a]\r\n[b]\r\n[]\r\n[C\r\n[A]\r\n");
  EXPECT_EQ(ListProfileSections(Ini()), (std::vector<Text>{"B", "a", ""}));
}

TEST_F(ProfileFileTest, VisitsEveryEntryOfEverySection) {
  PutFile(Ini(), "lost=1\r\n[A]\r\n1=x y\r\n[B]\r\n1=z\r\nnoise\r\n2=w\r\n");
  std::vector<std::string> seen;
  EXPECT_TRUE(ForEachProfileEntry(Ini(), [&](auto section, auto key, auto value) {
    seen.push_back(std::string(section) + "|" + std::string(key) + "|" + std::string(value));
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A|1|x y", "B|1|z", "B|2|w"}));
  EXPECT_FALSE(ForEachProfileEntry(PathOf("absent.ini"), [](auto, auto, auto) {}));
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  EXPECT_FALSE(WriteProfileValue(PathOf("no-such-folder/test.ini"), "A", "k", "v"));
  std::filesystem::create_directory(Ini());  // a folder where the file should be
  EXPECT_FALSE(WriteProfileValue(Ini(), "A", "k", "v"));
  std::filesystem::remove(Ini());

  PutFile(Ini(), "[A]\r\nk=old\r\n");
  ASSERT_TRUE(WriteProfileValue(Ini(), "A", "k", "new"));
  // The replaced file is freed on another thread: wait for that, then only the file is left.
  int files = 0;
  for (int i = 0; i < 200; ++i) {
    files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      (void)entry;
      ++files;
    }
    if (files == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(files, 1) << "the temporary file was renamed into place";
}

// Writes keep the file's text in memory to skip reading it again; a change made by
// someone else in between must still be seen, also one of the same size.
TEST_F(ProfileFileTest, AChangeFromOutsideBetweenWritesIsKept) {
  ASSERT_TRUE(WriteProfileValue(Ini(), "A", "1", "x"));
  ASSERT_EQ(ReadFile(Ini()), "[A]\r\n1=x\r\n");
  {
    std::ofstream same(Ini(), std::ios::binary | std::ios::in | std::ios::out);
    same << "[B]\r\n1=y\r\n";  // rewritten in place, same size, same moment
  }
  ASSERT_TRUE(WriteProfileValue(Ini(), "A", "2", "z"));
  EXPECT_EQ(ReadFile(Ini()), "[B]\r\n1=y\r\n[A]\r\n2=z\r\n");
}

// Whatever bytes a damaged file holds, a write lands where a read finds it, and every line
// the file had is still there afterwards.
TEST_F(ProfileFileTest, HostileContentNeverLosesLinesOrTheWrittenValue) {
  std::mt19937 random(12345);
  const std::string alphabet = "[]=;\r\n \tAa\x81\x5D\x41\xFF\xEF\xBB\xBF" "0";
  for (int round = 0; round < 300; ++round) {
    std::string content;
    int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) content += alphabet[random() % alphabet.size()];
    std::string section(1 + random() % 3, alphabet[random() % alphabet.size()]);
    std::string key = "k" + std::to_string(round);
    PutFile(Ini(), content);
    ASSERT_TRUE(WriteProfileValue(Ini(), section, key, "value"));
    SCOPED_TRACE(::testing::PrintToString(content) + " section " +
                 ::testing::PrintToString(section));
    EXPECT_EQ(ReadProfileValue(Ini(), section, key), "value");
    std::string after = ReadFile(Ini());
    // The old content is still there, in order, with at most the new lines inserted.
    size_t from = 0;
    for (char c : content) {
      size_t at = after.find(c, from);
      ASSERT_NE(at, std::string::npos);
      from = at + 1;
    }
  }
}

}  // namespace
