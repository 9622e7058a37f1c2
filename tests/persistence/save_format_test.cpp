/*
 * Pins the stored form of a save at three levels: the XML that Helper::Serialize writes, the
 * encrypted Base64 that Helper::Encrypt makes of it, and what Helper::Deserialize accepts on the
 * way back. Two sample states and their expected texts feed the write, read-back and encryption
 * tests. The tolerant-reader cases judge a parsed state by its rewritten text, so they lean on the
 * byte-for-byte test of the writer. The key text is shared by the whole process, and the test that
 * swaps it restores the default before it ends.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "persistence/helper.h"
#include "persistence/save_state.h"

using game::Helper;
using game::LevelOrderIndex;
using game::SaveState;

namespace {

// Expected text of a new save. Empty lists still appear as self-closing elements, whereas the
// unset levelOrderText has no element. The counter of 1 and the random level of -1 come from
// LoadPreCreatedSaveState; a default SaveState holds 0 in both.
const char* const kNewSave =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
    "<SaveState xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "  <isFirstPlay>true</isFirstPlay>\n"
    "  <lastLevelID>0</lastLevelID>\n"
    "  <previousLevelID>0</previousLevelID>\n"
    "  <lastRandomLevelID>-1</lastRandomLevelID>\n"
    "  <levelCounter>1</levelCounter>\n"
    "  <newOrOrderChangedLevels />\n"
    "  <levelOrder />\n"
    "  <completedLevels />\n"
    "  <isTutorialShown>false</isTutorialShown>\n"
    "  <currentCurrencyAmount>0</currentCurrencyAmount>\n"
    "</SaveState>";

SaveState NewSave() {
  SaveState s;
  s.LoadPreCreatedSaveState();
  return s;
}

// Every kind of field with something in it.
SaveState FullState() {
  SaveState s;
  s.isFirstPlay = false;
  s.lastLevelID = 3;
  s.previousLevelID = -7;
  s.lastRandomLevelID = 2147483647;
  // The literal 2147483648 does not fit a 32-bit int, so the lowest value is written as a
  // subtraction. With the line above, both ends of the range are covered.
  s.levelCounter = -2147483647 - 1;
  s.newOrOrderChangedLevels = {4, 0};
  // The three names take the writer's three paths: text with characters to escape, no value (the
  // element is left out) and an empty value (a self-closing element).
  s.levelOrder = {LevelOrderIndex(3, "Beach & <Reef>"), LevelOrderIndex(1, std::nullopt), LevelOrderIndex(7, "")};
  s.completedLevels = {1};
  s.levelOrderText = "3_Beach,1";
  s.isTutorialShown = true;
  s.currentCurrencyAmount = 1250;
  return s;
}

// Expected text of FullState(). The place of levelOrderText, between completedLevels and
// isTutorialShown, is pinned too, as the comparison covers the order of the elements.
const char* const kFullState =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
    "<SaveState xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "  <isFirstPlay>false</isFirstPlay>\n"
    "  <lastLevelID>3</lastLevelID>\n"
    "  <previousLevelID>-7</previousLevelID>\n"
    "  <lastRandomLevelID>2147483647</lastRandomLevelID>\n"
    "  <levelCounter>-2147483648</levelCounter>\n"
    "  <newOrOrderChangedLevels>\n"
    "    <int>4</int>\n"
    "    <int>0</int>\n"
    "  </newOrOrderChangedLevels>\n"
    "  <levelOrder>\n"
    "    <LevelOrderIndex>\n"
    "      <LevelID>3</LevelID>\n"
    "      <LevelName>Beach &amp; &lt;Reef&gt;</LevelName>\n"
    "    </LevelOrderIndex>\n"
    "    <LevelOrderIndex>\n"
    "      <LevelID>1</LevelID>\n"
    "    </LevelOrderIndex>\n"
    "    <LevelOrderIndex>\n"
    "      <LevelID>7</LevelID>\n"
    "      <LevelName />\n"
    "    </LevelOrderIndex>\n"
    "  </levelOrder>\n"
    "  <completedLevels>\n"
    "    <int>1</int>\n"
    "  </completedLevels>\n"
    "  <levelOrderText>3_Beach,1</levelOrderText>\n"
    "  <isTutorialShown>true</isTutorialShown>\n"
    "  <currentCurrencyAmount>1250</currentCurrencyAmount>\n"
    "</SaveState>";

// Compares through the written text, so a difference shows only in what Serialize writes.
void ExpectSameState(const SaveState& a, const SaveState& b) { EXPECT_EQ(Helper::Serialize(a), Helper::Serialize(b)); }

TEST(SaveFormat, WritesTheStoredLayoutByteForByte) {
  EXPECT_EQ(Helper::Serialize(NewSave()), kNewSave);
  EXPECT_EQ(Helper::Serialize(FullState()), kFullState);
}

TEST(SaveFormat, ReadsBackWhatItWrites) {
  // The default SaveState joins the samples because its zeros differ from the 1 and -1 of a new
  // save.
  for (const SaveState& s : {NewSave(), FullState(), SaveState()}) {
    std::string error;
    auto back = Helper::Deserialize<SaveState>(Helper::Serialize(s), &error);
    ASSERT_TRUE(back) << error;
    ExpectSameState(*back, s);
  }
  // An empty name and an absent one stay apart.
  auto back = Helper::Deserialize<SaveState>(kFullState);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->levelOrder[2].LevelName, std::optional<std::string>(""));
  EXPECT_EQ(back->levelOrder[1].LevelName, std::nullopt);
}

// Figures from `openssl enc -des-ede` (two-key ECB) under the MD5 of the
// build's key text, so the key layout and mode match other readers of saves.
TEST(SaveFormat, EncryptsLikeTwoKeyTripleDesEcbUnderTheMd5OfTheKeyText) {
  struct Case {
    std::string plain;
    std::string stored;
  };
  // Padding fills up to the next multiple of 8 and adds at least one byte: 0 bytes become 8 (12
  // Base64 characters), 8 become 16 (24 characters), and the 13 bytes of the last text take 3 more
  // to reach 16.
  const Case cases[] = {
      {"", "wOuMugSUBvI="},                      // one block of padding alone
      {"12345678", "s11mqBj+pAjA64y6BJQG8g=="},  // 8 bytes: a whole block of padding follows
      {"Hello, shark!", "KKWlwodKhg6ZK+fAtDjOgw=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Helper::Encrypt(c.plain), c.stored) << c.plain;
    EXPECT_EQ(Helper::Decrypt(c.stored), c.plain);
  }
}

TEST(SaveFormat, DecryptUndoesEncryptForAnyText) {
  // Lengths 0, 1, 7, 8 and 9 sit on both sides of the 8-byte block. The last text passes its
  // length of 10, because the constructor would otherwise stop at the zero byte.
  std::vector<std::string> texts = {"",
                                    "a",
                                    "1234567",
                                    "12345678",
                                    "123456789",
                                    kNewSave,
                                    kFullState,
                                    "K\xC3\xB6pekbal\xC4\xB1\xC4\x9F\xC4\xB1 \xF0\x9F\xA6\x88",
                                    std::string("nul\0inside", 10)};
  for (const std::string& t : texts) {
    const std::string stored = Helper::Encrypt(t);
    // The padded length is 8 * (size / 8 + 1), and Base64 turns each started group of 3 bytes into
    // 4 characters. For 8 bytes that gives 16 padded, (16 + 2) / 3 = 6 groups and 24 characters.
    EXPECT_EQ(stored.size(), 4 * ((8 * (t.size() / 8 + 1) + 2) / 3)) << t;
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Helper::Decrypt(stored), t);
  }
}

TEST(SaveFormat, DecryptRefusesWhatIsNotASaveOfThisKey) {
  const std::string stored = Helper::Encrypt(kNewSave);
  std::string error;
  // Each value fails in its own way: characters outside the alphabet, a length that is no multiple
  // of 4, padding before the end, valid Base64 whose 3 bytes are no whole cipher block, and
  // nothing at all, though even an empty text is stored as one block.
  for (const std::string& bad : {std::string("not base64!"), std::string("abc"), std::string("wOuMugSUBv=I"),
                                 std::string("AAAA"), std::string("")}) {
    EXPECT_FALSE(Helper::Decrypt(bad, &error)) << bad;
  }
  // From here on Encrypt and Decrypt use the other key text. The value stored before is refused,
  // while a round trip under the new key still works.
  Helper::SetHash("another key text");
  EXPECT_FALSE(Helper::Decrypt(stored, &error));
  EXPECT_EQ(error, "does not decrypt with this key text");
  EXPECT_EQ(Helper::Decrypt(Helper::Encrypt("x")), "x");
  // No value brings back the default key text. Without this, later tests in the same process would
  // run under the other key.
  Helper::SetHash(std::nullopt);
  EXPECT_EQ(Helper::Decrypt(stored), kNewSave);
}

// The reader takes more than the writer writes.
struct ReadCase {
  // Becomes the last part of the test name, so it has to be unique and limited to characters
  // GoogleTest allows there.
  const char* name;
  std::string xml;
  bool reads;
  std::string canonical;  // what it reads as, written back out (when it reads)
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A caller may replace the opening root tag, but the closing one is fixed, so a root with another
// name or a prefix has to be written out in full by the case itself.
std::string Doc(const std::string& body, const std::string& root = "<SaveState>") {
  return "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n" + root + body + "</SaveState>";
}

// Starts from a default SaveState, not a new save, because that is what a field absent from the
// XML falls back to. The parameter is a plain function pointer, so a lambda passed here cannot
// capture anything.
std::string Canonical(void (*change)(SaveState&)) {
  SaveState s;
  change(s);
  return Helper::Serialize(s);
}

class TolerantReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TolerantReader, Reads) {
  const ReadCase& c = GetParam();
  std::string error;
  auto state = Helper::Deserialize<SaveState>(c.xml, &error);
  // Stops on a mismatch, so that the branches below deal only with the expected outcome.
  ASSERT_EQ(state.has_value(), c.reads) << error;
  if (state) {
    EXPECT_EQ(Helper::Serialize(*state), c.canonical);
  } else {
    // A refusal has to give a reason, though its wording is left open here.
    EXPECT_FALSE(error.empty());
  }
}

// Reading cases come first, then refusals, which leave canonical empty. Blanks around a number are
// dropped, but those in levelOrderText are kept. The refused 2147483648 is one above the largest
// 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Cases, TolerantReader,
    ::testing::Values(
        ReadCase{"MissingFieldsKeepTheRecordDefaults", Doc("<isFirstPlay>true</isFirstPlay>"), true,
                 Canonical([](SaveState& s) { s.isFirstPlay = true; })},
        ReadCase{"AnyOrderUnknownElementsAttributesComments",
                 Doc("<!-- note --><currentCurrencyAmount a='1'> 42 "
                     "</currentCurrencyAmount><extra><levelCounter>9</levelCounter></extra>"
                     "<levelCounter>5</levelCounter><isFirstPlay>1</isFirstPlay><isTutorialShown>0</isTutorialShown>"),
                 true, Canonical([](SaveState& s) {
                   s.currentCurrencyAmount = 42;
                   // The 9 inside the unknown extra element does not count, since only direct
                   // children of the root are fields.
                   s.levelCounter = 5;
                   s.isFirstPlay = true;
                 })},
        ReadCase{
            "ListsAddTheirEntriesInDocumentOrder",
            Doc("<completedLevels><int>3</int><skip>8</skip><int xmlns='urn:x'>9</int><int>1</int></completedLevels>"
                "<completedLevels><int>2</int></completedLevels>"
                "<levelOrder><LevelOrderIndex><LevelName>A</LevelName><LevelID>5</LevelID></LevelOrderIndex>"
                "<LevelOrderIndex/></levelOrder>"),
            true, Canonical([](SaveState& s) {
              // The 8 has an unknown element name and the 9 another namespace, so both are
              // skipped. The second completedLevels element adds its 2 to the list, unlike a
              // repeated single value, where the first one wins.
              s.completedLevels = {3, 1, 2};
              s.levelOrder = {LevelOrderIndex(5, "A"), LevelOrderIndex()};
            })},
        ReadCase{"TheFirstOfTwoElementsCounts", Doc("<levelCounter>2</levelCounter><levelCounter>3</levelCounter>"),
                 true, Canonical([](SaveState& s) { s.levelCounter = 2; })},
        ReadCase{
            "ElementsOfAnotherNamespaceAreNotFields",
            Doc("<x:levelCounter xmlns:x='urn:other'>4</x:levelCounter><lastLevelID xmlns='urn:other'>4</lastLevelID>"),
            true, Canonical([](SaveState&) {})},
        ReadCase{"TextsKeepTheirBlanksAndCharacterData",
                 Doc("<levelOrderText>  a&amp;b<![CDATA[<c>]]>  </levelOrderText>"), true,
                 Canonical([](SaveState& s) { s.levelOrderText = "  a&b<c>  "; })},
        ReadCase{"NoEntityOfADocumentTypeIsExpanded",
                 "<!DOCTYPE SaveState [<!ENTITY e "
                 "\"expanded\">]><SaveState><levelOrderText>&e;</levelOrderText></SaveState>",
                 true, Canonical([](SaveState& s) { s.levelOrderText = "&e;"; })},
        ReadCase{"RootWithANamespace", Doc("", "<SaveState xmlns='urn:x'>"), false, ""},
        ReadCase{"RootWithAPrefix", "<s:SaveState xmlns:s='urn:x'></s:SaveState>", false, ""},
        ReadCase{"AnotherRoot", "<LevelOrderIndex/>", false, ""}, ReadCase{"NotXml", "SaveState", false, ""},
        ReadCase{"UnclosedElement", Doc("<levelCounter>1"), false, ""},
        ReadCase{"NumberBeyond32Bits", Doc("<levelCounter>2147483648</levelCounter>"), false, ""},
        ReadCase{"NotANumber", Doc("<completedLevels><int>one</int></completedLevels>"), false, ""},
        ReadCase{"NotAFlag", Doc("<isFirstPlay>yes</isFirstPlay>"), false, ""},
        ReadCase{"UndeclaredPrefix", Doc("<q:levelCounter>1</q:levelCounter>"), false, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
