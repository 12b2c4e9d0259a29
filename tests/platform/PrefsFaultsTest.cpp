// The preferences store under faults a player's machine can have: another program holding the
// database, a read-only or full disk, a table of another layout, garbage. In every case nothing
// is set aside but a file that is not a database, nothing committed is lost, and the player is
// told once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::SmallDisk;
using testing_support::TempDir;

namespace {

// Given to Prefs as its second argument, in milliseconds, where a test expects the store to be
// refused, so that it gives up soon.
constexpr int kShortWaitMs = 20;

class PrefsFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so lines from an earlier test are dropped before
        // one searches it.
        Log::SetEcho(false);
        Log::ClearRecent();
    }

    // A store holding two committed values, closed again.
    static void Seed(const std::filesystem::path& file) {
        Prefs prefs(file);
        // A failed ASSERT returns from Seed alone; the calling test goes on and fails later in its
        // own checks.
        ASSERT_TRUE(prefs.WriteInt("Brindle_tolvane0", 4200).Ok());
        ASSERT_TRUE(prefs.WriteString("optionsdata", "{\"instVol\":0.5}").Ok());
    }
    static void ExpectSeeded(const Prefs& prefs) {
        EXPECT_EQ(prefs.GetInt("Brindle_tolvane0"), 4200);
        EXPECT_EQ(prefs.GetString("optionsdata"), "{\"instVol\":0.5}");
    }
    // Looks for "broken" in the file names because a database set aside is renamed to the form
    // prefs.sqlite.broken-1. Subfolders are not searched.
    static bool NothingSetAside(const std::filesystem::path& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find("broken") != std::string::npos) return false;
        return true;
    }
    // Take hands over the waiting notices and empties the list, so a later Take that comes back
    // empty proves that nothing more was told.
    static void ExpectToldOnce() {
        const auto told = Notices::Take();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("cannot be saved"), std::string::npos) << told[0];
    }
};

// Another connection: for the process it is no different from another program.
struct OtherProgram {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file once something is written, which the layout test uses to
    // make its own database.
    explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.string().c_str(), &db); }
    // Closing the connection rolls back a transaction still open and gives up its locks.
    ~OtherProgram() { sqlite3_close(db); }
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Fills what is left of a filesystem with one file.
void FillUp(const std::filesystem::path& file) {
    // The loop ends only when a write fails, so the file must lie on a small mounted disk; on an
    // ordinary one it would use up the machine's space. The stream closes on return, so removing
    // the file later really frees the room.
    std::ofstream out(file, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

}  // namespace

TEST_F(PrefsFaults, ADatabaseLockedByAnotherProgramIsKeptAndWrittenOnceFree) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    Seed(file);
    {
        // Held by pointer so that the test can close this connection halfway while the store stays
        // open.
        auto other = std::make_unique<OtherProgram>(file);
        // In exclusive locking mode SQLite keeps its file lock after COMMIT, which shuts out
        // readers too. BEGIN EXCLUSIVE alone would not be enough for that in WAL mode, where
        // readers may go on beside a writer.
        ASSERT_TRUE(other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));
        ASSERT_TRUE(other->Exec("BEGIN EXCLUSIVE;"));

        Prefs prefs(file, kShortWaitMs);
        ASSERT_TRUE(prefs.Trouble());
        EXPECT_FALSE(prefs.ReadInt("Brindle_tolvane0").Ok()) << "a read under the lock is an error, not a default";
        // GetInt turns the read error into the caller's default. The -1 differs from the stored
        // 4200, so a value that got through would show.
        EXPECT_EQ(prefs.GetInt("Brindle_tolvane0", -1), -1);
        const auto write = prefs.WriteInt("Brindle_tolvane1", 77);
        EXPECT_FALSE(write.Ok());
        EXPECT_EQ(write.Error().file, file.string());
        EXPECT_EQ(prefs.GetInt("Brindle_tolvane1"), 77) << "the held value is what the game sees";
        EXPECT_EQ(prefs.PendingKeys(), std::vector<std::string>{"Brindle_tolvane1"});
        EXPECT_TRUE(NothingSetAside(dir.Path()));
        ExpectToldOnce();
        // A second key joins the held ones; the retry below has to write both.
        EXPECT_FALSE(prefs.WriteInt("Brindle_tolvane2", 5).Ok());
        EXPECT_TRUE(Notices::Take().empty()) << "told once per run";

        // Ends the other connection and its lock. The same Prefs object must then recover without
        // being built anew.
        other.reset();
        EXPECT_TRUE(prefs.RetryPendingWrites().Ok());
        EXPECT_TRUE(prefs.PendingKeys().empty());
        EXPECT_FALSE(prefs.Trouble());
    }
    // A new store holds no pending values, so what it returns was really committed to the file.
    Prefs again(file);
    ExpectSeeded(again);
    EXPECT_EQ(again.GetInt("Brindle_tolvane1"), 77);
    EXPECT_EQ(again.GetInt("Brindle_tolvane2"), 5);
}

TEST_F(PrefsFaults, ABusyWriterDelaysWritesButReadsGoOn) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    Seed(file);
    Prefs prefs(file, kShortWaitMs);
    OtherProgram other(file);
    // BEGIN IMMEDIATE takes the write lock but lets others read. The row stays uncommitted, so the
    // lock lasts until the COMMIT below.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs (key, int_value, is_int) VALUES ('theirs', 1, 1);"));
    ExpectSeeded(prefs);
    EXPECT_FALSE(prefs.WriteInt("Brindle_tolvane0", 9000).Ok());
    // The held 9000 hides the 4200 still in the file.
    EXPECT_EQ(prefs.GetInt("Brindle_tolvane0"), 9000);
    ASSERT_TRUE(other.Exec("COMMIT;"));
    EXPECT_TRUE(prefs.WriteString("other", "x").Ok()) << "the next write takes the held one along";
    EXPECT_TRUE(prefs.PendingKeys().empty());
    // The other program's row was committed after this store opened, so the read must reach the
    // database and not a copy made at opening.
    EXPECT_EQ(prefs.GetInt("theirs"), 1);
    EXPECT_TRUE(NothingSetAside(dir.Path()));
}

TEST_F(PrefsFaults, AReadOnlyDiskIsReadAndNothingIsSetAside) {
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", "1m");
    const auto folder = disk.Path();
    const auto file = folder / "prefs.sqlite";
    Seed(file);
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
        // Without a mount, permission bits stand in for the read-only disk. The folder is closed
        // as well because SQLite creates its journal files beside the database, and renaming a
        // file needs a writable folder.
        chmod(file.c_str(), 0444);
        chmod(folder.c_str(), 0555);
    }
    {
        Prefs prefs(file, kShortWaitMs);
        ExpectSeeded(prefs);
        // Trouble is reported although every seeded value could be read: being unable to write is
        // enough.
        EXPECT_TRUE(prefs.Trouble());
        EXPECT_FALSE(prefs.WriteInt("Brindle_tolvane0", 5000).Ok());
        EXPECT_EQ(prefs.GetInt("Brindle_tolvane0"), 5000);
        EXPECT_TRUE(NothingSetAside(folder));
        ExpectToldOnce();

        if (disk.Mounted()) {
            ASSERT_TRUE(disk.SetReadOnly(false));
        } else {
            // The folder is opened up again while prefs is alive, since the retry has to work on
            // the existing object.
            chmod(folder.c_str(), 0755);
            chmod(file.c_str(), 0644);
        }
        // Trouble may be empty, so value_or supplies a blank Error to keep the message itself
        // valid.
        EXPECT_TRUE(prefs.RetryPendingWrites().Ok()) << prefs.Trouble().value_or(Error{}).Text();
    }
    Prefs again(file);
    EXPECT_EQ(again.GetInt("Brindle_tolvane0"), 5000);
    EXPECT_EQ(again.GetString("optionsdata"), "{\"instVol\":0.5}");
}

TEST_F(PrefsFaults, AReadOnlyFolderWithoutADatabaseRunsOnHeldValues) {
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", "1m");
    const auto folder = disk.Path();
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
        chmod(folder.c_str(), 0555);
    }
    // There is no file to open and none can be created, so the store starts with no database
    // behind it.
    Prefs prefs(folder / "prefs.sqlite", kShortWaitMs);
    EXPECT_TRUE(prefs.Trouble());
    EXPECT_EQ(prefs.GetInt("score", 3), 3);
    EXPECT_FALSE(prefs.WriteInt("score", 10).Ok());
    EXPECT_EQ(prefs.GetInt("score"), 10);
    // Keys lists held values too, not just those in a database.
    EXPECT_EQ(prefs.Keys(), std::vector<std::string>{"score"});
    ExpectToldOnce();
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.SetReadOnly(false));
    } else {
        chmod(folder.c_str(), 0755);
    }
    // With the folder writable, the retry has to create the database before it can store the held
    // score.
    EXPECT_TRUE(prefs.RetryPendingWrites().Ok());
    EXPECT_TRUE(Files::Exists(folder / "prefs.sqlite"));
}

TEST_F(PrefsFaults, AFullDiskKeepsTheDatabaseAndTheValue) {
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", "512k");
    // There is no permission-bit substitute here: lack of space needs a filesystem with an end.
    if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a small filesystem that can be filled";
    const auto file = disk.Path() / "prefs.sqlite";
    Seed(file);
    // Opened before the disk is filled, so the store starts sound and the failure comes from the
    // write.
    Prefs prefs(file, kShortWaitMs);
    FillUp(disk.Path() / "filler");
    // About 49 blocks of the 4096 bytes FillUp writes, far more than the gap its last failed block
    // can leave, yet small enough for the 512k disk once the filler is gone.
    const std::string big(200000, 'b');
    const auto write = prefs.WriteString("big", big);
    EXPECT_FALSE(write.Ok());
    EXPECT_EQ(prefs.GetString("big"), big);
    ExpectSeeded(prefs);
    EXPECT_TRUE(NothingSetAside(disk.Path()));
    ExpectToldOnce();

    std::filesystem::remove(disk.Path() / "filler");
    EXPECT_TRUE(prefs.RetryPendingWrites().Ok()) << prefs.Trouble().value_or(Error{}).Text();
    Prefs again(file);
    EXPECT_EQ(again.GetString("big"), big);
    ExpectSeeded(again);
}

TEST_F(PrefsFaults, ATableOfAnotherLayoutIsLeftAlone) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        OtherProgram other(file);
        // The table has the store's name but neither its key nor its value columns. It is a valid
        // database, so it must be neither moved aside nor altered.
        ASSERT_TRUE(other.Exec("CREATE TABLE prefs (name TEXT, blob BLOB); INSERT INTO prefs VALUES ('kept', x'00');"));
    }
    {
        Prefs prefs(file, kShortWaitMs);
        ASSERT_TRUE(prefs.Trouble());
        // The message must name the layout as the cause, so this case is not mistaken for a lock
        // or a damaged file.
        EXPECT_NE(prefs.Trouble()->message.find("another layout"), std::string::npos) << prefs.Trouble()->message;
        EXPECT_EQ(prefs.GetInt("score", 1), 1);
        EXPECT_FALSE(prefs.WriteInt("score", 2).Ok());
        EXPECT_EQ(prefs.GetInt("score"), 2);
        ExpectToldOnce();
    }
    EXPECT_TRUE(NothingSetAside(dir.Path()));
    OtherProgram other(file);
    EXPECT_TRUE(other.Exec("SELECT 1 FROM prefs WHERE name = 'kept'")) << "their row is still there";
}

TEST_F(PrefsFaults, OnlyGarbageOrCorruptionIsSetAsideAndTheLogTellsTheTruth) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& file) {
             std::ofstream out(file, std::ios::binary | std::ios::trunc);
             // A fixed pattern, so each run sees the same bytes. It begins 0x00, 0xEF (7919 & 0xff
             // is 239), which is not the header of an SQLite file.
             for (int i = 0; i < 9000; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
         }},
        {"damaged pages of a real database",
         [](const std::filesystem::path& file) {
             Seed(file);
             {
                 // Some 20,000 bytes of text make the file span several pages. The block closes
                 // the store before the raw bytes are overwritten.
                 Prefs grow(file);
                 for (int i = 0; i < 200; ++i) grow.SetString("k" + std::to_string(i), std::string(100, 'v'));
             }
             // Opening for both in and out keeps the existing contents; out alone would truncate
             // the file.
             std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
             // The junk covers bytes 4106 to 7105, so the header at the start stays intact and the
             // file still looks like a database. The damage shows only when the later page is
             // read.
             io.seekp(4096 + 10);
             const std::string junk(3000, '\x7f');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.Path() / "prefs.sqlite";
        c.damage(file);
        // Read before the store opens, because opening moves the file to its new name.
        const std::string before = Files::ReadText(file);
        Log::ClearRecent();
        Prefs prefs(file);
        // The write succeeds because a new database is begun under the old name.
        EXPECT_TRUE(prefs.WriteInt("works", 1).Ok());
        EXPECT_EQ(Files::ReadText(dir.Path() / "prefs.sqlite.broken-1"), before) << "kept byte for byte";
        EXPECT_NE(Log::Recent().find("kept it as"), std::string::npos) << Log::Recent();
        Notices::Clear();
    }

    // Where the damaged file cannot be moved, the store says so and starts nothing on top of it.
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", "1m");
    if (!disk.Mounted()) GTEST_SKIP() << "needs root to make a folder read-only";
    const auto file = disk.Path() / "prefs.sqlite";
    // The garbage must be in place before the disk turns read-only.
    cases[0].damage(file);
    ASSERT_TRUE(disk.SetReadOnly(true));
    Log::ClearRecent();
    Prefs prefs(file, kShortWaitMs);
    // The rename fails here, so the log must not claim that a copy was kept.
    EXPECT_EQ(Log::Recent().find("kept it as"), std::string::npos) << Log::Recent();
    EXPECT_NE(Log::Recent().find("could not be moved aside"), std::string::npos) << Log::Recent();
    EXPECT_FALSE(prefs.WriteInt("score", 1).Ok());
    EXPECT_EQ(prefs.GetInt("score"), 1);
}
