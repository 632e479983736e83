#pragma once
// The names an author's folder and a work's files get on disk, and where they lie inside
// the save folder.
//
// A name that is already portable (no control character, none of / \ : * ? " < > |, no
// space or dot at either end, not "." or "..", not a name Windows reserves, at most 255
// bytes in UTF-8, the file system's encoding) is kept exactly, so archives made before are
// found again. Any other name is cleaned, never refused: control characters become a
// space, the nine reserved characters their full-width forms (a character GBK lacks shows
// as "?", so it becomes "？" too), runs of spaces collapse, spaces (and, for a folder, dots)
// at both ends go, a reserved name gets "_" in front, and the name is cut at a character
// boundary to fit 255 bytes. What is left empty gives way to the fallback. Cleaning a
// cleaned name changes nothing, and no name can lead out of the save folder.

#include "common/text_types.h"

// The folder name of an author: the nickname, or the author's sec_uid when nothing of the
// nickname is left; empty when neither leaves anything.
Text AuthorFolderName(const Text& nickname, const Text& secUid = "");

// The file name of a work: number + "、" + title + tail, tail the caller's own clean text
// (".mp4" for a video). The title, or the work id when the title leaves nothing, is cut so
// that the whole name fits 255 bytes; the number, "、" and the tail are always kept whole.
Text WorkFileName(const Text& number, const Text& title, const Text& tail,
                  const Text& workId = "");

// saveFolder + "/" + the author's folder name; the save folder itself when the folder name
// is empty. Empty without a save folder: no path then, which no file operation accepts.
Text AuthorFolder(const Text& saveFolder, const Text& nickname, const Text& secUid = "");

// The author's folder + "/" + the work's file name with the tail ".mp4"; empty without a
// save folder.
Text VideoFilePath(const Text& saveFolder, const Text& nickname, const Text& number,
                   const Text& title, const Text& secUid = "", const Text& workId = "");
