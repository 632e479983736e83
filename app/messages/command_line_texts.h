#pragma once
// What a run of the command line says, and what a window says when another Trawlix holds its
// database: GBK, as the tool holds every text; the terminal's edge turns it into UTF-8.
// Paths come as GBK texts.

#include <string_view>

#include "common/text_types.h"

// The name and version the program gives (`--version`).
Text VersionText();
// What `--help` prints: the command line, its options and the exit statuses.
Text UsageText();

// One line each for a command line that cannot run, each ending with where to read more.
Text UnknownOptionLine(std::string_view option);
Text MissingArgumentLine(std::string_view option);
Text StrayArgumentLine(std::string_view argument);
Text TwoActionsLine();
Text RepeatedOptionLine(std::string_view option);

// A database path a run cannot use; why is the system's word for it (strerror), may be empty.
Text DatabaseIsFolderLine(const Text& path);
Text DatabaseNotAFileLine(const Text& path);
Text DatabaseUnreadableLine(const Text& path, const Text& why);
Text DatabaseFolderMissingLine(const Text& path);
Text PathNotLocalLine();
// The lock beside the database cannot be made (a folder the user may not write).
Text LockUnusableLine(const Text& lockPath, const Text& why);
// The database holds no save folder yet: the window chooses one.
Text NoSaveFolderLine(const Text& path);

// Another Trawlix writes the database: a run that found it so wrote nothing.
Text DatabaseHeldLine(const Text& path);
// The same, as a window says it when it cannot bring the other one to the front (a run of
// the command line holds the database).
Text DatabaseHeldMessage(const Text& path);

// The collection of an author starts.
Text AuthorStartsLine(const Text& nickname);
// A work the collection lists: its number and title.
Text WorkLine(const Text& number, const Text& title);
// A work that is not complete after the verify pass, and why (its row's tooltip, one line).
Text WorkIncompleteLine(const Text& number, const Text& why);
// The progress line of the author collected now: works listed, works done (downloaded, or
// found on disk), bytes received (e.g. "35.2 MB").
Text ProgressLine(const Text& nickname, int listed, int done, const Text& bytes);
