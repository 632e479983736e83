#pragma once
// What the user is told when a write fails: which file or folder, and why, in plain words.
// GBK, as the tool holds every text; paths are GBK texts as the tool holds them.

#include "app/platform/file_system.h"
#include "common/text_types.h"

// Why, in a few words: "磁盘空间不足", "没有写入权限", "已被占用", "其他原因".
Text WriteErrorText(WriteError error);

// The record of the work numbered number could not be written to the database at
// databasePath: that work is not downloaded and the listing stops there (after the summary).
Text RecordNotWrittenNotice(const Text& databasePath, const Text& number, WriteError error);
// The same, on the work's row.
Text RecordNotWrittenTooltip(const Text& databasePath, WriteError error);

// "磁盘空间不足": the disk of folder is full, the downloads stopped, and the works left
// owed are fetched by the next collection once there is room. Once per collection.
Text DiskFullNotice(const Text& folder);

// The works tables of the author's folder could not be written.
Text WorksTablesNotWrittenNotice(const Text& folder, WriteError error);
// The save folder was chosen but could not be kept in the database.
Text SaveFolderNotKeptNotice(const Text& databasePath, WriteError error);
// The author's folder could not be made: the author's files cannot be saved.
Text AuthorFolderNotMadeNotice(const Text& folder, WriteError error);
// "设置" could not be saved: every key stays as it was.
Text SettingsNotSavedText(const Text& databasePath, WriteError error);
