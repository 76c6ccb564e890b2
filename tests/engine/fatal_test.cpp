/*
 * Runs the fatal-error path in child processes, since FatalError ends its process, and judges it
 * by exit code and standard error. The fixture installs hooks that each print a bracketed mark, so
 * the expected pattern spells out the order of the steps. The hooks are process-wide state, set
 * before each test and cleared after it. The last two tests need no child process and call the
 * shutdown or the hook setter directly.
 */
#include "engine/fatal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/heap.h"

namespace {

// Each step of the shutdown leaves its mark on standard error, where the
// message box also goes without a display.
void Mark(const char* what) {
  std::fputs(what, stderr);
  std::fflush(stderr);
}
void CloseWindowMark() { Mark("[close]"); }
void DestroyWindowMark() { Mark("[destroy]"); }
void SessionsMark() { Mark("[sessions]"); }
void CleanupMark() { Mark("[cleanup]"); }

class FatalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetMainWindowHooks(CloseWindowMark, DestroyWindowMark);
    SetSessionShutdownHook(SessionsMark);
  }
  // The death tests run their cleanups in the child only, so a heap made in the parent is still
  // there and is freed here.
  void TearDown() override {
    SetMainWindowHooks(nullptr, nullptr);
    SetSessionShutdownHook(nullptr);
    SetButtonClickHook(nullptr);
    FreeHeap();
  }
};

TEST_F(FatalTest, RunsEveryStepInOrderAndExitsWithOne) {
  EXPECT_EXIT(FatalError(u"@3@Fatal Error: Unable to allocate memory", CleanupMark),
              ::testing::ExitedWithCode(1),
              "^\\[close\\]\\[cleanup\\]\\[sessions\\]\\[destroy\\]ERROR: @3@Fatal Error: Unable to allocate memory\n$");
}

TEST_F(FatalTest, NullCleanupStillShutsDownAndShowsTheMessage) {
  EXPECT_EXIT(FatalError(u"ERROR : Can't get window rect", nullptr), ::testing::ExitedWithCode(1),
              "^\\[close\\]\\[sessions\\]\\[destroy\\]ERROR: ERROR : Can't get window rect\n$");
}

TEST_F(FatalTest, WithoutHooksOrText) {
  SetMainWindowHooks(nullptr, nullptr);
  SetSessionShutdownHook(nullptr);
  EXPECT_EXIT(FatalError(nullptr, nullptr), ::testing::ExitedWithCode(1), "^ERROR: \n$");
}

TEST_F(FatalTest, MessageSurvivesACleanupThatReleasesItsMemory) {
  ASSERT_TRUE(InitHeap(10000));
  const std::u16string text = u"Error: Fatal can't load Größe.txt";
  char16_t* onHeap = static_cast<char16_t*>(HeapAllocateZeroed(text.size() + 1, sizeof(char16_t)));
  ASSERT_NE(onHeap, nullptr);
  // The terminator is not copied; it comes from the extra zeroed unit allocated above.
  std::memcpy(onHeap, text.c_str(), text.size() * sizeof(char16_t));
  // The message must be copied before the cleanup frees the heap under it. The two non-ASCII
  // letters also check the conversion to UTF-8.
  EXPECT_EXIT(FatalError(onHeap, [] { FreeHeap(); }), ::testing::ExitedWithCode(1),
              "ERROR: Error: Fatal can't load Größe.txt\n$");
}

TEST_F(FatalTest, LongMessageIsCutNotDropped) {
  std::u16string text(5000, u'x');
  EXPECT_EXIT(FatalError(text.c_str(), nullptr), ::testing::ExitedWithCode(1), "ERROR: x{1023}\n$");
}

TEST_F(FatalTest, FatalErrorDuringCleanupEndsAtOnce) {
  // The inner call comes after the close step. It shows its own text, skips its own cleanup and
  // the remaining hooks, and "first" is not printed.
  EXPECT_EXIT(FatalError(u"first", [] { FatalError(u"second", CleanupMark); }), ::testing::ExitedWithCode(1),
              "^\\[close\\]ERROR: second\n$");
}

TEST_F(FatalTest, ShutdownClosesSessionsBeforeTheWindow) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local.
  static std::string order;
  order.clear();
  SetMainWindowHooks(nullptr, [] { order += "window;"; });
  SetSessionShutdownHook([] { order += "sessions;"; });
  ShutdownEngine();
  EXPECT_EQ(order, "sessions;window;");

  order.clear();
  SetSessionShutdownHook(nullptr);  // no network sessions
  ShutdownEngine();
  EXPECT_EQ(order, "window;");
}

TEST_F(FatalTest, ButtonClickHookIsStored) {
  EXPECT_EQ(gButtonClickHook, nullptr);
  SetButtonClickHook(CleanupMark);
  EXPECT_EQ(gButtonClickHook, &CleanupMark);
}

}  // namespace
