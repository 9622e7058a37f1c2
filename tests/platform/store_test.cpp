/*
 * Drives a key-value store kept as one JSON file against a real file system. A typical test puts
 * prefs.json in a chosen state inside a temporary folder, opens a store on it, sets a value,
 * flushes, and then judges the result from the file itself and from the captured log. Three
 * outcomes are told apart: the file is read, it is moved to an ".unreadable" name and a new store
 * starts, or it stays in place and Flush returns false. Stores often sit in an inner scope,
 * because closing one gives up its hold on the folder and lets the checks see the final state.
 * Console output is switched off around steps that are expected to log errors.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/store.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

// Reads in binary so that bytes compare exactly. A file that is missing or cannot be opened gives
// an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is closed at the end of the statement, so the text can be read by whatever
// opens the file next. Existing content is replaced, the folder must already exist, and a failed
// write is silent.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Level and text must match in the same entry, so a warning with the right words does not count.
bool HasErrorWith(const LogCapture& log, const std::string& text) {
  for (const LogEntry& e : log.entries())
    if (e.level == LogLevel::Error && e.message.find(text) != std::string::npos) return true;
  return false;
}

// A store opened, changed and flushed, as one run of the game does.
struct GameRun {
  // The store is opened here and closed with the struct. The end of a scope, or a reset of the
  // pointer to a run, is therefore what lets a later run write to the same folder.
  explicit GameRun(const std::string& path) : store(path) {}
  // Hands back the result of Flush, which is how callers tell a store that was written from one
  // that refused.
  bool SaveSomething() {
    store.Set("save", "new");
    return store.Flush();
  }
  KeyValueStore store;
};

class StoreTest : public EngineTest {};

TEST_F(StoreTest, ValuesSurviveARestartOnlyWhenFlushed) {
  Prefs::SetString("save", "abc");
  // A quote and a newline both need escaping in JSON, so this value tests the way out and the way
  // back.
  Prefs::SetString("other", "x\"y\n");
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetString("unflushed", "1");
  Restart();
  EXPECT_EQ(Prefs::GetString("save"), "abc");
  EXPECT_EQ(Prefs::GetString("other"), "x\"y\n");
  EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
  Prefs::DeleteKey("save");
  EXPECT_FALSE(Prefs::HasKey("save"));
}

TEST(KeyValueStoreTest, UnreadableFileIsSetAsideNotLost) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  std::ofstream(path) << "{ not json";
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // Opening alone must move the file: no Set or Flush follows, yet the copy and the log entry are
  // expected below.
  KeyValueStore store(path);
  Debug::SetConsoleEnabled(true);
  EXPECT_FALSE(store.Has("save"));
  EXPECT_TRUE(std::filesystem::exists(path + ".unreadable"));
  EXPECT_TRUE(log.Contains("unreadable"));
}

// A store file that is there but cannot be read is kept exactly as it is, the
// store writes nothing, and it says so at error level.
struct KeptCase {
  // Becomes part of the test's name, so it may hold only characters GoogleTest accepts there, such
  // as letters and digits.
  const char* name;
  // Puts the obstacle at the store's path before the store is opened.
  std::function<void(const std::string& path)> make;
  const char* logged;
  bool needsNonRoot;
};

class UnreadableStoreIsKept : public ::testing::TestWithParam<KeptCase> {};

// Takes the identity of whatever is at the path before and after a run that tries to save. Inode,
// file type and, for a regular file, content must all be unchanged.
TEST_P(UnreadableStoreIsKept, NothingIsWrittenOverIt) {
  if (GetParam().needsNonRoot && ::geteuid() == 0)
    GTEST_SKIP() << "root reads every file; run as a user to see this case";
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  GetParam().make(path);
  struct stat before {};
  // lstat looks at a symbolic link itself; stat would follow it and miss the link being replaced
  // by a file.
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  // Only regular files are opened, since reading a FIFO without a writer would block the test.
  // is_regular_file follows links, so in the link case these are the target's bytes.
  const std::string content = fs::is_regular_file(path) ? ReadFile(path) : "";

  LogCapture log;
  Debug::SetConsoleEnabled(false);
  {
    GameRun run(path);
    EXPECT_FALSE(run.SaveSomething());
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(HasErrorWith(log, GetParam().logged)) << (log.messages().empty() ? "" : log.messages()[0]);
  EXPECT_FALSE(log.Contains("kept as " + path + ".unreadable"));
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  // A new file renamed over the old one would have another inode even if its bytes were equal.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  if (fs::is_regular_file(path)) {
    EXPECT_EQ(ReadFile(path), content);
  }
  EXPECT_FALSE(fs::exists(path + ".unreadable"));
  ::chmod(path.c_str(), 0600);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableStoreIsKept,
    ::testing::Values(KeptCase{"AFolder", [](const std::string& p) { fs::create_directory(p); }, "is a folder", false},
                      KeptCase{"AFifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                               "is a FIFO", false},
                      KeptCase{"LargerThanAnySave",
                               [](const std::string& p) {
                                 WriteFile(p, "{}");
                                 // One byte past the limit is the smallest size to be refused.
                                 // Resizing extends the two bytes already there with zeros, so no
                                 // large buffer is needed.
                                 fs::resize_file(p, kMaxStoreFileBytes + 1);
                               },
                               "more than the limit", false},
                      KeptCase{"ASymbolicLink",
                               [](const std::string& p) {
                                 // The target is a valid store, so the link is the only reason
                                 // left to refuse the save.
                                 WriteFile(p + ".real", R"({"save": "kept"})");
                                 fs::create_symlink(p + ".real", p);
                               },
                               "symbolic link", false},
                      KeptCase{"PermissionDenied",
                               [](const std::string& p) {
                                 WriteFile(p, R"({"save": "kept"})");
                                 ::chmod(p.c_str(), 0);
                               },
                               "Permission denied", true}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

TEST(KeyValueStoreTest, ASymbolicLinkStoreIsReadButNeitherItNorItsTargetIsReplaced) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  WriteFile(dir.path() + "/elsewhere.json", R"({"save": "kept"})");
  fs::create_symlink(dir.path() + "/elsewhere.json", path);
  Debug::SetConsoleEnabled(false);
  {
    KeyValueStore store(path);
    // Unlike a folder or a FIFO, a link still gives its values to the game; only the flush below
    // is refused.
    EXPECT_EQ(store.Get("save"), "kept");
    store.Set("save", "new");
    EXPECT_FALSE(store.Flush());
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadFile(dir.path() + "/elsewhere.json"), R"({"save": "kept"})");
}

// Every unreadable start keeps its file under a name no earlier copy has, and
// a name that is taken (by a file or a folder) is never written over.
TEST(KeyValueStoreTest, SetAsideCopiesAreNumberedAndNeverOverwritten) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  // Takes the second name in advance. The three starts must therefore land on ".unreadable",
  // ".unreadable.3" and ".unreadable.4", and the file inside shows that the folder was left alone.
  fs::create_directory(path + ".unreadable.2");
  WriteFile(path + ".unreadable.2/inside", "x");
  Debug::SetConsoleEnabled(false);
  // Each text fails in its own way: broken JSON, an empty file, and valid JSON whose top level is
  // an array and not an object.
  const std::vector<std::string> starts = {"{ first", "", "[\"third\"]"};
  for (const std::string& text : starts) {
    // Replaces the good store saved by the previous round, so that every round starts from an
    // unreadable file.
    WriteFile(path, text);
    GameRun run(path);
    EXPECT_TRUE(run.SaveSomething()) << text;
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(ReadFile(path + ".unreadable"), "{ first");
  EXPECT_EQ(ReadFile(path + ".unreadable.2/inside"), "x");
  EXPECT_EQ(ReadFile(path + ".unreadable.3"), "");
  EXPECT_EQ(ReadFile(path + ".unreadable.4"), "[\"third\"]");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["save"], "new");
}

// Mode 0500 lets the folder be read but no entry in it be created or renamed. The broken file
// cannot be moved away, so the store has to give up saving. Write permission returns before the
// checks, as nothing could be deleted from the folder without it.
TEST(KeyValueStoreTest, AStoreThatCannotBeSetAsideIsKeptAndNothingIsClaimed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root moves files in any folder; run as a user to see this case";
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  WriteFile(path, "{ broken");
  ::chmod(dir.path().c_str(), 0500);
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  {
    GameRun run(path);
    EXPECT_FALSE(run.SaveSomething());
  }
  Debug::SetConsoleEnabled(true);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(ReadFile(path), "{ broken");
  EXPECT_FALSE(log.Contains("kept as"));
  EXPECT_TRUE(HasErrorWith(log, "nothing will be saved"));
}

// A store whose shape would cost or lose something when written back is
// unreadable: it is set aside whole and a new store starts.
struct ShapeCase {
  const char* name;
  // Written to disk as it stands and, when a problem is expected, compared byte for byte with the
  // copy set aside.
  std::string text;
  const char* problem;  // null: the store is read as it is
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Nested(3) gives "[[[]]]". The depth must be at least 1 to give a JSON value.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

class StoreShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StoreShape, IsReadOrSetAsideWhole) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  WriteFile(path, GetParam().text);
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  {
    GameRun run(path);
    // Saving must succeed in both outcomes, since a store that was set aside leaves the path free
    // for a new one.
    EXPECT_TRUE(run.SaveSomething());
  }
  Debug::SetConsoleEnabled(true);
  if (!GetParam().problem) {
    EXPECT_FALSE(fs::exists(path + ".unreadable"));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["save"], "new");
    return;
  }
  EXPECT_EQ(ReadFile(path + ".unreadable"), GetParam().text);
  EXPECT_TRUE(HasErrorWith(log, std::string("is unreadable (") + GetParam().problem));
  // Compares the whole object: nothing from the refused file, not even its readable keys, may turn
  // up in the new store.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path)), nlohmann::json({{"save", "new"}}));
}

// The enclosing object counts as a level. With a limit of 64, 63 arrays inside it just fit and 64
// make 65, which is refused. The hundred thousand levels could exhaust the stack of a reader that
// recurses before it checks. Duplicate keys are judged per object, so the same key in two sibling
// objects is accepted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreShape,
    ::testing::Values(
        ShapeCase{"NestedToTheLimit", R"({"x": )" + Nested(kMaxStoreNesting - 1) + "}", nullptr},
        ShapeCase{"NestedPastTheLimit", R"({"x": )" + Nested(kMaxStoreNesting) + "}", "its values nest more than 64"},
        ShapeCase{"NestedAHundredThousandDeep", R"({"save": "old", "x": )" + Nested(100000) + "}",
                  "its values nest more than 64"},
        ShapeCase{"AKeyTwice", R"({"save": "first", "save": "second"})", "it holds the key \"save\" twice"},
        ShapeCase{"AKeyTwiceInsideAValue", R"({"x": [{"a": 1, "a": 2}], "save": "old"})",
                  "it holds the key \"a\" twice"},
        ShapeCase{"TheSameKeyInTwoObjects", R"({"x": {"a": 1}, "y": {"a": 2}})", nullptr}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The reader refuses a store past kMaxStoreFileBytes, so the writer never
// makes one: it writes compactly, and a flush that would still pass the limit
// is refused with the old file kept.
TEST(KeyValueStoreTest, WritingBackNeverMakesAStoreLargerThanItWas) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  // Deep nesting and a thousand short keys are where indented output would grow most, with a line
  // and leading spaces for each bracket.
  nlohmann::json file = {{"save", "old"}, {"deep", nlohmann::json::parse(Nested(kMaxStoreNesting - 1))}};
  for (int i = 0; i < 1000; ++i) file["k" + std::to_string(i)] = "v";
  // dump() without arguments is already compact, so the size measured next leaves no slack for
  // added whitespace.
  WriteFile(path, file.dump());
  const size_t before = fs::file_size(path);
  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_LE(fs::file_size(path), before);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path)), file);
}

TEST(KeyValueStoreTest, AFlushPastTheLimitIsRefusedAndTheOldStoreKept) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  WriteFile(path, R"({"save":"old"})");
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  {
    KeyValueStore store(path);
    // The value alone fills the limit, so the key, quotes and braces around it push the file past.
    store.Set("save", std::string(kMaxStoreFileBytes, 'x'));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.failedFlushes(), 1);
    // A refusal is not final: once the large value is replaced in memory, the same store can flush
    // again.
    store.Set("save", "small again");
    EXPECT_TRUE(store.Flush());
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(HasErrorWith(log, "more than the limit of 16777216; the store on disk is kept as it was"));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["save"], "small again");
  // The refused flush and the good one must both leave no temporary file behind.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
}

// Values that are not strings belong to someone else: the strings are read
// and the others written back as they were.
TEST(KeyValueStoreTest, ValuesThatAreNotStringsAreKeptBesideTheStrings) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  const auto others = nlohmann::json::parse(R"({"x": 1, "flags": {"a": [true, null]}, "raw": {"base64": "aGk="}})");
  nlohmann::json file = others;
  file["save"] = "good";
  WriteFile(path, file.dump());
  Debug::SetConsoleEnabled(false);
  {
    KeyValueStore store(path);
    EXPECT_EQ(store.Get("save"), "good");
    // A value that is not a string is hidden from Has although it is in the file and will be
    // written back.
    EXPECT_FALSE(store.Has("raw"));
    store.Set("level", "3");
    ASSERT_TRUE(store.Flush());
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_FALSE(fs::exists(path + ".unreadable"));
  const auto written = nlohmann::json::parse(ReadFile(path));
  // Goes key by key because the written file also holds "save" and "level", so it cannot equal the
  // original object as a whole.
  for (const auto& [key, value] : others.items()) EXPECT_EQ(written[key], value) << key;
  EXPECT_EQ(written["save"], "good");
  EXPECT_EQ(written["level"], "3");
}

TEST(KeyValueStoreTest, EveryByteOfAValueComesBack) {
  // The first three values are not valid UTF-8, which JSON text requires, so they cannot be stored
  // as plain strings. The NUL case passes its length, as the literal would otherwise end after
  // "a". The last value looks like JSON but must come back as text.
  const std::vector<std::pair<const char*, std::string>> values = {
      {"byte 0x80", "a\x80z"},
      {"byte 0xFF", "\xFF"},
      {"a lone surrogate half", "\xED\xA0\x80"},
      {"an embedded NUL", std::string("a\0b", 3)},
      {"UTF-8 text", "H\xC4\xB0T !"},
      {"JSON text", R"({"base64": "gA=="})"},
  };
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  {
    KeyValueStore store(path);
    for (const auto& [name, value] : values) store.Set(name, value);
    ASSERT_TRUE(store.Flush());
  }
  // Opened after the first store is closed, so the values can only come from the disk.
  KeyValueStore again(path);
  for (const auto& [name, value] : values) EXPECT_EQ(again.Get(name), value) << name;
  // What an earlier build wrote (plain strings) still reads the same.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["UTF-8 text"], "H\xC4\xB0T !");
}

// One game per data folder writes; a second one reads but writes nothing, and
// says why.
TEST(KeyValueStoreTest, ASecondWriterOnTheFolderWritesNothing) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // Held by pointer so that this run can be ended halfway through the test, while the later ones
  // are still to come.
  auto first = std::make_unique<GameRun>(path);
  ASSERT_TRUE(first->SaveSomething());
  {
    KeyValueStore second(path);
    EXPECT_EQ(second.Get("save"), "new");
    second.Set("save", "second");
    EXPECT_FALSE(second.Flush());
  }
  EXPECT_TRUE(HasErrorWith(log, "another game is running"));
  first.reset();
  // With the first run gone the folder is free again, so this one may write.
  GameRun third(path);
  EXPECT_TRUE(third.SaveSomething());
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["save"], "new");
}

// The lock is the folder's own: deleting the lock file under a running game
// does not let a second one write.
TEST(KeyValueStoreTest, DeletingTheLockFileLetsNoSecondWriterIn) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  GameRun first(path);
  // Also proves that the lock file was there, since remove returns false when there is nothing to
  // delete.
  ASSERT_TRUE(fs::remove(path + ".lock"));
  {
    KeyValueStore second(path);
    // The refusal is known as soon as the store is open, before any flush is tried.
    EXPECT_FALSE(second.writable());
  }
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(HasErrorWith(log, "another game is running"));
  EXPECT_TRUE(first.SaveSomething());
}

// A link planted where a temporary file could go is never followed.
TEST(KeyValueStoreTest, FlushNeverWritesThroughALinkInTheFolder) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  const std::string victim = dir.path() + "/victim";
  WriteFile(victim, "precious");
  // Opening this name for writing in the ordinary way would follow the link and truncate the
  // victim. The save must still succeed, so the link is no reason to refuse either.
  fs::create_symlink(victim, path + ".tmp");
  {
    GameRun run(path);
    EXPECT_TRUE(run.SaveSomething());
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["save"], "new");
}

// A child keeps flushing a growing store; it is killed at arbitrary moments.
// Whatever moment the kill lands on, the file holds a whole store.
TEST(KeyValueStoreTest, KillDuringFlushNeverLeavesATornFile) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  // The path is shared by all rounds, so each child after the first opens the file its killed
  // predecessor left.
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child's loop has no exit: only the kill ends it, so it cannot run on into the parent's
    // checks.
    if (child == 0) {
      close(ready[0]);
      Debug::SetConsoleEnabled(false);
      KeyValueStore store(path);
      for (int i = 0;; ++i) {
        // Ties the length of "save" to "counter": for i = 7 they are 1007 letters 'h' and "7". No
        // flush comes between the two Sets, so a file where they disagree mixes two states.
        store.Set("save", std::string(1000 + (i % 5000), static_cast<char>('a' + i % 26)));
        store.Set("counter", std::to_string(i));
        store.Flush();
        // Sent after a flush, so the parent knows that a store exists. In round 9 this is at i =
        // 2, after three flushes; varying it by round spreads the kills.
        if (i == round % 7) (void)!write(ready[1], "k", 1);  // tell the parent we are mid-loop
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking for good.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that nothing changes the file while it is read, and
    // leaves no zombie process.
    waitpid(child, &status, 0);

    std::ifstream in(path);
    ASSERT_TRUE(in) << "round " << round;
    std::stringstream text;
    text << in.rdbuf();
    // The false argument makes a parse failure return a discarded value instead of throwing, and
    // is_object then reports it as a torn file.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": torn file";
    ASSERT_TRUE(j.contains("save") && j.contains("counter")) << "round " << round;
    const int counter = std::stoi(j["counter"].get<std::string>());
    EXPECT_EQ(j["save"].get<std::string>().size(), static_cast<size_t>(1000 + counter % 5000));
  }
}

}  // namespace

namespace {
// A path with control characters in it is named in the log as sharkgame's
// own lines name it: escaped, so that it cannot drive the terminal or forge a
// line.
TEST(KeyValueStoreTest, ControlCharactersOfAPathAreEscapedInTheLog) {
  TempDir dir;
  // Holds an escape sequence, a newline and the two UTF-8 bytes of a control character above the
  // ASCII range, so escaping only ASCII controls would not be enough.
  const std::string folder = dir.path() + "/a\x1b[2Jb\nforged\xc2\x9b";
  fs::create_directory(folder);
  // A folder in place of the store file makes opening fail, which forces an error that names the
  // path.
  fs::create_directory(folder + "/prefs.json");
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  { KeyValueStore store(folder + "/prefs.json"); }
  Debug::SetConsoleEnabled(true);
  // Without an entry the loop below would pass having checked nothing.
  ASSERT_FALSE(log.entries().empty());
  // The doubled backslashes stand for single ones in the log: the newline must appear as the four
  // characters \x0a.
  EXPECT_TRUE(HasErrorWith(log, dir.path() + "/a\\x1b[2Jb\\x0aforged\\xc2\\x9b/prefs.json cannot be read"));
  for (const LogEntry& e : log.entries()) EXPECT_EQ(e.message.find_first_of("\x1b\n"), std::string::npos) << e.message;
}
}  // namespace
