#include "app/cli/command_line.h"

#include <optional>
#include <string_view>

#include "app/messages/command_line_texts.h"

namespace {

constexpr std::string_view kDatabase = "--database";
constexpr std::string_view kCollect = "--collect";
constexpr std::string_view kUpdateAll = "--update-all";

CommandLine Wrong(Text problem) {
  CommandLine line;
  line.action = CommandLineAction::Wrong;
  line.problem = std::move(problem);
  return line;
}

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // Asking for help or the version always gets an answer, whatever else is wrong.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return {CommandLineAction::Help, {}, {}, {}};
  }
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--version" || argument == "-V") return {CommandLineAction::Version, {}, {}, {}};
  }

  CommandLine line;
  std::optional<std::string> database;
  bool collect = false;
  bool updateAll = false;
  bool inCollect = false;  // the arguments that follow are texts of --collect
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      if (!collect) return Wrong(StrayArgumentLine(argument));
      line.texts.insert(line.texts.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        arguments.end());
      break;
    }
    if (!IsOption(argument)) {
      if (!inCollect) return Wrong(StrayArgumentLine(argument));
      line.texts.push_back(argument);
      continue;
    }
    inCollect = false;
    const size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, equals);
    if (name == kDatabase) {
      if (database) return Wrong(RepeatedOptionLine(kDatabase));
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size() && !IsOption(arguments[i + 1])) {
        value = arguments[++i];
      }
      if (value.empty()) return Wrong(MissingArgumentLine(kDatabase));
      database = value;
    } else if (name == kCollect) {
      if (updateAll) return Wrong(TwoActionsLine());
      if (collect) return Wrong(RepeatedOptionLine(kCollect));
      collect = true;
      if (equals != std::string::npos) {
        line.texts.push_back(argument.substr(equals + 1));
      } else {
        inCollect = true;
      }
    } else if (argument == kUpdateAll) {
      if (collect) return Wrong(TwoActionsLine());
      if (updateAll) return Wrong(RepeatedOptionLine(kUpdateAll));
      updateAll = true;
    } else {
      return Wrong(UnknownOptionLine(argument));
    }
  }
  if (collect) {
    bool anyText = false;
    for (const std::string& text : line.texts) anyText = anyText || !text.empty();
    if (!anyText) return Wrong(MissingArgumentLine(kCollect));
  }
  line.action = collect     ? CommandLineAction::Collect
                : updateAll ? CommandLineAction::UpdateAll
                            : CommandLineAction::Window;
  line.database = database.value_or("");
  return line;
}

std::string JoinedTexts(const CommandLine& line) {
  std::string joined;
  for (const std::string& text : line.texts) {
    if (!joined.empty()) joined += '\n';
    joined += text;
  }
  return joined;
}
