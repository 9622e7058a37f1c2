#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "engine_fixture.h"
#include "persistence/helper.h"
#include "persistence/save_state.h"
#include "platform/log.h"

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
  std::istringstream in(input);
  std::streambuf* old = std::cin.rdbuf(in.rdbuf());
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  std::cin.rdbuf(old);
  return {status, out.str(), err.str()};
}

std::string NewSaveXml() {
  SaveState s;
  s.LoadPreCreatedSaveState();
  return Helper::Serialize(s);
}

class SaveToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
    Helper::SetHash(std::nullopt);
    ::unsetenv("SHARKGAME_SAVE_KEY_TEXT");
  }
  std::string Dir() const { return _dir.path(); }
  testing_support::TempDir _dir;
};

TEST_F(SaveToolsTest, EncodeAndDecodeConvertBetweenXmlAndTheStoredString) {
  const Result encoded = Sharkgame({"save", "encode"}, NewSaveXml());
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  EXPECT_EQ(encoded.out, Helper::Encrypt(NewSaveXml()) + "\n");

  const Result decoded = Sharkgame({"save", "decode"}, encoded.out);
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, NewSaveXml());

  // Decode gives the text as it was stored; encode writes the canonical layout.
  const std::string loose = "<SaveState><levelCounter>3</levelCounter><junk/></SaveState>";
  EXPECT_EQ(Sharkgame({"save", "decode"}, Helper::Encrypt(loose)).out, loose);
  SaveState three;
  three.levelCounter = 3;
  EXPECT_EQ(Sharkgame({"save", "decode"}, Sharkgame({"save", "encode"}, loose).out).out, Helper::Serialize(three));
}

TEST_F(SaveToolsTest, TheKeyTextComesFromTheCommandLineOrTheEnvironment) {
  const std::string stored = Sharkgame({"--key-text", "reef-7", "save", "encode"}, NewSaveXml()).out;
  EXPECT_EQ(Sharkgame({"save", "decode"}, stored).status, 2);
  EXPECT_EQ(Sharkgame({"--key-text", "reef-7", "save", "decode"}, stored).out, NewSaveXml());
  EXPECT_EQ(Sharkgame({"save", "decode", "--key-text", "reef-7"}, stored).out, NewSaveXml());

  ::setenv("SHARKGAME_SAVE_KEY_TEXT", "reef-7", 1);
  EXPECT_EQ(Sharkgame({"save", "decode"}, stored).out, NewSaveXml());
  EXPECT_EQ(Sharkgame({"--key-text", "other", "save", "decode"}, stored).status, 2);
  ::unsetenv("SHARKGAME_SAVE_KEY_TEXT");

  // The key text is never shown, whatever is asked.
  const Result help = Sharkgame({"--help"});
  const Result wrong = Sharkgame({"--key-text", "reef-7", "save", "decode"}, Helper::Encrypt("x"));
  for (const std::string& text : {help.out, help.err, wrong.out, wrong.err}) {
    EXPECT_EQ(text.find(Helper::hash()), std::string::npos);
    EXPECT_EQ(text.find("reef-7"), std::string::npos);
  }
}

TEST_F(SaveToolsTest, TheKeyTextComesFromAKeyFileWithOneLineEndingDropped) {
  const std::string stored = Sharkgame({"--key-text", "reef-7", "save", "encode"}, NewSaveXml()).out;
  const std::string keyFile = Dir() + "/key";
  auto write = [&](const std::string& content) {
    std::ofstream(keyFile, std::ios::binary) << content;
  };
  struct Case {
    std::string content;
    bool opens;
  };
  const Case cases[] = {
      {"reef-7", true},
      {"reef-7\n", true},
      {"reef-7\r\n", true},
      {"reef-7\n\n", false},  // only one line ending is the editor's
      {" reef-7\n", false},
  };
  for (const Case& c : cases) {
    write(c.content);
    const Result r = Sharkgame({"save", "decode", "--key-file", keyFile}, stored);
    EXPECT_EQ(r.status, c.opens ? 0 : 2) << testing::PrintToString(c.content);
    EXPECT_EQ(r.out == NewSaveXml(), c.opens) << testing::PrintToString(c.content);
  }

  // The file wins over the environment, as --key-text does.
  write("reef-7\n");
  ::setenv("SHARKGAME_SAVE_KEY_TEXT", "other", 1);
  EXPECT_EQ(Sharkgame({"--key-file", keyFile, "save", "decode"}, stored).out, NewSaveXml());
}

TEST_F(SaveToolsTest, AKeyFileThatGivesNoKeyIsRefusedWithoutShowingIt) {
  const std::string keyFile = Dir() + "/key";
  const std::string secret = "reef-7-" + std::string(4096, 'k');
  struct Case {
    std::string name;
    std::string content;  // nothing is written when empty and the name says so
    std::vector<std::string> extra;
    std::string inErr;
  };
  const Case cases[] = {
      {"missing", "", {}, "No such file"},
      {"empty", "\n", {}, "holds no key text"},
      {"too large", secret, {}, "more than the limit of 4096"},
      {"folder", "", {}, "is a folder"},
      {"both ways", "reef-7", {"--key-text", "reef-7"}, "give one"},
  };
  for (const Case& c : cases) {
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
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "save", "show"}).status, 2);
  ASSERT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3", "next"}).status, 0);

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
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3"}).out, "open 1\n");
}

TEST_F(SaveToolsTest, ProgressionPrintsEveryLevelItOpensAndContinuesASavedGame) {
  EXPECT_EQ(Sharkgame({"progression", "start", "1,2,3", "next", "next", "start", "4,1,2,3", "next"}).out,
            "open 1\nopen 2\nopen 3\nopen 3\nopen 4\n");
  EXPECT_EQ(Sharkgame({"progression", "--return-to-start", "--exclude", "1", "start", "1,2,3", "next", "next", "next", "next"}).out,
            "open 1\nopen 2\nopen 3\nopen 2\nopen 3\n");
  EXPECT_EQ(Sharkgame({"progression", "--start-level", "3", "start", "1,2,3"}).out, "open 3\n");

  ASSERT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3", "next"}).status, 0);
  EXPECT_EQ(Sharkgame({"--data-dir", Dir(), "progression", "start", "1,2,3", "next"}).out, "open 2\nopen 3\n");

  // The random phase is the same for the same seed.
  const std::vector<std::string> random = {"progression", "--seed", "9", "start", "1,2,3,4,5", "next", "next", "next",
                                           "next", "next", "next", "next", "next", "next"};
  EXPECT_EQ(Sharkgame(random).out, Sharkgame(random).out);
}

TEST_F(SaveToolsTest, BadInputGetsOneLineAndWritesNothing) {
  const std::string missing = Dir() + "/not-made";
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
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(missing)) << args.back();
  }
}

}  // namespace
