/*
 * Scans the rows for the list row; when none matches, it gives an empty RowDownload.
 */
#include "app/collection/collection_report.h"

RowDownload CollectionReport::DownloadOf(int row) const {
  for (const CollectedRow& made : rows) {
    if (made.row == row) return made.download;
  }
  return RowDownload();
}
