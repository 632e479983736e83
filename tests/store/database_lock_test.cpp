#include "app/store/database_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/sandbox.h"

namespace {

class DatabaseLockTest : public Sandbox {
 protected:
  Text Database() const { return Dir() + "/" + G("数据库文件.ini"); }
};

// The lock is flock's: one open file at a time holds it, in this process as in another, and
// the system lets it go when its holder ends, however it ends.
TEST_F(DatabaseLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
  {
    FileLock first = TakeDatabaseLock(Database());
    ASSERT_TRUE(first.Held());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ + "/数据库文件.ini.lock"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/数据库文件.ini")) << "the database is not made";
    const FileLock second = TakeDatabaseLock(Database());
    EXPECT_EQ(second.outcome(), FileLock::Outcome::HeldElsewhere);
    // Both name the same file, so a later window finds the earlier one.
    EXPECT_EQ(second.Identity(), first.Identity());
    EXPECT_FALSE(first.Identity().empty());
    // Another name of the same folder finds the same lock.
    ::symlink(dir_.c_str(), (dir_ + "-link").c_str());
    EXPECT_EQ(TakeDatabaseLock(Text(dir_ + "-link/") + G("数据库文件.ini")).outcome(),
              FileLock::Outcome::HeldElsewhere);
    ::unlink((dir_ + "-link").c_str());
  }
  EXPECT_TRUE(TakeDatabaseLock(Database()).Held()) << "released when its holder went";

  // A process that holds the lock and is killed leaves it free at once. The child only
  // makes system calls: the test process may run threads.
  const std::string lockFile = LocalToUtf8(DatabaseLockPath(Database()));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(lockFile.c_str(), O_RDWR);
    const char said = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &said, 1);
    ::pause();
    ::_exit(0);
  }
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ASSERT_EQ(said, 'y');
  EXPECT_EQ(TakeDatabaseLock(Database()).outcome(), FileLock::Outcome::HeldElsewhere);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(TakeDatabaseLock(Database()).Held());
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(DatabaseLockTest, ALockThatCannotBeMadeSaysWhy) {
  const FileLock inMissingFolder = TakeDatabaseLock(Dir() + "/nowhere/" + G("数据库文件.ini"));
  EXPECT_EQ(inMissingFolder.outcome(), FileLock::Outcome::CannotOpen);
  EXPECT_EQ(inMissingFolder.error(), ENOENT);
  EXPECT_TRUE(inMissingFolder.Identity().empty());
  // Something else holds the lock file's name.
  std::filesystem::create_directory(dir_ + "/数据库文件.ini.lock");
  EXPECT_EQ(TakeDatabaseLock(Database()).outcome(), FileLock::Outcome::CannotOpen);
}

TEST_F(DatabaseLockTest, APathIsLookedAtBeforeARunUsesIt) {
  PutFile(dir_ + "/db.ini", "[全局存放]\r\n");
  std::filesystem::create_directory(dir_ + "/folder");
  ::mkfifo((dir_ + "/pipe").c_str(), 0600);
  struct Case {
    std::string path;
    DatabasePathProblem problem;
  };
  const Case cases[] = {
      {dir_ + "/db.ini", DatabasePathProblem::None},
      {dir_ + "/not-yet.ini", DatabasePathProblem::None},  // made by the first write
      {dir_ + "/folder", DatabasePathProblem::Folder},
      {dir_ + "/pipe", DatabasePathProblem::NotAFile},     // reading it would wait forever
      {"/dev/null", DatabasePathProblem::NotAFile},
      {dir_ + "/missing/db.ini", DatabasePathProblem::NoFolder},
      {dir_ + "/db.ini/db.ini", DatabasePathProblem::NoFolder},  // a file where a folder should be
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckDatabasePath(Utf8ToLocal(c.path)), c.problem) << c.path;
  }
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    ::chmod((dir_ + "/db.ini").c_str(), 0);
    int error = 0;
    EXPECT_EQ(CheckDatabasePath(Utf8ToLocal(dir_ + "/db.ini"), &error), DatabasePathProblem::Unreadable);
    EXPECT_EQ(error, EACCES);
  }
}

}  // namespace
