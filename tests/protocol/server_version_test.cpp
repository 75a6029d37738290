#include "protocol/server_version.h"

#include <gtest/gtest.h>

namespace pocketeye {
namespace {

struct VersionCase {
  const char* name;
  std::string type;
  std::string version;
  std::string storedType;
  std::string storedText;
  int32_t major, minor, build, revision;
  bool atLeast32;
  bool usesVersion2Requests;
};

class ServerVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ServerVersionTest, ParsesAsTheServerTypeSays) {
  const VersionCase& c = GetParam();
  ServerVersion version;
  version.setFrom(c.type, c.version);
  EXPECT_EQ(version.type, c.storedType);
  EXPECT_EQ(version.versionText, c.storedText);
  EXPECT_EQ(version.major, c.major);
  EXPECT_EQ(version.minor, c.minor);
  EXPECT_EQ(version.build, c.build);
  EXPECT_EQ(version.revision, c.revision);
  EXPECT_EQ(version.atLeast32(), c.atLeast32);
  EXPECT_EQ(version.usesVersion2Requests(), c.usesVersion2Requests);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ServerVersionTest,
    ::testing::Values(VersionCase{"harrier_32", "Harrier", "3, 2, 0, 0", "Harrier", "3,2,0,0", 3, 2,
                                  0, 0, true, true},
                      VersionCase{"harrier_3199", "Harrier", "3,1,9,9", "Harrier", "3,1,9,9", 3, 1,
                                  9, 9, false, false},
                      VersionCase{"harrier_4", "Harrier", "4,0,0,1", "Harrier", "4,0,0,1", 4, 0, 0,
                                  1, true, true},
                      VersionCase{"harrier_with_a_point_is_not_parsed", "Harrier", "3.2", "Harrier",
                                  "3.2", 0, 0, 0, 0, false, false},
                      VersionCase{"harrier_two_commas_not_parsed", "Harrier", "3,2,0", "Harrier",
                                  "3,2,0", 0, 0, 0, 0, false, false},
                      VersionCase{"other_type_point", "Falcon", "3.2", "Falcon", "3.2", 3, 2, 0, 0,
                                  true, false},
                      VersionCase{"other_type_31", "Petrel", "3.10 beta", "Petrel", "3.10beta", 3,
                                  10, 0, 0, true, false},
                      VersionCase{"other_type_commas", "Falcon", "3,2,0,0", "Falcon", "3,2,0,0", 3,
                                  0, 0, 0, false, false},
                      VersionCase{"empty_type_keeps_harrier", "", "3, 2, 0, 0", "Harrier",
                                  "3, 2, 0, 0", 0, 0, 0, 0, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServerVersionTypeTest, ARecorderWithoutATypeCountsAsTheRecorderSoftware) {
  ServerVersion version;
  version.type.clear();
  version.major = 3;
  version.minor = 2;
  EXPECT_TRUE(version.usesVersion2Requests());
}

}  // namespace
}  // namespace pocketeye
