// Unpacking the archives an import reads: what a plain one gives, and what a hostile one is
// refused for, with nothing written outside the folder it unpacks into.
#include "app/ImportArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace {
namespace fs = std::filesystem;
using testing_support::ArchiveFormat;
using testing_support::FileEntry;
using testing_support::ZipEntry;

// Binary mode keeps the bytes as they are on Windows too. A file that cannot be opened reads as an
// empty string, not as an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every path under `folder`, relative to it.
std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directory iteration has no fixed order, so the paths are sorted before they are compared
    // with a written-out list.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ImportArchive, UnpacksFilesAndFolders) {
    testing_support::TempDir dir;
    // Far longer than the other entries, and compared whole after unpacking, so a cut or repeated
    // block would show.
    const std::string big(200000, 'x');
    testing_support::WriteZip(dir.Path() / "pack.zip",
                              {{"Pack/", "", ZipEntry::Kind::Folder},
                               FileEntry("Pack/Song One/song.sm", "#TITLE:One;"),
                               FileEntry("Pack\\Song Two\\song.ssc", "#TITLE:Two;"),  // made on Windows
                               FileEntry("./Pack/Song One/audio.ogg", big),
                               {"Pack/streamed.txt", "no size in its header", ZipEntry::Kind::File, false}});
    fs::create_directory(dir.Path() / "out");
    const app::UnpackedArchive unpacked = app::UnpackArchive(dir.Path() / "pack.zip", dir.Path() / "out");
    // Five entries but four files: the folder entry is not counted.
    EXPECT_EQ(unpacked.files, 4u);
    // The two song files hold 11 bytes each and the streamed one 21, so the total is 200043. The
    // sizes counted are the unpacked ones.
    EXPECT_EQ(unpacked.bytes, 11u + 11u + big.size() + 21u);
    // Backslashes become folder separators and a leading "./" is dropped, so all entries meet
    // under one Pack folder.
    EXPECT_EQ(Tree(dir.Path() / "out"),
              (std::vector<std::string>{"Pack", "Pack/Song One", "Pack/Song One/audio.ogg", "Pack/Song One/song.sm",
                                        "Pack/Song Two", "Pack/Song Two/song.ssc", "Pack/streamed.txt"}));
    EXPECT_EQ(ReadFile(dir.Path() / "out" / "Pack" / "Song One" / "audio.ogg"), big);
    EXPECT_EQ(ReadFile(dir.Path() / "out" / "Pack" / "streamed.txt"), "no size in its header");
}

TEST(ImportArchive, HostileEntriesRefuseTheArchiveAndNothingLandsOutside) {
    testing_support::TempDir dir;
    // Lies right beside the target folders, which is where a single step up from any of them
    // leads.
    const fs::path outside = dir.Path() / "outside.txt";  // what an escaping entry would write
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        ArchiveFormat format;
        const char* reason;
        app::ArchiveLimits limits;
    };
    // In order: bytes for one entry, bytes for the whole archive, and number of entries. The last
    // four cases each go past one of them: 1001 or 50000 bytes in one file, 3000 in all, and 6
    // entries.
    const app::ArchiveLimits small{1000, 2500, 5};
    const std::string kb(1000, 'a');
    // The entry made from this carries no size in its header, so the limit can take effect only by
    // counting bytes as they come out.
    const std::string zeros(50000, '\0');  // deflates to almost nothing
    // Each case expects its own reason, so an archive refused for some other cause still fails the
    // test. In the symbolic link case the second entry has the link's name, and writing it through
    // the link would reach outside.txt. Empty limits mean the defaults.
    const Case cases[] = {
        {"a climb out", {FileEntry("ok.txt", "x"), FileEntry("../outside.txt", "evil")}, ArchiveFormat::Zip,
         "the entry \"../outside.txt\" leads out of the archive's folder", {}},
        {"a climb out further in", {FileEntry("a/b/../../../outside.txt", "evil")}, ArchiveFormat::Zip, "leads out", {}},
        {"a Windows climb", {FileEntry("a\\..\\..\\outside.txt", "evil")}, ArchiveFormat::Zip, "leads out", {}},
        {"an absolute name", {FileEntry(outside.string(), "evil")}, ArchiveFormat::Zip, "is an absolute path", {}},
        {"a drive letter", {FileEntry("C:\\outside.txt", "evil")}, ArchiveFormat::Zip, "is an absolute path", {}},
        {"a symbolic link", {{"link", "../outside.txt", ZipEntry::Kind::Symlink}, FileEntry("link", "evil")},
         ArchiveFormat::Zip, "the entry \"link\" is a link", {}},
        {"a hard link", {FileEntry("a.txt", "x"), {"b.txt", "a.txt", ZipEntry::Kind::Hardlink}}, ArchiveFormat::Tar,
         "the entry \"b.txt\" is a link", {}},
        {"a fifo", {{"pipe", "", ZipEntry::Kind::Fifo}}, ArchiveFormat::Tar, "is not a regular file or folder", {}},
        {"a name twice", {FileEntry("a.txt", "one"), FileEntry("a.txt", "two")}, ArchiveFormat::Zip,
         "the entry \"a.txt\" is in the archive twice", {}},
        {"a file where a folder goes", {FileEntry("a", "one"), FileEntry("a/b.txt", "two")}, ArchiveFormat::Zip,
         "is a file and a folder", {}},
        {"too large by its header", {FileEntry("big.wav", kb + "b")}, ArchiveFormat::Zip,
         "the entry \"big.wav\" unpacks to more than", small},
        {"too large as it unpacks", {{"bomb.wav", zeros, ZipEntry::Kind::File, false}}, ArchiveFormat::Zip,
         "the entry \"bomb.wav\" unpacks to more than", small},
        {"too large in all", {FileEntry("1", kb), FileEntry("2", kb), FileEntry("3", kb)}, ArchiveFormat::Zip,
         "in all", small},
        {"too many entries", {FileEntry("1", ""), FileEntry("2", ""), FileEntry("3", ""), FileEntry("4", ""),
                              FileEntry("5", ""), FileEntry("6", "")}, ArchiveFormat::Zip, "more than 5 entries", small},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new archive and target, so nothing left by one can change the next.
        // The tar cases are named .zip as well, and still have to be refused for what their
        // entries are.
        const fs::path archive = dir.Path() / ("case" + std::to_string(++n) + ".zip");
        const fs::path target = dir.Path() / ("out" + std::to_string(n));
        testing_support::WriteZip(archive, c.entries, c.format);
        fs::create_directory(target);
        try {
            (void)app::UnpackArchive(archive, target, c.limits);
            ADD_FAILURE() << "unpacked";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // symlink_status does not follow links, so even a dangling link at this place would count
        // as something written.
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        for (const auto& entry : fs::recursive_directory_iterator(target))
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(entry.path()))) << entry.path();
    }
    // Only the archives and the folders they unpacked into.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("case", 0) == 0 || name.rfind("out", 0) == 0) << name;
    }
}

TEST(ImportArchive, WhatIsNoArchiveIsRefused) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // archive is opened.
    std::ofstream(dir.Path() / "song.osz") << "this is text, not a zip";
    fs::create_directory(dir.Path() / "out");
    try {
        (void)app::UnpackArchive(dir.Path() / "song.osz", dir.Path() / "out");
        ADD_FAILURE() << "unpacked";
    } catch (const std::runtime_error& error) {
        // The message must name the archive, so that a player who dropped several can tell which
        // one it was.
        EXPECT_NE(std::string(error.what()).find("\"song.osz\""), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
}

TEST(ImportArchive, TheUnpackFolderGoesWithEverythingInIt) {
    fs::path path;
    {
        app::UnpackFolder folder;
        // Copied out, because the folder object is gone by the time the path is checked.
        path = folder.Path();
        ASSERT_TRUE(fs::is_directory(path));
        fs::create_directories(path / "a" / "b");
        // The stream is closed again at once; a file still open could keep the folder from being
        // deleted on Windows.
        std::ofstream(path / "a" / "b" / "c.txt") << "x";
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
