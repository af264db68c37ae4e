// Reading the game's files: only regular files, held to a size limit before a byte is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/app/Files.h"

namespace hexpeg::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own. The process id in the name keeps runs at the same
// time apart, and SetUp clears what a killed run with the same id left behind.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexpeg-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilesTest, ReadsOnlyRegularFilesWithinTheLimit) {
    // Each temporary stream closes at the end of its statement, so the bytes are in the file
    // before it is read.
    std::ofstream(At("small.json"), std::ios::binary) << "{\"a\":1}";
    // One byte over the limit of 100, and the next file exactly on it: the limit itself is still
    // allowed.
    std::ofstream(At("big.json"), std::ios::binary) << std::string(101, 'x');
    std::ofstream(At("exact.json"), std::ios::binary) << std::string(100, 'x');
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);  // no writer: opening it would block
    fs::create_symlink("/dev/zero", At("zero"));       // reading it would never end
    fs::create_symlink(At("small.json"), At("link.json"));
    fs::create_directories(At("folder"));
    // Sparse: huge by its size, nothing on disk.
    std::ofstream(At("sparse"));
    // 2^40 bytes, or 1 TiB, so it must be refused by its size and not by reading it.
    fs::resize_file(At("sparse"), 1ull << 40);

    // A link is judged by its target: the one to small.json is read, the one to /dev/zero is
    // refused.
    const struct {
        const char* name;
        ReadStatus status;
        std::string content;
        std::string error;
    } cases[] = {
        {"small.json", ReadStatus::Ok, "{\"a\":1}", ""},
        {"link.json", ReadStatus::Ok, "{\"a\":1}", ""},
        {"exact.json", ReadStatus::Ok, std::string(100, 'x'), ""},
        {"big.json", ReadStatus::TooLarge, "", "is larger than 100 bytes"},
        {"sparse", ReadStatus::TooLarge, "", "is larger than 100 bytes"},
        {"missing.json", ReadStatus::Missing, "", "does not exist"},
        {"fifo", ReadStatus::NotRegular, "", "is not a regular file"},
        {"zero", ReadStatus::NotRegular, "", "is not a regular file"},
        {"folder", ReadStatus::NotRegular, "", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so a refused read must also empty the output and not leave old text for
        // the caller.
        std::string out = "left over", error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadRegularFile(At(c.name), 100, out, error), c.status);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(out, c.content);
        EXPECT_EQ(error, c.error);
    }
}

TEST(JsonDepth, CountsArraysAndObjectsOutsideStrings) {
    // Object, array, object, array: four levels at the deepest point, so a limit of 4 passes and 3
    // does not.
    EXPECT_TRUE(JsonDepthWithin("{\"a\":[1,{\"b\":[]}]}", 4));
    EXPECT_FALSE(JsonDepthWithin("{\"a\":[1,{\"b\":[]}]}", 3));
    EXPECT_TRUE(JsonDepthWithin("[\"[[[[\", \"\\\"[[[\"]", 1));  // brackets in text, escaped quotes
    // Each closing bracket gives its level back, so neighbours do not add up.
    EXPECT_TRUE(JsonDepthWithin("[][][][]", 1));
    EXPECT_FALSE(JsonDepthWithin(std::string(100000, '['), 32));
}

}  // namespace
}  // namespace hexpeg::platform
