// The settings store: survives restarts, corrupt files and interrupted writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app/Settings.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        dir = fs::temp_directory_path() /
              ("hexpeg-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.json").string();
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    {
        SettingsStore s;
        s.Open(path);
        EXPECT_FALSE(s.HasKey("SoundOn"));
        EXPECT_EQ(s.GetInt("SoundOn", 1), 1);
        s.SetInt("SoundOn", 0);
        s.SetInt("TutorialComplete", 1);
        s.SetInt("Gone", 5);
        s.DeleteKey("Gone");
    }
    SettingsStore again;
    again.Open(path);
    EXPECT_EQ(again.GetInt("SoundOn", 1), 0);
    EXPECT_EQ(again.GetInt("TutorialComplete"), 1);
    EXPECT_FALSE(again.HasKey("Gone"));
}

TEST_F(SettingsTest, CorruptFilesAreSetAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        "{\"format\":\"hexpeg-settings\",\"version\":1,\"values\":{\"SoundOn\":",  // truncated
        std::string("\x00\xff garbage", 10),
        "{\"format\":\"hexpeg-settings\",\"values\":{\"SoundOn\":\"yes\"}}",      // wrong type
        "{\"format\":\"hexpeg-settings\",\"values\":{\"SoundOn\":99999999999}}",  // out of range
        "{\"format\":\"hexpeg-settings\",\"values\":{\"SoundOn\":18446744073709551615}}",
        "[]",
        "{\"format\":{\"hexpeg-settings\":1},\"values\":{}}",  // a format that is not text
    };
    int n = 0;
    for (const std::string& text : cases) {
        Write(text);
        SettingsStore s;
        s.Open(path);
        ++n;
        EXPECT_TRUE(s.values().empty()) << text;
        EXPECT_EQ(s.quarantinedPath(), path + ".corrupt-" + std::to_string(n)) << text;
        EXPECT_FALSE(fs::exists(path));
        s.SetInt("SoundOn", 1);  // and the store works again
        SettingsStore reread;
        reread.Open(path);
        EXPECT_EQ(reread.GetInt("SoundOn"), 1);
    }
    // Every broken file was kept, none overwritten.
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(fs::exists(path + ".corrupt-" + std::to_string(i)));
}

// A FIFO would block the game at its first frame, a device be read for ever or moved aside:
// what is not a regular file is left alone and the settings live in memory.
TEST_F(SettingsTest, WhatIsNotAFileIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "null");
    // Should a read block on the FIFO after all, a writer comes to end it, late.
    std::atomic<bool> done{false};
    std::thread release([&] {
        for (int i = 0; i < 50 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (i < 20) continue;
            const int fd = ::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    });
    for (const char* name : {"fifo", "null"}) {
        SCOPED_TRACE(name);
        const std::string file = (dir / name).string();
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        SettingsStore s;
        s.Open(file);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(s.quarantinedPath().empty());
        EXPECT_EQ(log.Texts(LogLevel::Warning),
                  std::vector<std::string>{"Settings file " + file +
                                           " is not a regular file; settings are kept in memory "
                                           "only."});
        s.SetInt("SoundOn", 0);
        EXPECT_EQ(s.GetInt("SoundOn", 1), 0);
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_FALSE(fs::exists(file + ".tmp"));
    }
    done = true;
    release.join();
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_EQ(fs::read_symlink(dir / "null"), "/dev/null");
}

TEST_F(SettingsTest, AnInterruptedWriteKeepsTheOldContents) {
    SettingsStore s;
    s.Open(path);
    s.SetInt("MusicOn", 1);
    // A crash mid-write leaves only a partial temporary file beside the real one.
    std::ofstream(path + ".tmp") << "{\"format\":\"hexpeg-set";
    SettingsStore after;
    after.Open(path);
    EXPECT_EQ(after.GetInt("MusicOn"), 1);
    after.SetInt("MusicOn", 0);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    SettingsStore reread;
    reread.Open(path);
    EXPECT_EQ(reread.GetInt("MusicOn"), 0);
}

TEST_F(SettingsTest, AnUnwritableFolderKeepsValuesInMemoryWithoutCrashing) {
    // A file where the folder should be: unwritable even for root.
    Write("not a folder");
    SettingsStore s;
    s.Open(path + "/settings.json");
    s.SetInt("SoundOn", 0);
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(s.GetInt("SoundOn", 1), 0);
}

TEST_F(SettingsTest, ApplicationOpensTheStoreGivenOnTheCommandLine) {
    {
        auto o = test::HeadlessOptions();
        o.settingsPath = path;
        test::TestApp t(o);
        Settings::SetInt("SoundOn", 0);
    }
    auto o = test::HeadlessOptions();
    o.settingsPath = path;
    test::TestApp t(o);
    EXPECT_EQ(Settings::GetInt("SoundOn", 1), 0);
}

}  // namespace
}  // namespace hexpeg::platform
