/*
 * Checks a folder scanner that gathers files and subfolders under a base path. Filters for
 * endings, file names and folders are set first, then ScanDir fills the sorted lists `filePaths`
 * and `directories`, from which GetFiles selects. The fixture's tests use a small tree in the test
 * file system, while the last test works on the real disk because it needs symbolic links.
 */
#include "Qelt/core/directorytree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/seams.h"

namespace {

class DirectoryTreeTest : public testing::Test {
 protected:
  // The tree holds what the filters must tell apart: an upper-case ending, a file without one, the
  // same file name in two folders, and an empty folder.
  void SetUp() override {
    for (const char16_t* path : {u"base/a.XML", u"base/b.txt", u"base/sub/c.xml", u"base/sub/deeper/d.xml",
                                 u"base/Default/database_people.xml", u"base/Default/news.xml",
                                 u"base/database_people.xml", u"base/README"}) {
      seams.files->SetFile(path, "x");
    }
    seams.files->CreateFolder(u"base/empty");
  }

  ScopedSeams seams;
  TDirectoryTree tree;
};

using Paths = std::vector<String>;

}  // namespace

TEST_F(DirectoryTreeTest, ScanFiltersByEndingAndSortsRelativePaths) {
  tree.SimpleInit(u"base");
  tree.SetIncludeFileEndings({u"XML"}, 1);
  EXPECT_EQ(tree.ScanDir(u"", 1), 1);
  // Sorting is case-sensitive, so "Default" comes before "a.XML". The ending filter ignores case
  // and accepts both "XML" and "xml".
  EXPECT_EQ(tree.filePaths, (Paths{u"Default/database_people.xml", u"Default/news.xml", u"a.XML",
                                   u"database_people.xml", u"sub/c.xml", u"sub/deeper/d.xml"}));
  // Folders are listed even when no file in them passes the filter, as with "empty".
  EXPECT_EQ(tree.directories, (Paths{u"Default", u"empty", u"sub", u"sub/deeper"}));
}

TEST_F(DirectoryTreeTest, ExclusionsApplyInEveryFolder) {
  // After the base path come the included endings, excluded endings, included folders and excluded
  // folders.
  tree.Init(u"base", {u"xml"}, {}, {u"*"}, {u"deeper"});
  // Given without its ending and in another case, this still removes the file from both folders
  // that have it.
  tree.SetExcludeFileNames({u"Database_People"}, 1);
  tree.ScanDir(u"", 1);
  EXPECT_EQ(tree.filePaths, (Paths{u"Default/news.xml", u"a.XML", u"sub/c.xml"}));

  tree.Init(u"base", {}, {u"xml", u"txt"}, {u"*"}, {u"base/sub"});  // a full path excludes too
  tree.ScanDir(u"", 1);
  EXPECT_EQ(tree.filePaths, (Paths{u"README"}));
}

TEST_F(DirectoryTreeTest, FolderIncludesNeedTheNameAndThePathOrAStar) {
  tree.Init(u"base", {u"*"}, {}, {}, {});  // no include folders: no subfolder is entered
  tree.ScanDir(u"", 1);
  EXPECT_EQ(tree.filePaths, (Paths{u"README", u"a.XML", u"b.txt", u"database_people.xml"}));
  EXPECT_TRUE(tree.directories.empty());

  tree.Init(u"base", {u"*"}, {}, {u"sub"}, {});  // the name alone is not enough
  tree.ScanDir(u"", 1);
  EXPECT_TRUE(tree.directories.empty());
  // With name and path both listed, "sub" is entered. "sub/deeper" has neither in the list and
  // stays out.
  tree.Init(u"base", {u"*"}, {}, {u"sub", u"base/sub"}, {});
  tree.ScanDir(u"", 1);
  EXPECT_EQ(tree.directories, Paths{u"sub"});
}

TEST_F(DirectoryTreeTest, AddFileKeepsTheFirstPositionAndGetFilesFilters) {
  tree.SimpleInit(u"base");
  tree.ScanDir(u"", 1);
  const Paths before = tree.filePaths;
  // Adding a known path changes nothing, even for the last entry, while a new path goes to the
  // front.
  tree.AddFile(before.back(), 1);
  EXPECT_EQ(tree.filePaths, before);
  tree.AddFile(u"first.xml", 1);
  EXPECT_EQ(tree.filePaths.front(), u"first.xml");

  EXPECT_TRUE(tree.GetFiles(u"", u"", u"", u"Default").empty());  // parts match only in lower case
  EXPECT_EQ(tree.GetFiles(u"", u"", u"", u"default"),
            (Paths{u"Default/database_people.xml", u"Default/news.xml"}));
  EXPECT_EQ(tree.GetFiles(u"news.xml"), Paths{u"Default/news.xml"});
  EXPECT_EQ(tree.GetFiles(u"", u"XML", u"sub/"), (Paths{u"sub/c.xml", u"sub/deeper/d.xml"}));
  EXPECT_EQ(tree.GetFiles(u"", u"", u"", u"", u"people"),
            (Paths{u"Default/database_people.xml", u"database_people.xml"}));
}

TEST_F(DirectoryTreeTest, UnreadableFolderAndAbsolutePaths) {
  tree.SimpleInit(u"base");
  // A folder that cannot be read gives 0 and leaves the list empty.
  EXPECT_EQ(tree.ScanDir(u"missing", 1), 0);
  EXPECT_TRUE(tree.filePaths.empty());
  // Paths now keep the base folder, and GetURI must not put it in front a second time.
  tree.relativePaths = 0;
  tree.ScanDir(u"base/sub", 0);
  EXPECT_EQ(tree.filePaths, (Paths{u"base/sub/c.xml", u"base/sub/deeper/d.xml"}));
  EXPECT_EQ(tree.GetURI(u"base/x"), u"base/x");
}

TEST(DirectoryTree, FolderLinkBackIsListedButNotEnteredAgain) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "zevra_directorytree_test";
  // Clears what an interrupted earlier run may have left, since the links below cannot be created
  // over existing ones.
  fs::remove_all(root);
  fs::create_directories(root / "sub");
  std::ofstream(root / "sub" / "a.xml") << "x";
  // Both links lead back to the root: ".." is resolved from "sub", "." from the root itself.
  // Entering them would list a.xml again under longer paths, or never end.
  fs::create_directory_symlink("..", root / "sub" / "up");
  fs::create_directory_symlink(".", root / "self");

  TDirectoryTree tree;
  tree.SimpleInit(FromUtf8(root.string()));
  EXPECT_EQ(tree.ScanDir(u"", 1), 1);
  EXPECT_EQ(tree.filePaths, Paths{u"sub/a.xml"});
  EXPECT_EQ(tree.directories, (Paths{u"self", u"sub", u"sub/up"}));
  fs::remove_all(root);
}
