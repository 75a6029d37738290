/*
 * Checks how Settings turns "key = value" text into values, and which source wins when several
 * give one. Settings objects come from text in memory or from a file in a temporary folder, and
 * the getters are compared with what the text, the POCKETEYE_ variables and the defaults should
 * give. The environment belongs to the whole process, so a test that sets a variable takes it back
 * before it ends, or the next test would read it. Other tests write a value back to the file, or
 * offer files that must be refused.
 */
#include "store/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

TEST(SettingsTest, ReadsKeysAndIgnoresCommentsAndSections) {
  // Both comment signs, a section header, and an equals sign with and without blanks around it
  // stand in one text. The section name does not become part of the key.
  const Settings settings = Settings::fromText(
      "# the shared key\n[recorders]\npasswordKey = Abcdefghijkl\n; note\ncodePage=CP1250\n");
  EXPECT_EQ(settings.passwordKey(), "Abcdefghijkl");
  EXPECT_EQ(settings.codePage(), "CP1250");
  // A key that is absent gives no value at all, so callers can tell it from one that was set.
  EXPECT_FALSE(settings.value("snapshotFolder").has_value());
}

TEST(SettingsTest, DefaultsWhenNothingIsSet) {
  const Settings settings = Settings::fromText("");
  EXPECT_EQ(settings.passwordKey(), "");
  EXPECT_EQ(settings.codePage(), "CP1252");
}

TEST(SettingsTest, EnvironmentWinsOverTheFile) {
  ::setenv("POCKETEYE_PASSWORD_KEY", "FromTheEnvir", 1);
  const Settings settings = Settings::fromText("passwordKey = FromTheFile1\n");
  EXPECT_EQ(settings.passwordKey(), "FromTheEnvir");
  ::unsetenv("POCKETEYE_PASSWORD_KEY");
  // The same object answers differently once the variable is gone: the getter looks at the
  // environment on each call and falls back to the file's value.
  EXPECT_EQ(settings.passwordKey(), "FromTheFile1");
}

TEST(SettingsTest, EnvironmentNamesFollowTheKeys) {
  // Each capital letter starts a new word: statusPictureFolder becomes STATUS_PICTURE_FOLDER
  // behind the common prefix.
  EXPECT_EQ(Settings::environmentName("passwordKey"), "POCKETEYE_PASSWORD_KEY");
  EXPECT_EQ(Settings::environmentName("statusPictureFolder"), "POCKETEYE_STATUS_PICTURE_FOLDER");
}

TEST(SettingsTest, MalformedLineAndMissingGivenFileAreErrors) {
  // A line without an equals sign stops the reading instead of being skipped, so a mistyped
  // setting cannot go unnoticed.
  EXPECT_THROW(Settings::fromText("passwordKey\n"), SettingsError);
  EXPECT_THROW(Settings::load(std::filesystem::path("/nonexistent/pocketeye.conf")), SettingsError);
}

TEST(SettingsTest, TheSwitchesAreOnOrOffAndOffByDefault) {
  // One row ties a key to its variable and its getter, so both switches go through the same
  // checks. The getter is called through a member pointer, hence the brackets around the object
  // and .* below.
  struct Switch {
    const char* key;
    const char* variable;
    bool (Settings::*read)() const;
  };
  for (const Switch& each : {Switch{"liveGrid", "POCKETEYE_LIVE_GRID", &Settings::liveGrid},
                             Switch{"relogin", "POCKETEYE_RELOGIN", &Settings::relogin}}) {
    const std::string key = each.key;
    EXPECT_FALSE((Settings::fromText("").*each.read)()) << key;
    // The capital letter is deliberate: on and off are read in any case.
    EXPECT_TRUE((Settings::fromText(key + " = On\n").*each.read)()) << key;
    EXPECT_FALSE((Settings::fromText(key + " = off\n").*each.read)()) << key;
    ::setenv(each.variable, "on", 1);
    // The file says off and the variable on, so only a getter that prefers the variable passes.
    EXPECT_TRUE((Settings::fromText(key + " = off\n").*each.read)()) << key;
    ::setenv(each.variable, "yes", 1);
    // EXPECT_THROW would show only the type of the error. Catching it lets the test check that the
    // message names the key and quotes the refused value.
    try {
      (Settings::fromText("").*each.read)();
      ADD_FAILURE() << key << ": yes is taken";
    } catch (const SettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(key + " is on or off, not \"yes\""),
                std::string::npos)
          << error.what();
    }
    ::unsetenv(each.variable);
  }
}

TEST(SettingsTest, NotificationsAreOnUnlessSetOff) {
  // Unlike the two switches above, this one is on when nothing is set.
  EXPECT_TRUE(Settings::fromText("").notifications());
  EXPECT_FALSE(Settings::fromText("notifications = OFF\n").notifications());
  EXPECT_TRUE(Settings::fromText("notifications = on\n").notifications());
  // Only the words count: 0 is an error here, not another way to say off.
  EXPECT_THROW(Settings::fromText("notifications = 0\n").notifications(), SettingsError);
}

using testing::contentOf;

TEST(SettingsTest, AWrittenValueReplacesItsLineKeepsTheOthersAndLeavesTheFileToTheUser) {
  testing::TemporaryFolder folder;
  // Two traps for the writer: a commented passwordKey line that must not be taken for the real
  // one, and a last line without a line break, which the written file has to gain.
  const auto file = folder.write("pocketeye.conf",
                                 "# mine\ncodePage = CP1250\n; passwordKey = commented\n"
                                 "passwordKey = OldKey123456\nliveGrid = on");
  // The mode is 0604 here, so that the check after the write can tell a narrowed mode from an
  // unchanged one.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::others_read);
  const Settings settings = Settings::load(file);
  // The value holds both comment signs. They start a comment only at the beginning of a line, so
  // the value must come back whole when the file is loaded again below.
  ASSERT_TRUE(settings.writeValue(Settings::kPasswordKey, "NewKey#;1234"));
  EXPECT_EQ(contentOf(file),
            "# mine\ncodePage = CP1250\n; passwordKey = commented\npasswordKey = NewKey#;1234\n"
            "liveGrid = on\n");
  // Reading by others is gone after the write: 0604 has become 0600, since the file now holds a
  // key.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Settings::load(file).value(Settings::kPasswordKey), "NewKey#;1234");

  // A value that reading would change is not written.
  EXPECT_FALSE(settings.writeValue(Settings::kPasswordKey, " NewKey12345"));
  // A line break would end the value at NewKey and leave 12345 as a line without an equals sign,
  // which the next load would refuse.
  EXPECT_FALSE(settings.writeValue(Settings::kPasswordKey, "NewKey\n12345"));
}

TEST(SettingsTest, AWrittenValueIsAddedToAMissingFileAndALinkedFileStaysLinked) {
  testing::TemporaryFolder folder;
  // The second argument is the file that writeValue writes to. Neither it nor its folder exists
  // yet, so the write has to create both.
  const Settings missing = Settings::fromText("", folder.path() / "new" / "pocketeye.conf");
  ASSERT_TRUE(missing.writeValue(Settings::kPasswordKey, "TestKey12345"));
  EXPECT_EQ(contentOf(folder.path() / "new" / "pocketeye.conf"), "passwordKey = TestKey12345\n");

  const auto real = folder.write("dotfiles.conf", "codePage = CP1250\n");
  std::filesystem::create_symlink(real, folder.path() / "linked.conf");
  ASSERT_TRUE(Settings::load(folder.path() / "linked.conf")
                  .writeValue(Settings::kPasswordKey, "TestKey12345"));
  // Replacing the file at the link's own path would turn the link into a plain file and leave the
  // target with its old content. The write has to reach the target instead.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "linked.conf"));
  EXPECT_EQ(contentOf(real), "codePage = CP1250\npasswordKey = TestKey12345\n");
}

TEST(SettingsTest, TheUiScaleIsOneToThreeAndUnsetByDefault) {
  // The getter returns an optional, so "not set" stays apart from every valid scale.
  EXPECT_FALSE(Settings::fromText("").uiScale());
  EXPECT_EQ(Settings::fromText("uiScale = 2\n").uiScale(), 2);
  ::setenv("POCKETEYE_UI_SCALE", "3", 1);
  EXPECT_EQ(Settings::fromText("uiScale = 2\n").uiScale(), 3);
  // Values just outside the range at both ends, and 2x, where a number is followed by something
  // else: a parser that stops at the first bad character would take it as 2.
  for (const char* wrong : {"0", "4", "2x", "", "-1"}) {
    ::setenv("POCKETEYE_UI_SCALE", wrong, 1);
    EXPECT_THROW(Settings::fromText("").uiScale(), SettingsError) << wrong;
  }
  ::unsetenv("POCKETEYE_UI_SCALE");
}

// The pictures folder as xdg-user-dir finds it: user-dirs.dirs, then the environment, then
// ~/Pictures; the setting wins over all of them.
TEST(SettingsTest, SnapshotsGoToTheSettingElseThePicturesFoldersZavo) {
  testing::TemporaryFolder home;
  // Copied into a string before setenv, because the pointer from getenv may not outlive a change
  // of the variable.
  const std::string previousHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  ::unsetenv("XDG_PICTURES_DIR");
  ::unsetenv("POCKETEYE_SNAPSHOT_FOLDER");
  // This one object serves for every step below, so each new answer shows that the folder is
  // worked out at the call and not when the object is made.
  const Settings none = Settings::fromText("");
  EXPECT_EQ(none.snapshotFolder(), home.path() / "Pictures" / "ZAVO");
  ::setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
  EXPECT_EQ(none.snapshotFolder(), std::filesystem::path("/srv/pictures/ZAVO"));
  std::filesystem::create_directories(home.path() / "config");
  home.write("config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // XDG_PICTURES_DIR is still set to /srv/pictures here, so this shows that user-dirs.dirs goes
  // before it, and that $HOME inside the file is expanded.
  EXPECT_EQ(none.snapshotFolder(), home.path() / "Bilder" / "ZAVO");
  // A folder from the setting is used as it stands. ZAVO is added only below the pictures folder
  // that was found.
  EXPECT_EQ(Settings::fromText("snapshotFolder = /data/shots\n").snapshotFolder(),
            std::filesystem::path("/data/shots"));
  ::setenv("POCKETEYE_SNAPSHOT_FOLDER", "/run/shots", 1);
  EXPECT_EQ(none.snapshotFolder(), std::filesystem::path("/run/shots"));
  ::unsetenv("POCKETEYE_SNAPSHOT_FOLDER");
  ::unsetenv("XDG_PICTURES_DIR");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", previousHome.c_str(), 1);
}

// Recordings find the videos folder the same way, apart from the pictures folder.
TEST(SettingsTest, RecordingsGoToTheSettingElseTheVideosFoldersZavo) {
  testing::TemporaryFolder home;
  const std::string previousHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  ::unsetenv("XDG_VIDEOS_DIR");
  ::unsetenv("POCKETEYE_RECORDING_FOLDER");
  const Settings none = Settings::fromText("");
  EXPECT_EQ(none.recordingFolder(), home.path() / "Videos" / "ZAVO");
  std::filesystem::create_directories(home.path() / "config");
  // Both folders stand in one file under different names, so an entry taken for the wrong kind
  // would show in one of the two checks below.
  home.write("config/user-dirs.dirs",
             "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(none.recordingFolder(), home.path() / "Filme" / "ZAVO");
  EXPECT_EQ(none.snapshotFolder(), home.path() / "Bilder" / "ZAVO");
  EXPECT_EQ(Settings::fromText("recordingFolder = /data/clips\n").recordingFolder(),
            std::filesystem::path("/data/clips"));
  ::setenv("POCKETEYE_RECORDING_FOLDER", "/run/clips", 1);
  EXPECT_EQ(none.recordingFolder(), std::filesystem::path("/run/clips"));
  ::unsetenv("POCKETEYE_RECORDING_FOLDER");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", previousHome.c_str(), 1);
}

// Given or found by default, a file that is no settings file stops the start with its reason at
// once, and stays as it was.
TEST(SettingsTest, OnlyARegularFileOfReasonableSizeIsRead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // Returns nothing, which ASSERT_EQ inside the first lambda requires, as it leaves the function
    // with a plain return.
    std::function<void(const fs::path& file)> make;
    const char* reason;
  };
  // Reading either of the first two without checking the type first would hang the test: opening a
  // fifo waits for a writer, and /dev/zero has no end.
  const Case cases[] = {
      {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
      {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "not a regular file"},
      {"300 MB",
       [](const fs::path& file) {
         // The temporary stream creates the empty file and closes it at once, because resize_file
         // works only on a file that exists.
         std::ofstream{file};
         // 300 << 20 is 314,572,800 bytes, far above the limit of 1,048,576.
         fs::resize_file(file, 300 << 20);
       },
       "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    testing::TemporaryFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // Asked for only after XDG_CONFIG_HOME is set, so that it lies in this case's own temporary
    // folder.
    const fs::path file = Settings::configFolder() / "pocketeye.conf";
    fs::create_directories(file.parent_path());
    c.make(file);
    // symlink_status does not follow the link, so the comparison after the loads also notices a
    // link that was replaced.
    const auto type = fs::symlink_status(file).type();
    // First the path is given, then none, which makes load find the same file by its default path.
    for (const std::optional<fs::path>& given :
         {std::optional<fs::path>(file), std::optional<fs::path>()}) {
      try {
        Settings::load(given);
        ADD_FAILURE() << c.what << " was read";
      } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string() + ": " + c.reason),
                  std::string::npos)
            << error.what();
      }
    }
    EXPECT_EQ(fs::symlink_status(file).type(), type) << c.what;
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(SettingsTest, WhereToSetNamesTheFileAndTheVariable) {
  const Settings settings = Settings::fromText("", "/home/u/.config/pocketeye/pocketeye.conf");
  const std::string where = settings.whereToSet("passwordKey");
  EXPECT_NE(where.find("/home/u/.config/pocketeye/pocketeye.conf"), std::string::npos);
  EXPECT_NE(where.find("POCKETEYE_PASSWORD_KEY"), std::string::npos);
}

}  // namespace
}  // namespace pocketeye
