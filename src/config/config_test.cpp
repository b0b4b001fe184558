/*
 * Checks the configuration record from its bytes up to the file on disk. The first tests parse
 * literal 21-byte records and pass the fields on to numericValue and deriveAccentColours. The
 * later ones save and reload quindle.def in a scratch directory and compare whole records, so that
 * a shifted field would show.
 */
#include "config/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "kit/scratch_directory.h"
#include "platform/decimal_text.h"
#include "screen/screen.h"

namespace quindle {
namespace {

TEST(ConfigTest, FieldsAreReadAtTheirOffsetsAndTheBaseNameTrimmed) {
  // Laid out as 1 + 8 + 8 + 1 + 1 + 1 + 1 bytes: "2", "DXPED   ", "mc      ", then "1", "7", "2"
  // and "0".
  ConfigRecord c = parseConfigRecord("2DXPED   mc      1720");
  EXPECT_EQ(c.portDigit, "2");
  EXPECT_EQ(c.memoryFileBase, "DXPED   ");
  EXPECT_EQ(trimTrailingBlanks(c.memoryFileBase) + ".MRY", "DXPED.MRY");
  EXPECT_EQ(trimTrailingBlanks(c.shellProgram), "mc");
  EXPECT_EQ(numericValue(c.backgroundColour), 1);
  EXPECT_EQ(numericValue(c.foregroundColour), 7);
  EXPECT_EQ(c.displayType, "2");
  EXPECT_EQ(c.transmitControl, "0");
}

TEST(ConfigTest, NumericFieldsWithoutADigitReadAsZero) {
  // A leading blank is skipped, so " 9" gives 9, while a text without a digit gives 0 instead of
  // an error.
  const std::pair<const char*, int> cases[] = {{"7", 7}, {" ", 0}, {"x", 0}, {"", 0}, {" 9", 9}};
  for (auto [text, value] : cases) EXPECT_EQ(numericValue(text), value) << '"' << text << '"';
}

TEST(ConfigTest, AccentPairFollowsTheDisplayType) {
  struct Case {
    const char* displayType;
    int foreground;
    int background;
  };
  // With foreground 7 on background 1, display type "2" brightens the foreground to 15 and keeps
  // the background; the other types tried swap the pair to 1 on 7.
  const Case cases[] = {{"2", 15, 1}, {"0", 1, 7}, {"1", 1, 7}, {" ", 1, 7}};
  for (const Case& c : cases) {
    ConfigRecord config =
        parseConfigRecord(std::string("1DEMO            17") + c.displayType + "1");
    ColourSettings colours{numericValue(config.foregroundColour),
                           numericValue(config.backgroundColour), numericValue(config.displayType)};
    deriveAccentColours(colours);
    EXPECT_EQ(colours.accentForeground, c.foreground) << c.displayType;
    EXPECT_EQ(colours.accentBackground, c.background) << c.displayType;
  }
}

TEST(ConfigTest, SavingUnderANewNameKeepsEveryOtherByte) {
  testkit::ScratchDirectory dir;
  const std::string original = "3OLDNAME command 4621";
  dir.write("quindle.def", original);
  std::optional<ConfigRecord> config = loadConfigForEdit(dir.file("quindle.def"));
  ASSERT_TRUE(config);
  config->memoryFileBase = "NEWER";
  std::string error;
  ASSERT_TRUE(saveConfig(dir.file("quindle.def"), *config, error)) << error;
  EXPECT_EQ(dir.read("quindle.def"), "3NEWER   command 4621");
  // Only the first eight letters, "MUCHTOOL", fit; the rest must not spill into the shell program
  // that follows directly.
  config->memoryFileBase = "MUCHTOOLONGNAME";
  ASSERT_TRUE(saveConfig(dir.file("quindle.def"), *config, error)) << error;
  EXPECT_EQ(dir.read("quindle.def"), "3MUCHTOOLcommand 4621");
}

TEST(ConfigTest, AReadOnlyFileIsNotReplaced) {
  testkit::ScratchDirectory dir;
  const std::string original = "1DEMO            1721";
  dir.write("quindle.def", original);
  ::chmod(dir.file("quindle.def").c_str(), 0444);
  // Permission bits do not stop a privileged user, so the test first tries an open. Append mode
  // leaves the contents as they are.
  if (std::ofstream(dir.file("quindle.def"), std::ios::app)) {
    GTEST_SKIP() << "this user may write read-only files";
  }
  ConfigRecord config = parseConfigRecord(original);
  config.memoryFileBase = "OTHER";
  std::string error;
  EXPECT_FALSE(saveConfig(dir.file("quindle.def"), config, error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(dir.read("quindle.def"), original);
}

TEST(ConfigTest, OnlyAFileOfExactly21BytesIsRead) {
  testkit::ScratchDirectory dir;
  // One byte short and one too long are refused, and so is 42, which is two whole records.
  for (std::size_t length : {0u, 20u, 22u, 42u}) {
    dir.write("quindle.def", std::string(length, '1'));
    EXPECT_FALSE(readConfig(dir.file("quindle.def"))) << length;
  }
  EXPECT_FALSE(readConfig(dir.file("missing.def")));
  // A FIFO would hold the open until a writer came; it is refused at once,
  // and not replaced by a save either.
  ASSERT_EQ(::mkfifo(dir.file("fifo.def").c_str(), 0644), 0);
  EXPECT_FALSE(readConfig(dir.file("fifo.def")));
  std::string error;
  EXPECT_FALSE(saveConfig(dir.file("fifo.def"), ConfigRecord{}, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // The same path with 21 bytes is read, so the refusals above came from the length.
  dir.write("quindle.def", "1DEMO            1721");
  EXPECT_TRUE(readConfig(dir.file("quindle.def")));
}

}  // namespace
}  // namespace quindle
