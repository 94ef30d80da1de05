#include "Platform.h"
#include "TestEnvironment.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records what the walk reports, relative to the walked folder, and checks that tokens come back in
// nesting order.
class RecordingCallback : public Platform::DirTreeCallback {
public:
    explicit RecordingCallback(std::string root) : root(std::move(root)) {}

    void handleFile(const std::string& path) override { files.insert(path.substr(root.size() + 1)); }
    std::uintptr_t enterDirectory(const std::string& name) override {
        entered.push_back(name);
        open.push_back(++nextToken);
        return nextToken;
    }
    void leaveDirectory(std::uintptr_t token) override {
        ASSERT_FALSE(open.empty());
        EXPECT_EQ(token, open.back());
        open.pop_back();
    }

    std::string root;
    std::set<std::string> files;
    std::vector<std::string> entered;
    std::vector<std::uintptr_t> open;
    std::uintptr_t nextToken = 100;
};

struct WalkCase {
    const char* what;
    const char* suffix;
    unsigned depthLimit;
    std::set<std::string> files;
    std::set<std::string> entered;
};

class FolderWalk : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"a.yaml", "Notes.txt", ".dot.yaml", ".hidden/h.yaml", "Sub/b.yaml",
                                 "Sub/Deeper/c.yaml", "Sub/Deeper/d.txt"})
            writeTextFile(root / file, "x");
        fs::create_symlink(root / "a.yaml", root / "link.yaml");
        fs::create_directory_symlink(root / "Sub", root / "linkedFolder");
    }

    fs::path root = testsupport::makeTemporaryFolder("walk");
};

TEST_F(FolderWalk, VisitsWantedFilesAndFoldersWithinTheDepthLimit) {
    const WalkCase cases[] = {
        {"unlimited, .yaml",
         ".yaml",
         0,
         {"a.yaml", ".dot.yaml", "Sub/b.yaml", "Sub/Deeper/c.yaml"},
         {"Sub", "Deeper"}},
        {"this folder only", ".yaml", 1, {"a.yaml", ".dot.yaml"}, {}},
        {"two levels", ".yaml", 2, {"a.yaml", ".dot.yaml", "Sub/b.yaml"}, {"Sub"}},
        {"no suffix", nullptr, 1, {"a.yaml", "Notes.txt", ".dot.yaml"}, {}},
        {"suffix longer than every name", ".a-very-long-suffix.yaml", 0, {}, {"Sub", "Deeper"}},
        {"suffix is case-sensitive", ".YAML", 1, {}, {}},
    };
    for (const WalkCase& c : cases) {
        RecordingCallback callback(root.string());
        Platform::forEachFileInDir(root.string(), callback, c.suffix, c.depthLimit);
        EXPECT_EQ(callback.files, c.files) << c.what;
        EXPECT_EQ(std::set<std::string>(callback.entered.begin(), callback.entered.end()), c.entered)
            << c.what;
        EXPECT_EQ(callback.entered.size(), c.entered.size()) << c.what << ": a folder entered twice";
        EXPECT_TRUE(callback.open.empty()) << c.what;
    }
}

TEST_F(FolderWalk, MissingFolderReportsNothing) {
    RecordingCallback callback((root / "absent").string());
    Platform::forEachFileInDir((root / "absent").string(), callback, ".yaml", 0);
    EXPECT_TRUE(callback.files.empty());
    EXPECT_TRUE(callback.entered.empty());
}

} // namespace
