/*
 * Checks that SeenSet::Add both inserts a key and reports whether it was new, comparing exact
 * bytes, and that adds from several threads take each key once.
 */
#include "app/store/seen_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(SeenSetTest, AddIsTheMembershipTestOnExactBytes) {
  SeenSet seen;
  EXPECT_TRUE(seen.Add("7301"));
  EXPECT_FALSE(seen.Add("7301"));
  EXPECT_TRUE(seen.Add("abc"));
  EXPECT_TRUE(seen.Add("ABC"));
  EXPECT_TRUE(seen.Add(" abc"));
  EXPECT_TRUE(seen.Add(""));
  EXPECT_FALSE(seen.Add(""));
  // The NUL is part of the key, so "a" below is still new.
  EXPECT_TRUE(seen.Add(std::string_view("a\0b", 3)));
  EXPECT_TRUE(seen.Add("a"));
  EXPECT_EQ(seen.Size(), 7u);
}

TEST(SeenSetTest, ConcurrentAddsTakeEachKeyOnce) {
  SeenSet seen;
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        if (seen.Add(std::to_string(i))) ++added;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads each add "0" to "4999": one add per key returns true, giving 5000, not 20000.
  EXPECT_EQ(added.load(), 5000);
  EXPECT_EQ(seen.Size(), 5000u);
}

}  // namespace
