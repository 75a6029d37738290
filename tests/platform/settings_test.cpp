#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pocketeye {
namespace {

TEST(SettingsTest, ReadsKeysAndIgnoresCommentsAndSections) {
  const Settings settings = Settings::fromText(
      "# the shared key\n[recorders]\npasswordKey = Abcdefghijkl\n; note\ncodePage=CP1250\n");
  EXPECT_EQ(settings.passwordKey(), "Abcdefghijkl");
  EXPECT_EQ(settings.codePage(), "CP1250");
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
  EXPECT_EQ(settings.passwordKey(), "FromTheFile1");
}

TEST(SettingsTest, EnvironmentNamesFollowTheKeys) {
  EXPECT_EQ(Settings::environmentName("passwordKey"), "POCKETEYE_PASSWORD_KEY");
  EXPECT_EQ(Settings::environmentName("statusPictureFolder"), "POCKETEYE_STATUS_PICTURE_FOLDER");
}

TEST(SettingsTest, MalformedLineAndMissingGivenFileAreErrors) {
  EXPECT_THROW(Settings::fromText("passwordKey\n"), SettingsError);
  EXPECT_THROW(Settings::load(std::filesystem::path("/nonexistent/pocketeye.conf")), SettingsError);
}

TEST(SettingsTest, TheLiveGridIsOnOrOffAndOffByDefault) {
  EXPECT_FALSE(Settings::fromText("").liveGrid());
  EXPECT_TRUE(Settings::fromText("liveGrid = On\n").liveGrid());
  EXPECT_FALSE(Settings::fromText("liveGrid = off\n").liveGrid());
  ::setenv("POCKETEYE_LIVE_GRID", "on", 1);
  EXPECT_TRUE(Settings::fromText("liveGrid = off\n").liveGrid());
  ::setenv("POCKETEYE_LIVE_GRID", "yes", 1);
  EXPECT_THROW(Settings::fromText("").liveGrid(), SettingsError);
  ::unsetenv("POCKETEYE_LIVE_GRID");
}

TEST(SettingsTest, WhereToSetNamesTheFileAndTheVariable) {
  const Settings settings = Settings::fromText("", "/home/u/.config/pocketeye/pocketeye.conf");
  const std::string where = settings.whereToSet("passwordKey");
  EXPECT_NE(where.find("/home/u/.config/pocketeye/pocketeye.conf"), std::string::npos);
  EXPECT_NE(where.find("POCKETEYE_PASSWORD_KEY"), std::string::npos);
}

}  // namespace
}  // namespace pocketeye
