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
      {"the first of two equal sections is written", "[A]\r\n1=x\r\n[B]\r\n[a]\r\n2=y\r\n",
       "A", "2", "z", "[A]\r\n1=x\r\n2=z\r\n[B]\r\n[a]\r\n2=y\r\n"},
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
