#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include "app/cli/exit_status.h"
#include "app/messages/command_line_texts.h"
#include "fields/local_utf8.h"

namespace {

using Action = CommandLineAction;
using Args = std::vector<std::string>;

struct Case {
  Args arguments;
  Action action;
  std::string database = "";
  Args texts = {};
};

TEST(CommandLineTest, ArgumentsGiveTheirAction) {
  const Case cases[] = {
      {{}, Action::Window},
      {{"--database", "/d/db.ini"}, Action::Window, "/d/db.ini"},
      {{"--database=rel/db.ini"}, Action::Window, "rel/db.ini"},
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"-V"}, Action::Version},
      // Help and version answer whatever else is there, and help first.
      {{"--bogus", "--help"}, Action::Help},
      {{"--version", "--help"}, Action::Help},
      {{"--collect", "a", "--version"}, Action::Version},
      {{"--update-all"}, Action::UpdateAll},
      {{"--update-all", "--database", "/d/db.ini"}, Action::UpdateAll, "/d/db.ini"},
      {{"--database", "/d/db.ini", "--update-all"}, Action::UpdateAll, "/d/db.ini"},
      {{"--collect", "https://v.douyin.com/a/"}, Action::Collect, "", {"https://v.douyin.com/a/"}},
      {{"--collect", "one", "two 复制此链接"}, Action::Collect, "", {"one", "two 复制此链接"}},
      {{"--collect", "one", "--database", "x.ini", "--"}, Action::Collect, "x.ini", {"one"}},
      {{"--collect=one"}, Action::Collect, "", {"one"}},
      // After "--" every argument is a text, also those that look like options.
      {{"--collect", "--", "--help", "-x"}, Action::Collect, "", {"--help", "-x"}},
      {{"--collect", "a", "--", "b"}, Action::Collect, "", {"a", "b"}},
      // A lone "-" is no option.
      {{"--collect", "-"}, Action::Collect, "", {"-"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << LocalToUtf8(line.problem);
    EXPECT_EQ(line.database, c.database);
    EXPECT_EQ(line.texts, c.texts);
    EXPECT_TRUE(line.problem.empty());
  }
}

TEST(CommandLineTest, WhatCannotRunSaysWhyInOneLine) {
  struct Wrong {
    Args arguments;
    Text problem;
  };
  const Wrong cases[] = {
      {{"--bogus"}, UnknownOptionLine("--bogus")},
      {{"--update-all", "-x"}, UnknownOptionLine("-x")},
      {{"--update-all=1"}, UnknownOptionLine("--update-all=1")},
      {{"--collect"}, MissingArgumentLine("--collect")},
      {{"--collect", "--update-all"}, TwoActionsLine()},
      {{"--update-all", "--collect", "x"}, TwoActionsLine()},
      {{"--collect", ""}, MissingArgumentLine("--collect")},
      {{"--collect="}, MissingArgumentLine("--collect")},
      {{"--collect", "--"}, MissingArgumentLine("--collect")},
      {{"--database"}, MissingArgumentLine("--database")},
      {{"--database="}, MissingArgumentLine("--database")},
      {{"--database", "--update-all"}, MissingArgumentLine("--database")},
      {{"--database", "a", "--database", "b"}, RepeatedOptionLine("--database")},
      {{"--update-all", "--update-all"}, RepeatedOptionLine("--update-all")},
      {{"--collect", "a", "--collect", "b"}, RepeatedOptionLine("--collect")},
      {{"https://v.douyin.com/a/"}, StrayArgumentLine("https://v.douyin.com/a/")},
      {{"--update-all", "extra"}, StrayArgumentLine("extra")},
      {{"--", "x"}, StrayArgumentLine("--")},
  };
  for (const Wrong& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::Wrong);
    EXPECT_EQ(LocalToUtf8(line.problem), LocalToUtf8(c.problem));
    EXPECT_EQ(line.problem.find('\n'), Text::npos);
  }
}

TEST(CommandLineTest, TextsArePastedOneALine) {
  EXPECT_EQ(JoinedTexts(ParseCommandLine({"--collect", "a b", "c"})), "a b\nc");
}

TEST(ExitStatusTest, EachPressEndsWithItsStatus) {
  BatchReport none;
  EXPECT_EQ(CollectExitStatus(none), kExitUsage) << "no link found";
  BatchReport whole;
  whole.links = 2;
  whole.authors = {{0, "A", 12, 0, false}, {1, "B", 0, 0, false}};
  whole.skippedLinks = {{1, "A"}};
  EXPECT_EQ(CollectExitStatus(whole), kExitCollected);
  BatchReport failedVideo = whole;
  failedVideo.authors[1].failed = 1;
  EXPECT_EQ(CollectExitStatus(failedVideo), kExitSomethingLeft);
  BatchReport cutShort = whole;
  cutShort.authors[0].listingStopped = true;
  EXPECT_EQ(CollectExitStatus(cutShort), kExitSomethingLeft);
  BatchReport failedLink = whole;
  failedLink.failedLinks = {{1, "https://v.douyin.com/x/", "gone"}};
  EXPECT_EQ(CollectExitStatus(failedLink), kExitSomethingLeft);

  UpdateReport noSection;
  EXPECT_EQ(UpdateExitStatus(noSection), kExitUsage) << "no author to update";
  UpdateReport updated;
  updated.sections = 4;
  updated.updated = {{"A", 3, 0, false}};
  // Nothing is left to collect of an author whose works are all gone, or one an earlier
  // section updated, or one left out: a timer's run stays 0 for them.
  updated.gone = {{"C", 6, true}};
  updated.repeated = {"A2"};
  updated.leftOut = 1;
  EXPECT_EQ(UpdateExitStatus(updated), kExitCollected);
  UpdateReport allLeftOut;
  allLeftOut.sections = 2;
  allLeftOut.leftOut = 2;
  EXPECT_EQ(UpdateExitStatus(allLeftOut), kExitCollected);
  UpdateReport unreachable = updated;
  unreachable.unreachable = {{"D", "refused"}};
  EXPECT_EQ(UpdateExitStatus(unreachable), kExitSomethingLeft);
  UpdateReport owed = updated;
  owed.updated[0].failed = 2;
  EXPECT_EQ(UpdateExitStatus(owed), kExitSomethingLeft);
  UpdateReport stopped = updated;
  stopped.updated[0].listingStopped = true;
  EXPECT_EQ(UpdateExitStatus(stopped), kExitSomethingLeft);
}

}  // namespace
