/*
 * Drives the save and progression commands, and short play runs, through app::Main in this
 * process, and checks status, output and what is left on disk. Tests hand over a save as XML or a
 * stored string on stdin, as a file, or as prefs.json in a temporary data folder. The expected
 * text comes from the same Helper calls that make the input, so both sides must use the same key.
 * Key and console settings outlive a run, so the fixture resets them after each test. Folder
 * snapshots taken before and after a command show whether it wrote anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "engine_fixture.h"
#include "persistence/helper.h"
#include "persistence/save_state.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/store.h"

using game::Helper;
using game::SaveState;

namespace {

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the program in-process with `input` on stdin.
Result Sharkgame(const std::vector<std::string>& args, const std::string& input = "") {
  // Setting a stream's buffer also clears its error flags, so an end of input reached by an
  // earlier run does not carry over into this one.
  std::istringstream in(input);
  std::streambuf* old = std::cin.rdbuf(in.rdbuf());
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  // The old buffer goes back before `in` is destroyed, or std::cin would be left pointing at a
  // dead one.
  std::cin.rdbuf(old);
  return {status, out.str(), err.str()};
}

std::string NewSaveXml() {
  SaveState s;
  s.LoadPreCreatedSaveState();
  return Helper::Serialize(s);
}

// A game some levels in: level 1 done, level 2 next.
SaveState MidGame() {
  // Level 2 is current and only level 1 is completed, so a progression that continues from here
  // opens 2 and then 3.
  SaveState s;
  s.LoadPreCreatedSaveState();
  s.isFirstPlay = false;
  s.lastLevelID = 2;
  s.previousLevelID = 1;
  s.levelCounter = 2;
  s.levelOrder = {{1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}};
  s.completedLevels = {1};
  s.currentCurrencyAmount = 250;
  return s;
}

// The store is closed when this returns, which matters because a run refuses a folder whose store
// is still open elsewhere. A failed flush ends only this helper: the test is marked failed but
// goes on.
void StoreSave(const std::string& dir, const SaveState& state) {
  engine::KeyValueStore store(dir + "/prefs.json");
  store.Set("save", Helper::Encrypt(Helper::Serialize(state)));
  ASSERT_TRUE(store.Flush());
}

// Every name in `dir` with its bytes (folders as "<folder>"), to see that
// nothing was written, moved or made.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Sorted by name, so two snapshots compare equal whatever order the directory is listed in. Only
  // the top level is read; the contents of subfolders are not compared.
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string content = "<folder>";
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      content = text.str();
    }
    out[entry.path().filename().string()] = content;
  }
  return out;
}

class SaveToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
    // The key is static state in Helper, so one left set here would encrypt the next test's saves.
    Helper::SetHash(std::nullopt);
    ::unsetenv("SHARKGAME_SAVE_KEY_TEXT");
  }
  std::string Dir() const { return _dir.path(); }
  testing_support::TempDir _dir;
};

TEST_F(SaveToolsTest, EncodeAndDecodeConvertBetweenXmlAndTheStoredString) {
  const Result encoded = Sharkgame({"save", "encode"}, NewSaveXml());
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  // Encode ends its line with a newline and decode accepts it back, while decode itself adds
  // nothing to the XML.
  EXPECT_EQ(encoded.out, Helper::Encrypt(NewSaveXml()) + "\n");

  const Result decoded = Sharkgame({"save", "decode"}, encoded.out);
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, NewSaveXml());

  // Decode gives the text as it was stored; encode writes the canonical layout.
  const std::string loose = "<SaveState><levelCounter>3</levelCounter><junk/></SaveState>";
  // The unknown <junk/> element survives, so decode cannot be going through a SaveState.
  EXPECT_EQ(Sharkgame({"save", "decode"}, Helper::Encrypt(loose)).out, loose);
  SaveState three;
  three.levelCounter = 3;
  // Encode does go through a SaveState: <junk/> is dropped and the fields left out of the input
  // appear with their defaults.
  EXPECT_EQ(Sharkgame({"save", "decode"}, Sharkgame({"save", "encode"}, loose).out).out, Helper::Serialize(three));
}

// A saved state whose stored string would not fit in a store the game reads
// is refused, though its XML is within the input limit: the layout encode
// writes is wider than the loose one it read.
TEST_F(SaveToolsTest, EncodeRefusesAStateTooLargeForTheStore) {
  std::string loose = "<SaveState><completedLevels>";
  // Each element is 12 bytes, so the input is about 9.6 million bytes, under the limit of
  // 16777216. Base64 alone would make that about 12.8 million; the wider layout takes it past the
  // limit.
  for (int i = 0; i < 800000; ++i) loose += "<int>1</int>";
  loose += "</completedLevels></SaveState>";
  ASSERT_LT(loose.size(), engine::kMaxStoreFileBytes);
  const Result r = Sharkgame({"save", "encode"}, loose);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(r.err.rfind("sharkgame: save encode: the stored string would make a store of ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("bytes, more than the limit of 16777216\n"), std::string::npos) << r.err;
}

TEST_F(SaveToolsTest, TheKeyTextComesFromTheCommandLineOrTheEnvironment) {
  const std::string stored = Sharkgame({"--key-text", "reef-7", "save", "encode"}, NewSaveXml()).out;
  // Without the option the default key is used again, so the key of the previous run must not
  // stick.
  EXPECT_EQ(Sharkgame({"save", "decode"}, stored).status, 2);
  EXPECT_EQ(Sharkgame({"--key-text", "reef-7", "save", "decode"}, stored).out, NewSaveXml());
  EXPECT_EQ(Sharkgame({"save", "decode", "--key-text", "reef-7"}, stored).out, NewSaveXml());

  ::setenv("SHARKGAME_SAVE_KEY_TEXT", "reef-7", 1);
  EXPECT_EQ(Sharkgame({"save", "decode"}, stored).out, NewSaveXml());
  // The environment still holds the right key, so this fails only because the command line wins.
  EXPECT_EQ(Sharkgame({"--key-text", "other", "save", "decode"}, stored).status, 2);
  ::unsetenv("SHARKGAME_SAVE_KEY_TEXT");

  // The key text is never shown, whatever is asked.
  const Result help = Sharkgame({"--help"});
  const Result wrong = Sharkgame({"--key-text", "reef-7", "save", "decode"}, Helper::Encrypt("x"));
  // Both streams of both runs are searched, for the key Helper holds now as well as for the
  // literal text.
  for (const std::string& text : {help.out, help.err, wrong.out, wrong.err}) {
    EXPECT_EQ(text.find(Helper::hash()), std::string::npos);
    EXPECT_EQ(text.find("reef-7"), std::string::npos);
  }
}

TEST_F(SaveToolsTest, TheKeyTextComesFromAKeyFileWithOneLineEndingDropped) {
  const std::string stored = Sharkgame({"--key-text", "reef-7", "save", "encode"}, NewSaveXml()).out;
  const std::string keyFile = Dir() + "/key";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // program reads them. Binary mode keeps "\r\n" as written.
  auto write = [&](const std::string& content) { std::ofstream(keyFile, std::ios::binary) << content; };
  struct Case {
    std::string content;
    bool opens;
  };
  // Only the final line ending goes: "reef-7\n\n" leaves "reef-7\n", which is another key, and the
  // leading space in " reef-7\n" counts as part of the key.
  const Case cases[] = {
      {"reef-7", true},     {"reef-7\n", true},
      {"reef-7\r\n", true}, {"reef-7\n\n", false},  // only one line ending is the editor's
      {" reef-7\n", false},
  };
  for (const Case& c : cases) {
    write(c.content);
    const Result r = Sharkgame({"save", "decode", "--key-file", keyFile}, stored);
    EXPECT_EQ(r.status, c.opens ? 0 : 2) << testing::PrintToString(c.content);
    // Checked in both directions: a key that does not open the save must not print its XML either.
    EXPECT_EQ(r.out == NewSaveXml(), c.opens) << testing::PrintToString(c.content);
  }

  // The file wins over the environment, as --key-text does.
  write("reef-7\n");
  ::setenv("SHARKGAME_SAVE_KEY_TEXT", "other", 1);
  EXPECT_EQ(Sharkgame({"--key-file", keyFile, "save", "decode"}, stored).out, NewSaveXml());
}

TEST_F(SaveToolsTest, AKeyFileThatGivesNoKeyIsRefusedWithoutShowingIt) {
  const std::string keyFile = Dir() + "/key";
  // 7 + 4096 = 4103 bytes, over the limit of 4096. It starts with "reef-7" so that the search at
  // the end of the loop would notice if any of it were echoed.
  const std::string secret = "reef-7-" + std::string(4096, 'k');
  struct Case {
    std::string name;
    std::string content;  // nothing is written when empty and the name says so
    std::vector<std::string> extra;
    std::string inErr;
  };
  // "missing" and "folder" have no content, so no file is written for them. "empty" holds just a
  // newline, and nothing is left once that is dropped.
  const Case cases[] = {
      {"missing", "", {}, "No such file"},
      {"empty", "\n", {}, "holds no key text"},
      {"too large", secret, {}, "more than the limit of 4096"},
      {"folder", "", {}, "is a folder"},
      {"both ways", "reef-7", {"--key-text", "reef-7"}, "give one"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left at the same path, in particular the folder, which would
    // keep the next case from writing its file.
    std::filesystem::remove_all(keyFile);
    if (c.name == "folder") std::filesystem::create_directory(keyFile);
    if (!c.content.empty()) std::ofstream(keyFile, std::ios::binary) << c.content;
    std::vector<std::string> args = {"--key-file", keyFile, "save", "encode"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Sharkgame(args, NewSaveXml());
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name;
    EXPECT_EQ(r.err.find("reef-7"), std::string::npos) << c.name;
  }
}

TEST_F(SaveToolsTest, ShowAndResetWorkOnTheDataFolder) {
  // A data folder with no save is an error for show, and the same status is expected again after
  // the reset below.
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "save", "show"}).status, 2);
  StoreSave(Dir(), MidGame());

  const Result shown = Sharkgame({"--data-dir", Dir(), "save", "show"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  auto state = Helper::Deserialize<SaveState>(shown.out);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->lastLevelID, 2);
  EXPECT_EQ(state->completedLevels, (std::vector<int32_t>{1}));
  EXPECT_EQ(state->levelCounter, 2);

  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "--key-text", "other", "save", "show"}).status, 2);
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "save", "reset"}).status, 0);
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "save", "show"}).status, 2);
  // With the save gone the order starts at level 1; the saved game would have opened level 2.
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3"}).out, "open 1\n");
}

TEST_F(SaveToolsTest, ProgressionPrintsEveryLevelItOpensAndContinuesASavedGame) {
  // The second start brings a new order while level 3 is still being played, so 3 opens again
  // instead of 4, the first in the list. The next after it opens 4, the only level not yet done.
  EXPECT_EQ(Sharkgame({"progression", "start", "1,2,3", "next", "next", "start", "4,1,2,3", "next"}).out,
            "open 1\nopen 2\nopen 3\nopen 3\nopen 4\n");
  // Once 1, 2 and 3 are done the order starts over, and the excluded level 1 is passed over: 2,
  // then 3.
  EXPECT_EQ(Sharkgame({"progression", "--return-to-start", "--exclude", "1", "start", "1,2,3", "next", "next", "next",
                       "next"})
                .out,
            "open 1\nopen 2\nopen 3\nopen 2\nopen 3\n");
  EXPECT_EQ(Sharkgame({"progression", "--start-level", "3", "start", "1,2,3"}).out, "open 3\n");

  // A player's save is played on, on a scratch copy: the save itself stays as it was.
  StoreSave(Dir(), MidGame());
  const auto before = Snapshot(Dir());
  // Run twice because a first run that saved its progress would make the second open something
  // else.
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3", "next"}).out, "open 2\nopen 3\n");
  EXPECT_EQ(Snapshot(Dir()), before);

  // The random phase is the same for the same seed.
  const std::vector<std::string> random = {"progression", "--seed", "9",    "start", "1,2,3,4,5", "next", "next",
                                           "next",        "next",   "next", "next",  "next",      "next", "next"};
  // Start and the first four nexts use up the five levels, so the other five nexts fall in the
  // random phase.
  EXPECT_EQ(Sharkgame(random).out, Sharkgame(random).out);
}

TEST_F(SaveToolsTest, BadInputGetsOneLineAndWritesNothing) {
  // This folder must still not exist after each case, which shows that a refused command does not
  // even create its data folder.
  const std::string missing = Dir() + "/not-made";
  // Each case pairs the arguments with the text on stdin. Among them are a stored string missing
  // its first character, lists with an empty or non-numeric entry, and 9999999999, which is beyond
  // the 32-bit maximum of 2147483647.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"save"}, ""},
      {{"save", "dump"}, ""},
      {{"save", "decode"}, "not a stored save"},
      {{"save", "decode"}, Helper::Encrypt("x").substr(1)},
      {{"save", "encode"}, "<Inventory/>"},
      {{"save", "encode"}, "<SaveState><levelCounter>many</levelCounter></SaveState>"},
      {{"--key-text", "", "save", "decode"}, ""},
      {{"progression"}, ""},
      {{"progression", "next"}, ""},
      {{"progression", "start"}, ""},
      {{"progression", "start", ",,"}, ""},
      {{"progression", "start", "1,x_2"}, ""},
      {{"progression", "start", "1,2", "skip"}, ""},
      {{"progression", "--exclude", "1,,2", "start", "1,2"}, ""},
      {{"progression", "--start-level", "9999999999", "start", "1,2"}, ""},
      {{"progression", "--seed", "-4", "start", "1,2"}, ""},
  };
  for (const auto& [args, input] : cases) {
    std::vector<std::string> full = {"--data-dir", missing};
    full.insert(full.end(), args.begin(), args.end());
    const Result r = Sharkgame(full, input);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    // Exactly one newline means one line of explanation, with no usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(missing)) << args.back();
  }
}

// Looking at a save writes nothing, whatever the folder holds.
TEST_F(SaveToolsTest, ShowOnlyLooks) {
  // `make` is given the path where the store file belongs and puts something unusable there;
  // `says` is a part of the message expected for it.
  struct Case {
    const char* name;
    std::function<void(const std::string& store)> make;
    const char* says;
  };
  const Case cases[] = {
      {"not JSON", [](const std::string& p) { std::ofstream(p) << "{ torn"; }, "not JSON"},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder"},
      {"no save entry", [](const std::string& p) { std::ofstream(p) << R"({"other": "x"})"; }, "no saved game"},
      {"a save that is not text", [](const std::string& p) { std::ofstream(p) << R"({"save": 5})"; }, "not text"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so nothing from the one before is in the snapshot.
    testing_support::TempDir dir;
    c.make(dir.path() + "/prefs.json");
    const auto before = Snapshot(dir.path());
    const Result r = Sharkgame({"--data-dir", dir.path(), "save", "show"});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(Snapshot(dir.path()), before) << c.name;
  }
  StoreSave(Dir(), MidGame());
  const auto before = Snapshot(Dir());
  // A readable save is printed with a newline added, unlike decode, which prints the text alone.
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "save", "show"}).out, Helper::Serialize(MidGame()) + "\n");
  EXPECT_EQ(Snapshot(Dir()), before);
}

TEST_F(SaveToolsTest, DecodeSaysWhatIsWrongWithItsInput) {
  EXPECT_EQ(Sharkgame({"save", "decode"}, "%%%").err, "sharkgame: save decode: the input is not Base64\n");

  const std::string file = Dir() + "/stored.txt";
  std::ofstream(file) << Helper::Encrypt("<SaveState/>") << "\n";
  // With a path given, decode reads the file instead of stdin, and the newline at its end does no
  // harm.
  EXPECT_EQ(Sharkgame({"save", "decode", file}).out, "<SaveState/>");

  const std::string large = Dir() + "/large";
  std::ofstream(large) << "A";
  // Stretches the one-byte file to a single byte over the limit without building that much text in
  // memory.
  std::filesystem::resize_file(large, engine::kMaxStoreFileBytes + 1);
  const std::string fifo = Dir() + "/fifo";
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here. A
  // decode that simply opened the path would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, const char*> refused[] = {
      {large, "more than the limit"}, {fifo, "is a FIFO"}, {Dir(), "is a folder"}, {Dir() + "/none", "No such file"}};
  for (const auto& [path, says] : refused) {
    const Result r = Sharkgame({"save", "decode", path});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// A play run that could keep nothing of the player's progress ends with a
// failure, and the store it could not use is left as it was.
TEST_F(SaveToolsTest, APlayRunThatCannotSaveFails) {
  // --data-dir comes last so that `run` can complete the command by appending the folder.
  const std::vector<std::string> play = {"--headless", "--frames", "2", "--data-dir"};
  auto run = [&](const std::string& dir) {
    std::vector<std::string> args = play;
    args.push_back(dir);
    return Sharkgame(args);
  };
  // The same command succeeds on an ordinary folder, so the failures below come from the store and
  // not from the arguments.
  EXPECT_EQ(run(Dir()).status, 0);

  testing_support::TempDir folderStore;
  // A folder stands where the store file should be, so the store can be neither read nor written.
  std::filesystem::create_directory(folderStore.path() + "/prefs.json");
  Result r = run(folderStore.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing of this run could be saved"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(folderStore.path() + "/prefs.json"));

  // Another game holds the folder.
  StoreSave(Dir(), MidGame());
  const auto before = Snapshot(Dir());
  {
    // `running` keeps the store open for as long as this block lasts, which is what makes the
    // folder count as taken.
    const engine::KeyValueStore running(Dir() + "/prefs.json");
    r = run(Dir());
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("another game is running"), std::string::npos) << r.err;
  // Only prefs.json is compared, so this makes no claim about other files in the folder.
  EXPECT_EQ(Snapshot(Dir()).at("prefs.json"), before.at("prefs.json"));
}

}  // namespace
