#include "app/workflow/video_file_path.h"

#include "app/workflow/workflow_texts.h"

bool IsSafeFolderName(const Text& name) {
  // A GBK trail byte is never 0x2F, so a byte search for "/" finds only real separators.
  return name != "." && name != ".." && name.find('/') == Text::npos;
}

Text AuthorFolder(const Text& saveFolder, const Text& nickname) {
  // Without a save folder there is no author folder: never one at the root of the disk.
  if (saveFolder.empty() || !IsSafeFolderName(nickname)) return Text();
  return saveFolder + "/" + nickname;
}

Text VideoFilePath(const Text& saveFolder, const Text& nickname, const Text& number,
                   const Text& title) {
  Text folder = AuthorFolder(saveFolder, nickname);
  Text name = number + NumberTitleSeparator() + title + ".mp4";
  if (folder.empty() || name.find('/') != Text::npos) return Text();
  return folder + "/" + name;
}
