#pragma once
// One collection: the author of one pasted link, collected from the lookup to the verify
// pass. It holds all it knows (the link's work and author, the author's folder and archive,
// the rows it made with the plans of their works, its counts, why its listing stopped) and
// shares only what the whole process shares: the database, the save folder, the seen set
// and the list in the window.
//
// The drivers (driver.h, update_all.h) run its steps in order on one worker: LookupWork (or
// LookupAuthorOf), then CollectAuthorWorks (ListAuthorWorks, VerifyDownloads,
// WriteWorksTables), then Summary. The downloads of its rows run on workers of their own, at
// most kConcurrentDownloads transfers at once; the verify pass waits for them.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "app/collection/collection_report.h"
#include "app/collection/workflow.h"
#include "app/collection/work_standing.h"
#include "app/saving/video_choice.h"
#include "app/saving/work_plan.h"
#include "app/saving/works_table.h"
#include "app/store/author_archive.h"
#include "app/store/author_sections.h"
#include "app/store/collection_options.h"
#include "app/store/seen_set.h"
#include "app/works/work_source.h"

// An update asks at most this many of an author's records for the author: an author whose
// account is gone would otherwise cost a lookup of every work ever recorded, at each press.
inline constexpr size_t kMostAuthorLookups = 20;

class Collection : public std::enable_shared_from_this<Collection> {
 public:
  // source: the direct route; the collection asks it together with the workflow's page
  // route, as one source (routed_source.h). cookieSet: the press sends a cookie, so the notices advise to copy it afresh rather
  // than to set one. options: what the user chose (read at the start of the press), the
  // rung of each video's ladder that is saved among it (video_choice.h).
  Collection(WorkflowPtr workflow, std::shared_ptr<WorkSource> source, bool cookieSet,
             CollectionOptions options = {});

  // The work the link names and its author, asked of the source; the author's folder is
  // made inside the save folder when it is not there. Returns why the link gives no author
  // (it names no work, no such work, a private one, a refusal, no service), and then
  // nothing is listed or recorded; nullopt when the work and its author came. When the
  // source refuses the lookup, the work is looked up through its web page (the workflow's
  // page route), with a notice. A link of a list is looked up as LookupList does.
  std::optional<LinkFailure> LookupLink(const Text& link);

  // A list other than an author's posts (a 合集, an author's likes, the user's own likes or
  // favourites), asked of the source: what it is called, and so its section and folder
  // ("合集-<mix name>", "<nickname>的喜欢", "我的喜欢", "我的收藏", cleaned as folder names
  // are), or the section that holds it already (by its "来源"), whatever it is called now.
  // Its folder is made only when its first work is. Returns why the list gives
  // nothing (a 合集 id that is no number, a list gone, hidden, one that needs a login, a
  // refusal, no service), and then nothing is listed or written.
  std::optional<LinkFailure> LookupList(const WorksList& list);

  // The update of an author the database holds: learns the author from the section's
  // records, the highest key first, each looked up as LookupWork looks up a link's work. A
  // work gone since (deleted, or made private) passes to the next record, up to
  // kMostAuthorLookups of them; any other failure ends the lookup. The author keeps the
  // section's name whatever the nickname is now, so the records and the folder go on where
  // they are, and the listing starts from the author's newest work, on the author's web
  // page. Returns why no author came: a work gone (every record's asked) or what stopped
  // the lookup; nullopt when the author came.
  std::optional<LinkFailure> LookupAuthorOf(const AuthorSection& section);
  // The update of a list the database holds (its section's "来源"): looked up as LookupList
  // does, and kept in the section under its name whatever the list is called now.
  std::optional<LinkFailure> LookupListOf(const AuthorSection& section, const WorksList& list);

  // Lists from the point LookupLink or LookupAuthorOf set, or the list LookupList found.
  //
  // Appends the five columns, then lists page after page until a page brings nothing new
  // or the listing says it has no more: each new work gets a row, a record above every key
  // of the author's section and its download; a recorded work owed a file gets a row under
  // its record's key and is fetched from this page's addresses (the record stays as it
  // is), as does a recorded image post that misses a picture. A page the service refuses
  // goes on through the author's web page (the workflow's page route), with a notice: from
  // the newest works, past where the direct listing stopped, to a page of known works or
  // the end of the list. A page that is not answered is asked again a few times; when it
  // stays so, the listing stops there and keeps why, for the summary and the report.
  // Pinned works never make a page one of known works.
  //
  // With a date range, a work made outside it is passed over: no row, record or download,
  // and it stays unseen, so a later collection without the range takes it. The listing
  // stops at a page whose works, pinned ones aside, were all made before the range.
  //
  // A list is listed by the rule of its order (list_end.h): a 合集 to its end, likes and
  // favourites to a page of known works; a work it holds is taken whatever an author's
  // section holds of it, so a work of both is saved in both. Its first record writes its
  // "来源" too.
  //
  // A new work whose record cannot be written stops the listing there: its row says why
  // ("假", counted among the failed), it is not downloaded, and it stays unseen.
  void ListAuthorWorks();

  // The verify pass: waits for the rows' downloads, then visits each row against the files
  // of its plan, downloads again what is empty or missing, and marks it "真" (its work
  // complete) or "假" (not, after its own attempt, counted once among the failed, with a
  // tooltip that says why of each part). Once a download found the disk full, nothing is
  // tried again: the works stay owed for a later collection. What broken transfers kept in
  // the author's folder stays until its work is whole (see PartialSpent).
  void VerifyDownloads();

  // The steps after the lookup, in order: ListAuthorWorks, VerifyDownloads, then
  // WriteWorksTables.
  void CollectAuthorWorks();

  // The summary notice: the counts, why the listing stopped early, how many works failed
  // and how many the date range left out.
  Text Summary() const;

  // When the user keeps works tables: writes the author folder's tables whole, its earlier
  // rows kept, the works the listing met with their figures of now, and a row for every
  // other record of the author's section. A notice says when they could not be written.
  WriteResult WriteWorksTables() const;

  // The work the link named, with its author (sec_uid, nickname), as the lookup gave it;
  // empty for a list.
  // What the collection collects: the author's sec_uid, or the list's address; and what
  // its section and the notices call it.
  Text Key() const;
  const Text& Name() const { return section_; }
  bool OfList() const { return list_.kind != ListKind::AuthorPosts; }
  // The list was looked up and held no work at all: nothing was written for it.
  bool FoundListEmpty() const { return foundEmpty_; }
  // What became of the collection so far: its counts and rows.
  CollectionReport Report() const;

  // Lists work numbered number with plan as its files: a row showing number, title, id and
  // first address, saved to the plan's video. Returns its place among the collection's
  // rows. Its download is not started.
  std::size_t AddRow(const Text& number, const Work& work, WorkPlan plan);
  // Starts a download worker for the row at that place: the parts of its plan not on disk.
  void StartDownload(std::size_t index);

 private:
  // The lookup gave the author: keeps the work, and makes the author's folder.
  void KeepLookedUpWork(const Text& workId, Work work);
  // Makes the collection's folder when it is not there, with a notice when it cannot be.
  void MakeFolder();
  // The works taken already: the whole archive's for an author, the list's own for a list
  // (its section's records count through its archive).
  SeenSet& Seen();
  int AppendWorkRow(const Text& number, const Work& work);
  std::size_t KeepRow(int row, const Text& number, WorkPlan plan);
  WorkPlan PlanOf(const Text& number, const Work& work) const;
  // The rung of the work's video this collection saves, and its addresses.
  VideoChoice ChosenVideo(const Work& work) const;
  // The work the listing met, as it stands to the archive (work_standing.h); marks it seen
  // when it lies inside the date range.
  WorkStanding StandingOfMet(const Work& work, const AuthorArchive& archive);
  // False when the work's record could not be written: the listing stops.
  bool ListNewWork(const Work& work, WorksListing& listing);
  void RefuseUnrecordedWork(int row, const Text& number, const Work& work, WriteError error);
  void ListOwedWork(const Text& key, const Work& work);
  void FetchRowWork(int row, const Text& number, const Work& work);
  // Where the work was made against the date range; a work outside is counted as left out.
  DatePlace PlaceInDateRange(const Work& work);
  // The listing met the recorded (or just recorded) work numbered number: its table row.
  void MeetWork(const Text& number, const Work& work);
  // Downloads the parts of the row's plan not on disk and keeps their outcomes.
  void DownloadRowWork(std::size_t index);
  RowDownload DownloadAt(std::size_t index) const;
  void WaitForDownloads();
  // Removes from the author's folder what broken transfers kept that is of no more use.
  void RemoveSpentPartials() const;
  const WorkflowPtr workflow_;
  // The direct route and the page route as one source.
  const std::shared_ptr<WorkSource> source_;
  const bool cookieSet_;
  const CollectionOptions options_;
  // Set by the first download that finds the disk full (DownloadSettings::diskFull): the
  // rest ask for nothing, and the verify pass tries nothing again.
  std::atomic<bool> diskFull_{false};
  std::atomic<bool> diskFullSaid_{false};  // its notice is shown, once
  DownloadSettings download_;  // the workflow's, with diskFull_

  Text linkedWorkId_;  // the digits the link gave
  // What is listed: the author's posts (its id set by the lookup), or a list.
  WorksList list_;
  // The database section the records go to, whose name is the folder's: the author's
  // nickname (or the section an update visits), or the list's cleaned title.
  Text section_;
  SeenSet listSeen_;
  bool folderMade_ = false;
  bool foundEmpty_ = false;
  // The listing starts at the author's newest work, on the author's web page (an update),
  // rather than at the linked work.
  bool fromNewest_ = false;
  Work lookedUpWork_;
  Text folder_;
  // The highest record key of the author's section: read when the listing starts, raised
  // by each record it writes. A new work's number goes above it.
  std::int64_t highestKey_ = 0;
  std::atomic<int> listed_{0};
  std::atomic<int> newWorks_{0};  // of the listed: the works recorded by this collection
  std::atomic<int> failed_{0};

  mutable std::mutex mutex_;
  std::vector<CollectedRow> rows_;
  Text listingStopReason_;
  std::set<Text> leftOutByDate_;        // ids of the works the date range passed over
  std::vector<WorksTableRow> metRows_;  // the table rows of the works the listing met
  int downloadsRunning_ = 0;
  std::condition_variable downloadEnded_;
};
