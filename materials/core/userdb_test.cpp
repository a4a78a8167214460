// Database files: which paths may become a user database, making one from the template, and
// an older database's clear-text password turned into a verifier.
#include "materials/core/userdb.h"

#include "common/db/ownerpwd.h"
#include "materials/core/query.h"
#include "materials/core/testdb.h"

#include "platform/base/victim_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tnmat {
namespace {

using namespace tnmat::test;

TEST(UserDatabase, TheDeliveredFilesAndOpenDatabasesAreRefusedByIdentity) {
    TempFolder tmp;
    const fs::path program = tmp.dir / "bin";
    fs::create_directories(program);
    CopyDelivered("tqmat2.tdb", program / "tqmat2.tdb");
    CopyDelivered("STDB.tdb", program / "STDB.tdb");
    const fs::path open = CopyDelivered("STDB.tdb", tmp.dir / "mine.tdb");
    fs::create_symlink(open, tmp.dir / "link.tdb");
    fs::create_hard_link(program / "tqmat2.tdb", tmp.dir / "general-copy.tdb");
    struct Case {
        fs::path path;
        UserPathCheck expected;
    } const cases[] = {
        {program / "tqmat2.tdb", UserPathCheck::Reserved},
        {program / ".." / "bin" / "STDB.tdb", UserPathCheck::Reserved},
        {tmp.dir / "elsewhere" / "STDB.tdb", UserPathCheck::Reserved},
        {tmp.dir / "general-copy.tdb", UserPathCheck::Reserved},
        {tmp.dir / "link.tdb", UserPathCheck::Open},
        {tmp.dir / "." / "mine.tdb", UserPathCheck::Open},
        {tmp.dir / "mySTDB.tdb", UserPathCheck::Free},
        {tmp.dir / "new.tdb", UserPathCheck::Free},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUserDatabasePath(c.path, program, {open}), c.expected) << c.path;
    EXPECT_TRUE(FindGeneralDatabase(program));
    EXPECT_FALSE(FindGeneralDatabase(tmp.dir));
}

TEST(UserDatabase, ANewDatabaseIsTheTemplateWithItsOwnerAndAFailureKeepsTheOldFile) {
    TempFolder tmp;
    const fs::path target = tmp.dir / "new.tdb";
    const std::string verifier = tn::db::MakeOwnerPasswordValue(false, "s3cret", 1000);
    std::string error;
    ASSERT_TRUE(CreateUserDatabaseFile(kBin / "STDB.tdb", target, verifier, "Foundry's own", &error))
        << error;
    EXPECT_EQ(Sqlite(target, "SELECT USR_NAME, USR_MEMO FROM TB_USR;"),
              "Tarnovalis_Default_User|Foundry's own\n");
    EXPECT_EQ(Sqlite(target, "SELECT count(*) FROM TB_MDB;"),
              Sqlite(kBin / "STDB.tdb", "SELECT count(*) FROM TB_MDB;"));
    EXPECT_EQ(Sqlite(target, "PRAGMA integrity_check;"), "ok\n");
    std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(target));
    const std::optional<OwnerRow> owner = ReadOwnerRow(*c);
    ASSERT_TRUE(owner && owner->present);
    EXPECT_TRUE(tn::db::OwnerPasswordMatches(owner->password, "s3cret"));
    EXPECT_FALSE(IsClearTextPassword(owner->password));
    c.reset();

    const std::string before = ReadBytes(target);
    EXPECT_FALSE(CreateUserDatabaseFile(tmp.dir / "missing.tdb", target, "_KXVA_", "", &error));
    EXPECT_TRUE(ReadBytes(target) == before);
    // A template whose owner table cannot take the row.
    const fs::path broken = CopyDelivered("STDB.tdb", tmp.dir / "broken.tdb");
    RawSql(broken, "DROP TABLE TB_USR;");
    EXPECT_FALSE(CreateUserDatabaseFile(broken, target, "_KXVA_", "", &error));
    EXPECT_TRUE(ReadBytes(target) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir), fs::directory_iterator()), 2)
        << "no temporary left";
}

// The shipped key deciphers every installation's databases, so a password keeps nobody from
// reading a database file: a new user database is readable by its user alone, whatever the
// umask, and so is its temporary while it is made.
TEST(UserDatabase, ANewDatabaseIsTheUsersAlone) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    TempFolder tmp;
    ASSERT_EQ(::chmod(tmp.dir.c_str(), 0755), 0);
    const fs::path folder = tmp.dir / "team", target = folder / "foundry.tdb";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_TRUE(tn::test::AsUser(*victim, [&] {
        const std::string verifier = tn::db::MakeOwnerPasswordValue(false, "s3cret", 1000);
        return CreateUserDatabaseFile(kBin / "STDB.tdb", target, verifier, "Foundry's own", nullptr);
    })); // umask 022
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, victim->uid);
    EXPECT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] { return ::open(target.c_str(), O_RDONLY) < 0; }));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(UserDatabase, AClearTextPasswordIsReplacedByItsVerifier) {
    TempFolder tmp;
    const fs::path file = CopyDelivered("STDB.tdb", tmp.dir / "old.tdb");
    RawSql(file, "INSERT INTO TB_USR VALUES ('owner', 'plain pw', 'from an older version');");
    std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
    std::optional<OwnerRow> owner = ReadOwnerRow(*c);
    ASSERT_TRUE(owner);
    EXPECT_TRUE(IsClearTextPassword(owner->password));
    EXPECT_TRUE(tn::db::OwnerPasswordMatches(owner->password, "plain pw"));
    ASSERT_TRUE(StoreOwnerVerifier(*c, *owner->password, "plain pw"));
    owner = ReadOwnerRow(*c);
    EXPECT_TRUE(tn::db::IsOwnerPasswordVerifier(*owner->password));
    EXPECT_TRUE(tn::db::OwnerPasswordMatches(owner->password, "plain pw"));
    EXPECT_FALSE(tn::db::OwnerPasswordMatches(owner->password, "plain"));
    EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM TB_USR WHERE USR_PWD LIKE '%plain%';"), "0\n");
}

} // namespace
} // namespace tnmat
