// The FTP upload against pyftpdlib on loopback.
#include "mailer/core/ftptransfer.h"
#include "mailer/tests/loopback.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace tn::mailer::test {
namespace {

namespace fs = std::filesystem;

// Records what the upload reports.
struct Recorder : CFTPTransferer {
    std::vector<unsigned> statuses;
    std::vector<std::pair<unsigned, std::string>> errors;
    uint64_t lastDone = 0, lastSize = 0;
    std::function<void(uint64_t)> onProgress;
    void OnError(unsigned id, const std::string& text) override { errors.emplace_back(id, text); }
    void SetStatusFormat(unsigned id, const std::string&) override { statuses.push_back(id); }
    void SetStatusId(unsigned id) override { statuses.push_back(id); }
    void OnProgress(uint64_t done, bool, uint64_t size) override {
        lastDone = done;
        lastSize = size;
        if (onProgress) onProgress(done);
    }
};

struct FtpLoopback : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_ftp_" + std::to_string(::getpid()));
    fs::path root = dir / "root";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(root / "upload");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Every byte value, line ends of both kinds among them: an ASCII transfer would change it.
    fs::path Package(size_t size) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i)
            data[i] = i % 7 == 0 ? '\n' : i % 11 == 0 ? '\r' : char(i * 31);
        std::ofstream(dir / "dump-2013-3-5 090407.zip", std::ios::binary) << data;
        return dir / "dump-2013-3-5 090407.zip";
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void Point(CFTPTransferer& t, uint16_t port, const fs::path& local) {
        t.server = "127.0.0.1";
        t.port = port;
        t.localFile = local.string();
        t.remoteFile = "upload/" + local.filename().string();
        t.connectTimeout = 15000;
        t.rateLimit = 200000000;
    }
};

TEST_F(FtpLoopback, AnonymousBinaryUploadUnderTheRemotePrefix) {
    LoopbackServer server({"ftp", root.string()});
    const fs::path local = Package(100000);
    Recorder t;
    Point(t, server.port(), local);
    EXPECT_TRUE(t.Transfer());
    EXPECT_TRUE(t.errors.empty()) << t.errors.front().second;
    EXPECT_TRUE(Bytes(root / "upload" / "dump-2013-3-5 090407.zip") == Bytes(local));
    EXPECT_EQ(t.lastDone, 100000u);
    EXPECT_EQ(t.lastSize, 100000u);
    EXPECT_EQ(t.statuses, (std::vector<unsigned>{104, 105, 106, 103, 122}));
}

TEST_F(FtpLoopback, AccountsAndRefusals) {
    LoopbackServer server({"ftp", root.string(), "--user", "collector:s3cret", "--anonymous", "elr"});
    const fs::path local = Package(5000);
    {
        Recorder t;
        Point(t, server.port(), local);
        t.userName = "collector";
        t.password = "s3cret";
        EXPECT_TRUE(t.Transfer());
        EXPECT_TRUE(Bytes(root / "upload" / local.filename()) == Bytes(local));
    }
    {
        Recorder t;
        Point(t, server.port(), local);
        t.userName = "collector";
        t.password = "wrong";
        EXPECT_FALSE(t.Transfer());
        ASSERT_EQ(t.errors.size(), 1u);
        EXPECT_EQ(t.errors[0].first, 111u);
        EXPECT_EQ(t.errors[0].second.substr(0, 3), "530") << t.errors[0].second;
    }
    {
        // Anonymous users may not write here: the server's own refusal is the explanation.
        Recorder t;
        Point(t, server.port(), local);
        EXPECT_FALSE(t.Transfer());
        ASSERT_EQ(t.errors.size(), 1u);
        EXPECT_EQ(t.errors[0].first, 107u);
        EXPECT_EQ(t.errors[0].second.substr(0, 3), "550") << t.errors[0].second;
    }
    {
        Recorder t;
        Point(t, server.port(), dir / "missing.zip");
        EXPECT_FALSE(t.Transfer());
        ASSERT_EQ(t.errors.size(), 1u);
        EXPECT_EQ(t.errors[0].first, 133u);
    }
}

TEST_F(FtpLoopback, AServerThatNeverGreetsRunsOutOfTime) {
    LoopbackServer server({"silent"});
    Recorder t;
    Point(t, server.port(), Package(100));
    t.connectTimeout = 500;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(t.Transfer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0].first, 111u);
    EXPECT_EQ(t.errors[0].second, CFTPTransferer::ErrorText(28)); // libcurl's time-out
}

TEST_F(FtpLoopback, AbortEndsTheUploadAtOnceWithoutAnError) {
    LoopbackServer server({"ftp", root.string()});
    Recorder t;
    Point(t, server.port(), Package(400000));
    t.rateLimit = 40; // 40 bytes a millisecond: ten seconds for the whole file
    std::thread aborter;
    t.onProgress = [&](uint64_t) {
        if (!aborter.joinable()) aborter = std::thread([&t] { t.Abort(); });
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(t.Transfer());
    aborter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(t.errors.empty());
}

TEST_F(FtpLoopback, ExplicitTlsWheneverOfferedAndAlwaysToAnotherMachine) {
    // The server of --tls refuses every login and transfer that is not over TLS, so an upload
    // it takes went encrypted; its own network address stands for a machine elsewhere.
    const std::string address = NonLoopbackAddress();
    const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
    ASSERT_TRUE(MakeTestCertificate(dir.string(), address));
    setenv("SSL_CERT_FILE", cert.c_str(), 1);
    const fs::path local = Package(70000);
    struct Case {
        const char* what;
        bool elsewhere, tls, uploads;
    } cases[] = {
        {"loopback, TLS offered", false, true, true},
        {"elsewhere, TLS offered", true, true, true},
        {"elsewhere, plain only", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.elsewhere && address.empty()) continue; // no network address besides loopback
        fs::remove(root / "upload" / local.filename());
        std::vector<std::string> args{"ftp", root.string(), "--user", "collector:s3cret"};
        if (c.tls) args.insert(args.end(), {"--tls", cert.string(), key.string()});
        LoopbackServer server(args, {}, c.elsewhere ? address : std::string());
        Recorder t;
        Point(t, server.port(), local);
        if (c.elsewhere) t.server = address;
        t.userName = "collector";
        t.password = "s3cret";
        EXPECT_EQ(t.Transfer(), c.uploads);
        EXPECT_EQ(fs::exists(root / "upload" / local.filename()), c.uploads);
        if (c.uploads) {
            EXPECT_TRUE(t.errors.empty()) << t.errors.front().second;
            EXPECT_TRUE(Bytes(root / "upload" / local.filename()) == Bytes(local));
        } else {
            ASSERT_EQ(t.errors.size(), 1u);
            EXPECT_EQ(t.errors[0].first, 111u); // refused while connecting, before the login
        }
    }
    unsetenv("SSL_CERT_FILE");
}

// The FTP default port, 2121, is one any local account may listen on. A plain user's upload
// logs in (and sends the package) in clear only to a server whose socket is that user's or
// root's; to another user's it goes over TLS or not at all.
TEST_F(FtpLoopback, NoLoginInClearToAnotherUsersServerOnThisMachine) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
    ASSERT_TRUE(MakeTestCertificate(dir.string()));
    fs::permissions(key, fs::perms::others_read, fs::perm_options::add);
    fs::permissions(root / "upload", fs::perms::all);
    const fs::path local = Package(30000);
    const tn::test::TestUser other = tn::test::OtherUser();
    const struct Case {
        const char* what;
        const tn::test::TestUser* server; // null: root's
        bool tls, uploads;
    } cases[] = {
        {"another user's, plain", &other, false, false},
        {"another user's, TLS", &other, true, true},
        {"the user's own, plain", &*victim, false, true},
        {"root's, plain", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root / "upload" / local.filename());
        std::vector<std::string> args{"ftp", root.string(), "--user", "collector:s3cret"};
        if (c.tls) args.insert(args.end(), {"--tls", cert.string(), key.string()});
        LoopbackServer server(args, {}, {}, c.server);
        const uint16_t port = server.port();
        EXPECT_TRUE(tn::test::AsUser(*victim, [&] {
            ::setenv("SSL_CERT_FILE", cert.c_str(), 1);
            Recorder t;
            Point(t, port, local);
            t.userName = "collector";
            t.password = "s3cret";
            const bool done = t.Transfer();
            if (c.uploads) return done && t.errors.empty();
            // Refused while connecting, before the login.
            return !done && t.errors.size() == 1 && t.errors[0].first == 111u;
        }));
        EXPECT_EQ(fs::exists(root / "upload" / local.filename()), c.uploads);
    }
}

TEST(FtpTransfer, AbortBeforeTheStartEndsItBeforeItConnects) {
    Recorder t;
    t.server = "127.0.0.1";
    t.port = 9; // nothing is ever reached
    t.localFile = "/proc/self/exe";
    t.remoteFile = "x";
    t.Abort();
    EXPECT_FALSE(t.Transfer());
    EXPECT_TRUE(t.errors.empty());
}

} // namespace
} // namespace tn::mailer::test
