// What a release names, as every place it lands gives it back: the version, which CMakeLists.txt
// sets and CHANGELOG.md dates, in the programs, a recording, the manual pages, the metainfo and
// the Debian changelog; and the project's web site, which the metainfo and the Debian package
// both point at.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <string>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 12> months = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};

// The newest release heading of CHANGELOG.md, "## 1.1.0 — 2027-01-02", as {version, date}.
std::pair<std::string, std::string> newest_release() {
    const std::string changelog = read_text_file(fs::path(KORVANE_SOURCE_DIR) / "CHANGELOG.md");
    std::smatch match;
    const std::regex heading(R"(\n## ([0-9][0-9.]*) \S+ ([0-9]{4})-([0-9]{2})-([0-9]{2})\n)");
    if (!std::regex_search(changelog, match, heading)) return {};
    return {match[1].str(), match[2].str() + "-" + match[3].str() + "-" + match[4].str()};
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The text from the first `mark` on, or nothing where there is none.
std::string from(const std::string& text, const std::string& mark) {
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? "" : text.substr(at);
}

TEST(Version, EveryPlaceNamesTheProjectVersionAndItsReleaseDay) {
    const std::string version = project_version();
    ASSERT_FALSE(version.empty()) << "CMakeLists.txt sets no project version";
    const auto [released, date] = newest_release();
    EXPECT_EQ(released, version) << "CHANGELOG.md's newest dated heading is another version";
    ASSERT_EQ(date.size(), 10u) << "CHANGELOG.md has no dated release heading";
    const std::string year = date.substr(0, 4);
    const std::string month = months.at(std::stoul(date.substr(5, 2)) - 1);
    const std::string day = date.substr(8, 2);

    const fs::path folder = test_folder();
    const RunResult recorded =
        run_headless("logo", "tap space\nquit\n", {"--record", (folder / "rec.txt").string()});
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    const fs::path build(KORVANE_BUILD_DIR);
    const fs::path source(KORVANE_SOURCE_DIR);
    const std::string man_header = "\"" + month + " " + year + "\" \"Korvane " + version + "\"";
    const std::string debian_changelog = read_text_file(source / "debian/changelog");
    // Each place's line that names the version, and how it begins.
    const struct {
        const char* place;
        std::string line;
        std::string begins;
    } places[] = {
        {"kestrum --version", run_command(build_path("kestrum") + " --version").out,
         "kestrum " + version + "\n"},
        {"logo --version", run_command(build_path("logo") + " --version").out,
         "logo " + version + "\n"},
        {"a recording", read_text_file(folder / "rec.txt"),
         "# korvane recording: logo " + version + " --fps "},
        {"kestrum(6)", from(read_text_file(build / "man/kestrum.6"), ".TH "),
         ".TH KESTRUM 6 " + man_header},
        {"korvane-logo(6)", from(read_text_file(build / "man/korvane-logo.6"), ".TH "),
         ".TH KORVANE-LOGO 6 " + man_header},
        // The metainfo lists the newest release first.
        {"the metainfo",
         from(read_text_file(build / "org.korvane.Korvane.metainfo.xml"), "<release "),
         "<release version=\"" + version + "\" date=\"" + date + "\">"},
        {"debian/changelog", debian_changelog, "korvane (" + version + "-"},
    };
    for (const auto& [place, line, begins] : places) {
        EXPECT_TRUE(line.starts_with(begins)) << place << " gives \"" << first_line(line)
                                              << "\", not \"" << first_line(begins) << '"';
    }
    // The Debian entry is dated the release's day: " -- NAME <ADDRESS>  Sat, 02 Jan 2027 ...".
    const std::string signature = first_line(from(debian_changelog, " -- "));
    EXPECT_NE(signature.find(", " + day + " " + month.substr(0, 3) + " " + year + " "),
              std::string::npos)
        << signature;
}

// The Debian files cannot take the site from the build, so they are held against it: every
// address they give is on the site the metainfo's homepage names.
TEST(WebSite, TheDebianPackageGivesAddressesOnTheMetainfosSite) {
    const std::string metainfo =
        read_text_file(fs::path(KORVANE_BUILD_DIR) / "org.korvane.Korvane.metainfo.xml");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(metainfo, match,
                                  std::regex(R"(<url type="homepage">([^<]+)</url>)")));
    const std::string site = match[1].str();
    for (const char* url : {"bugtracker", "vcs-browser"}) {
        EXPECT_NE(metainfo.find("<url type=\"" + std::string(url) + "\">" + site + "/"),
                  std::string::npos)
            << url;
    }
    const fs::path debian = fs::path(KORVANE_SOURCE_DIR) / "debian";
    const std::regex address(R"(https?://[^\s<>]+)");
    for (const char* file : {"control", "copyright", "upstream/metadata"}) {
        const std::string text = read_text_file(debian / file);
        int on_site = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), address);
             it != std::sregex_iterator(); ++it) {
            const std::string found = it->str();
            // The copyright file's format is Debian's.
            if (found.starts_with("https://www.debian.org/")) continue;
            EXPECT_TRUE(found == site || found.starts_with(site + "/")) << file << ": " << found;
            ++on_site;
        }
        EXPECT_GT(on_site, 0) << file << " gives no address of the project";
    }
}

}  // namespace
}  // namespace korvane::testing
