// Every test program runs with a settings folder of its own, so no program a test starts in a
// window ever reads or writes the player's settings, nor another test program's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace korvane::testing {
namespace {

class OwnSettingsFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string name =
            (std::filesystem::temp_directory_path() / "korvane-settings-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) FAIL() << "no settings folder for the tests";
        folder_ = name;
        setenv("XDG_CONFIG_HOME", name.c_str(), 1);
    }
    void TearDown() override {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }

  private:
    std::filesystem::path folder_;
};

const auto* const own_settings_folder = ::testing::AddGlobalTestEnvironment(new OwnSettingsFolder);

}  // namespace
}  // namespace korvane::testing
