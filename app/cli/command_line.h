#pragma once
// The command line of the program, read as a pure function of its arguments: no window and
// no press are involved, so every case is a row of a table in the tests.
//
//   trawlix                        the window
//   trawlix --update-all           what "更新全部作者" does
//   trawlix --collect TEXT...      what "采集" does with TEXT pasted (every link in it)
//   trawlix --help | --version
//   --database PATH                the database to use instead of the one beside the program
//                                  (with the window too)
//
// Options may come in any order and take "--database=PATH"; the arguments after
// "--collect" are its texts up to the next one that starts with "-"; after "--" every
// argument is a text of "--collect". "--help" and "--version" win over everything else.

#include <string>
#include <vector>

#include "common/text_types.h"

enum class CommandLineAction {
  Window,
  Help,
  Version,
  UpdateAll,
  Collect,
  Wrong,  // the arguments cannot run: problem says why
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Window;
  std::string database;            // UTF-8, as given; empty: the one beside the program
  std::vector<std::string> texts;  // Collect: the texts, UTF-8, in order
  Text problem;                    // Wrong: one line saying what is wrong (GBK)
};

// arguments: what follows the program's name, UTF-8 as the system hands it over.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The texts of a Collect as one pasted text: one a line, as a list pasted into the link
// box.
std::string JoinedTexts(const CommandLine& line);
