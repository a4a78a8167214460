// The SMTP client against aiosmtpd on loopback; the mails read back with Python's email.
#include "mailer/core/netaddr.h"
#include "mailer/core/smtp.h"
#include "mailer/core/smtpreply.h"
#include "mailer/tests/loopback.h"

#include "platform/base/process.h"

#include <openssl/sha.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

namespace tn::mailer::test {
namespace {

namespace fs = std::filesystem;

std::string Base64(std::string_view s) {
    std::string out;
    Base64Append(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out);
    return out;
}

TEST(Base64, StandardAlphabetAndPadding) {
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg==");
    EXPECT_EQ(Base64("fo"), "Zm8=");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64("\xfb\xff\xfe"), "+//+");
}

TEST(SmtpErrorText, EveryFailureHasItsText) {
    EXPECT_EQ(SmtpErrorText(203), "Undefined at least one reciepent");
    EXPECT_EQ(SmtpErrorText(405), "Message is too big");
    EXPECT_EQ(SmtpErrorText(0), "");
    EXPECT_EQ(SmtpErrorText(999), "Undefined error id");
    // A failing wait and a connection not made in time are explained, not "Undefined".
    EXPECT_NE(SmtpErrorText(109), "Undefined error id");
    EXPECT_NE(SmtpErrorText(403), "Undefined error id");
}

TEST(SmtpReplyReader, JoinsContinuationLinesFedInPieces) {
    SmtpReplyReader reader;
    const std::string ehlo = "250-tn-test\r\n250-STARTTLS\r\n250-AUTH PLAIN LOGIN\r\n250 HELP\r\n334 VXNlcm5hbWU6\r\n";
    SmtpReply reply;
    for (char c : ehlo.substr(0, 20))
        reader.Feed(&c, 1);
    EXPECT_EQ(reader.Next(reply), SmtpReplyReader::Status::NeedMore);
    reader.Feed(ehlo.data() + 20, ehlo.size() - 20);
    ASSERT_EQ(reader.Next(reply), SmtpReplyReader::Status::Reply);
    EXPECT_EQ(reply.code, 250);
    EXPECT_EQ(reply.lines.size(), 4u);
    EXPECT_TRUE(reply.Offers("starttls"));
    EXPECT_TRUE(reply.OffersAuth("LOGIN"));
    EXPECT_FALSE(reply.OffersAuth("CRAM-MD5"));
    ASSERT_EQ(reader.Next(reply), SmtpReplyReader::Status::Reply);
    EXPECT_EQ(reply.code, 334);
}

TEST(SmtpReplyReader, ALineLongerThanTheLimitIsRefused) {
    SmtpReplyReader reader;
    const std::string line(SmtpReplyReader::kMaxLine + 1, 'x');
    reader.Feed(line.data(), line.size());
    SmtpReply reply;
    EXPECT_EQ(reader.Next(reply), SmtpReplyReader::Status::TooLong);
}

TEST(SmtpHeader, OrderZoneAndEmptySubject) {
    CSmtp smtp;
    smtp.senderAddress = "crash@example.org";
    smtp.senderName = "tnmailer";
    smtp.replyTo = "crash@example.org";
    smtp.AddRecipient("a@example.org");
    smtp.AddRecipient("b@example.org");
    const std::string h = smtp.BuildHeader(1362474247); // 5 Mar 2013 09:04:07 UTC
    EXPECT_NE(h.find("From: tnmailer <crash@example.org>\r\nReply-To: crash@example.org\r\nX-Priority: 3 (Normal)\r\n"
                     "To: <a@example.org>,<b@example.org>\r\nSubject:  \r\nMIME-Version: 1.0\r\n"
                     "Content-type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"),
              std::string::npos)
        << h;
    // RFC 5322: two-digit time and a zone.
    EXPECT_TRUE(std::regex_search(h, std::regex("^Date: \\d{1,2} Mar 2013 \\d\\d:04:07 [+-]\\d{4}\r\n"))) << h;
    smtp.recipients.clear();
    EXPECT_THROW(
        try { smtp.BuildHeader(1); } catch (const ECSmtp& e) {
            EXPECT_EQ(e.GetErrorNum(), 203);
            throw;
        },
        ECSmtp);
}

TEST(NetAddr, LoopbackPeers) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    inet_pton(AF_INET, "127.3.4.5", &v4.sin_addr);
    EXPECT_TRUE(IsLoopbackAddress(reinterpret_cast<sockaddr*>(&v4)));
    inet_pton(AF_INET, "10.0.0.1", &v4.sin_addr);
    EXPECT_FALSE(IsLoopbackAddress(reinterpret_cast<sockaddr*>(&v4)));
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
    EXPECT_TRUE(IsLoopbackAddress(reinterpret_cast<sockaddr*>(&v6)));
    EXPECT_TRUE(IsLoopbackHost("127.0.0.1"));
    EXPECT_FALSE(IsLoopbackHost("192.0.2.7"));
    EXPECT_FALSE(IsLoopbackHost(""));
}

struct SmtpLoopback : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_smtp_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path MakeFile(const std::string& name, size_t size, unsigned seed = 1) {
        std::mt19937 rng(seed);
        std::string data(size, '\0');
        for (char& c : data)
            c = char(rng());
        std::ofstream(dir / name, std::ios::binary) << data;
        return dir / name;
    }
    static std::string Sha256(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), {});
        unsigned char md[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
        char hex[2 * SHA256_DIGEST_LENGTH + 1];
        for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
        return hex;
    }
    // The lines readmail.py prints for the n-th mail received.
    std::string ReadMail(int n = 1) {
        const fs::path eml = dir / "out" / ("message-" + std::to_string(n) + ".eml");
        const fs::path script = fs::path(TN_MAIL_SERVERS).parent_path() / "readmail.py";
        tn::RunResult r = tn::RunProcess(TN_MAIL_PYTHON, {script.string(), eml.string()}, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    std::string Envelope(int n = 1) {
        std::ifstream in(dir / "out" / ("message-" + std::to_string(n) + ".json"));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void Fill(CSmtp& smtp, uint16_t port) {
        smtp.serverHost = "127.0.0.1";
        smtp.port = port;
        smtp.login = "collector";
        smtp.password = "s3cret";
        smtp.senderName = "tnmailer";
        smtp.senderAddress = "crash@example.org";
        smtp.replyTo = "crash@example.org";
        smtp.subject = "The tnmailer send dump(s).";
        smtp.bodyLines = {"tnmailer Sending dump(s)", ""};
        smtp.AddRecipient("dumps@example.org");
        smtp.waitMs = 5000;
    }
    static int ErrorOf(CSmtp& smtp) {
        try {
            smtp.Send();
        } catch (const ECSmtp& e) {
            return e.GetErrorNum();
        }
        return 0;
    }
};

TEST_F(SmtpLoopback, AuthLoginSendsAttachmentsEmailReadsBack) {
    LoopbackServer server({"smtp", (dir / "out").string(), "--auth", "collector:s3cret"});
    struct Progress : CSmtp {
        std::vector<std::pair<uint64_t, uint64_t>> calls;
        void OnProgress(uint64_t sent, int, uint64_t expected) override { calls.emplace_back(sent, expected); }
    } smtp;
    Fill(smtp, server.port());
    const fs::path big = MakeFile("dump-2013-3-5 090407.zip", 200000);
    const fs::path exact = MakeFile("T001.dmp", 54, 2);
    smtp.AddAttachment(big.string());
    smtp.AddAttachment(exact.string());
    EXPECT_EQ(smtp.lastAttachmentName, "T001.dmp");
    EXPECT_EQ(ErrorOf(smtp), 0);
    EXPECT_FALSE(smtp.usedTls);

    const std::string mail = ReadMail();
    EXPECT_NE(mail.find("header Date\nheader From\nheader Reply-To\nheader X-Priority\nheader To\nheader Subject\n"
                        "header MIME-Version\nheader Content-Type\n"),
              std::string::npos)
        << mail;
    EXPECT_EQ(mail.find("date-zone none"), std::string::npos) << mail;
    EXPECT_NE(mail.find("body tnmailer Sending dump(s)"), std::string::npos) << mail;
    EXPECT_NE(mail.find("attachment dump-2013-3-5 090407.zip " + Sha256(big) + " application/x-msdownload"),
              std::string::npos)
        << mail;
    EXPECT_NE(mail.find("attachment T001.dmp " + Sha256(exact)), std::string::npos) << mail;
    EXPECT_NE(Envelope().find("\"login\": \"collector\""), std::string::npos) << Envelope();

    // 54 bytes make one line of 72 characters and an empty line.
    std::ifstream in(dir / "out" / "message-1.eml", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), {});
    const std::string marker = "filename=\"T001.dmp\"\r\n\r\n";
    const size_t at = raw.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::string lines = raw.substr(at + marker.size(), 76);
    EXPECT_EQ(lines.substr(72), "\r\n\r\n") << lines;

    // Progress: blocks of at least 5120 counted bytes, ending at every byte plus 2 per line.
    ASSERT_GE(smtp.calls.size(), 3u);
    EXPECT_EQ(smtp.calls.front().first, 5152u); // 92 lines of 56
    const uint64_t bigLines = 200000 / 54 + 1;
    EXPECT_EQ(smtp.calls[smtp.calls.size() - 2].first, 200000 + 2 * bigLines);
    EXPECT_EQ(smtp.calls.back().first, 54u + 4u);
    EXPECT_EQ(smtp.calls.back().second, 200054u + 200054u / 54 + 4);
}

TEST_F(SmtpLoopback, StartTlsWithACheckedCertificate) {
    const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
    ASSERT_TRUE(MakeTestCertificate(dir.string()));
    LoopbackServer server({"smtp", (dir / "out").string(), "--auth", "collector:s3cret", "--tls", cert.string(), key.string()});
    const fs::path zip = MakeFile("dump.zip", 3000);
    {
        setenv("SSL_CERT_FILE", cert.c_str(), 1);
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.AddAttachment(zip.string());
        EXPECT_EQ(ErrorOf(smtp), 0);
        EXPECT_TRUE(smtp.usedTls);
        EXPECT_NE(Envelope().find("\"tls\": true"), std::string::npos) << Envelope();
        EXPECT_NE(ReadMail().find("attachment dump.zip " + Sha256(zip)), std::string::npos);
    }
    {
        // A certificate nobody vouches for ends the dialogue before the login is sent.
        setenv("SSL_CERT_FILE", (dir / "none.pem").c_str(), 1);
        CSmtp smtp;
        Fill(smtp, server.port());
        EXPECT_EQ(ErrorOf(smtp), 414);
    }
    unsetenv("SSL_CERT_FILE");
}

TEST_F(SmtpLoopback, NoLoginInClearToAnotherMachine) {
    // The server on this machine's own network address stands for a server elsewhere.
    const std::string address = NonLoopbackAddress();
    if (address.empty()) GTEST_SKIP() << "no network address besides loopback";
    const fs::path authLog = dir / "out" / "auth.log";
    {
        // Without STARTTLS the dialogue ends before AUTH: the server never sees a login.
        LoopbackServer server({"smtp", (dir / "out").string(), "--auth", "collector:s3cret"}, {}, address);
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.serverHost = address;
        EXPECT_EQ(ErrorOf(smtp), 413);
        EXPECT_FALSE(smtp.usedTls);
    }
    EXPECT_FALSE(fs::exists(authLog));
    EXPECT_FALSE(fs::exists(dir / "out" / "message-1.eml"));
    {
        // Offered STARTTLS, the same login goes, over TLS only.
        const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
        ASSERT_TRUE(MakeTestCertificate(dir.string(), address));
        LoopbackServer server({"smtp", (dir / "out").string(), "--auth", "collector:s3cret", "--tls", cert.string(), key.string()},
                              {}, address);
        setenv("SSL_CERT_FILE", cert.c_str(), 1);
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.serverHost = address;
        EXPECT_EQ(ErrorOf(smtp), 0);
        unsetenv("SSL_CERT_FILE");
        EXPECT_TRUE(smtp.usedTls);
    }
    std::ifstream in(authLog);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "AUTH LOGIN tls=1\n");
    EXPECT_NE(Envelope().find("\"tls\": true"), std::string::npos) << Envelope();
}

// Any local account may listen on a loopback port of 1024 or more and read a login sent there
// in clear. The mailer, run by a plain user, logs in without TLS only to a server whose socket
// is that user's or root's; to another user's it logs in over TLS (a certificate of the test's
// own authority) or not at all.
TEST_F(SmtpLoopback, NoLoginInClearToAnotherUsersServerOnThisMachine) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
    ASSERT_TRUE(MakeTestCertificate(dir.string()));
    fs::permissions(key, fs::perms::owner_read | fs::perms::others_read, fs::perm_options::add);
    const tn::test::TestUser other = tn::test::OtherUser();
    const struct Case {
        const char* what;
        const tn::test::TestUser* server; // null: root's
        bool tls;
        int error;
    } cases[] = {
        {"another user's, plain", &other, false, 413},
        {"another user's, STARTTLS", &other, true, 0},
        {"the user's own, plain", &*victim, false, 0},
        {"root's, plain", nullptr, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir / ("out" + std::to_string(++n));
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);
        std::vector<std::string> args{"smtp", out.string(), "--auth", "collector:s3cret"};
        if (c.tls) args.insert(args.end(), {"--tls", cert.string(), key.string()});
        LoopbackServer server(args, {}, {}, c.server);
        const uint16_t port = server.port();
        EXPECT_TRUE(tn::test::AsUser(*victim, [&] {
            ::setenv("SSL_CERT_FILE", cert.c_str(), 1);
            CSmtp smtp;
            Fill(smtp, port);
            return ErrorOf(smtp) == c.error && smtp.usedTls == c.tls;
        }));
        // The refused dialogue ended before AUTH: the server never saw a login.
        EXPECT_EQ(fs::exists(out / "auth.log"), c.error == 0);
        EXPECT_EQ(fs::exists(out / "message-1.json"), c.error == 0);
    }
}

TEST_F(SmtpLoopback, SizeLimitCountsWholeKibibytes) {
    LoopbackServer server({"smtp", (dir / "out").string(), "--auth", "collector:s3cret"});
    const fs::path fits = MakeFile("fits.zip", 5242880 + 1023);
    const fs::path over = MakeFile("over.zip", 5242880 + 1024);
    CSmtp ok;
    Fill(ok, server.port());
    ok.AddAttachment(fits.string());
    EXPECT_EQ(ErrorOf(ok), 0);
    EXPECT_NE(ReadMail().find("attachment fits.zip " + Sha256(fits)), std::string::npos);
    CSmtp big;
    Fill(big, server.port());
    big.AddAttachment(over.string());
    EXPECT_EQ(ErrorOf(big), 405);
}

TEST_F(SmtpLoopback, RejectedRecipientsAndRefusedLogins) {
    LoopbackServer server(
        {"smtp", (dir / "out").string(), "--auth", "collector:s3cret", "--reject", "gone@example.org", "--reject", "dumps@example.org"});
    {
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.AddRecipient("gone@example.org");
        smtp.AddRecipient("kept@example.org");
        EXPECT_EQ(ErrorOf(smtp), 0);
        EXPECT_NE(Envelope().find("\"to\": [\"kept@example.org\"]"), std::string::npos) << Envelope();
    }
    {
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.AddRecipient("gone@example.org");
        EXPECT_EQ(ErrorOf(smtp), 305);
    }
    {
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.password = "wrong";
        EXPECT_EQ(ErrorOf(smtp), 406);
    }
    {
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.senderAddress = "crash@example.org\r\nRCPT TO:<x@example.org>";
        EXPECT_EQ(ErrorOf(smtp), 200);
    }
    {
        CSmtp smtp;
        Fill(smtp, server.port());
        smtp.recipients = {"kept@example.org"};
        smtp.AddAttachment((dir / "missing.zip").string());
        EXPECT_EQ(ErrorOf(smtp), 404);
    }
}

TEST_F(SmtpLoopback, ASilentServerGivesNotResponding) {
    LoopbackServer server({"silent"});
    CSmtp smtp;
    Fill(smtp, server.port());
    smtp.waitMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf(smtp), 402);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Smtp, ServersThatCannotBeReached) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(probe); // nobody listens there now
    struct Case {
        const char* host;
        uint16_t port;
        int error;
    } cases[] = {{"127.0.0.1", ntohs(a.sin_port), 104}, {"", 25, 105}};
    for (const Case& c : cases) {
        CSmtp smtp;
        smtp.serverHost = c.host;
        smtp.port = c.port;
        smtp.senderAddress = "a@example.org";
        smtp.AddRecipient("b@example.org");
        try {
            smtp.Send();
            ADD_FAILURE() << "sent to " << c.host;
        } catch (const ECSmtp& e) {
            EXPECT_EQ(e.GetErrorNum(), c.error) << c.host;
        }
    }
    CSmtp smtp;
    EXPECT_THROW(smtp.AddRecipient(""), ECSmtp);
}

} // namespace
} // namespace tn::mailer::test
