#pragma once
// Where an author's folder and a row's video file lie inside the save folder.
//
// Names from the service are used as they came, except that none may lead out of the save
// folder: a nickname that is "." or ".." or holds "/" names no folder, and a file name
// holding "/" names no file. Those give the empty path, which no file operation accepts,
// so the row ends as a failed download.

#include "common/text_types.h"

// True when name can be one folder inside the save folder (the empty name is the save
// folder itself).
bool IsSafeFolderName(const Text& name);

// saveFolder + "/" + nickname; empty when there is no save folder or the nickname is not a
// safe folder name.
Text AuthorFolder(const Text& saveFolder, const Text& nickname);

// saveFolder + "/" + nickname + "/" + number + "、" + title + ".mp4"; empty when it would
// not lie in the author folder.
Text VideoFilePath(const Text& saveFolder, const Text& nickname, const Text& number,
                   const Text& title);
