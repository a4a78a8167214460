#include "mailer/core/smtp.h"

#include "mailer/core/netaddr.h"
#include "mailer/core/smtpreply.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tn::mailer {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// 1 ready, 0 time ran out, -1 the wait failed.
int WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? -1 : (r == 0 ? 0 : 1);
    }
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The name sits between double quotes in a header line.
    for (char& c : name)
        if (c == '"' || c == '\\' || c == '\r' || c == '\n') c = '_';
    return name;
}

} // namespace

std::string SmtpErrorText(int number) {
    switch (number) {
    case 0: return "";
    case 100: return "Unable to initialise winsock2";
    case 101: return "Wrong version of the winsock2";
    case 102: return "Function send() failed";
    case 103: return "Function recv() failed";
    case 104: return "Function connect failed";
    case 105: return "Unable to determine remote server";
    case 106: return "Invalid winsock2 socket";
    case 107: return "Function hostname() failed";
    case 108: return "Function ioctlsocket() failed";
    case 109: return "Waiting for the server failed";
    case 110: return "Improper IPv4 address";
    case 200: return "Undefined message header";
    case 201: return "Undefined mail sender";
    case 202: return "Undefined message subject";
    case 203: return "Undefined at least one reciepent";
    case 204: return "Undefined user login";
    case 205: return "Undefined user password";
    case 206: return "Undefined recipent mail";
    case 300: return "Server returned error after sending MAIL FROM";
    case 301: return "Server returned error after sending EHLO";
    case 302: return "Server returned error after sending AUTH LOGIN";
    case 303: return "Server returned error after sending DATA";
    case 304: return "Server returned error after sending QUIT";
    case 305: return "Server returned error after sending RCPT TO";
    case 306: return "Error in message body";
    case 400: return "Server has closed the connection";
    case 401: return "Server is not ready";
    case 402: return "Server not responding";
    case 403: return "Server did not accept the connection in time";
    case 404: return "File not exist";
    case 405: return "Message is too big";
    case 406: return "Bad login or password";
    case 407: return "Undefined xyz SMTP response";
    case 408: return "Lack of memory";
    case 409: return "time() error";
    case 410: return "RecvBuf is empty";
    case 411: return "SendBuf is empty";
    case 412: return "Specified line number is out of message size";
    case 413: return "Server offers no STARTTLS: the login is not sent over a plain connection";
    case 414: return "Secure connection (STARTTLS) failed";
    case 415: return "Server offers no login (its EHLO reply names no AUTH LOGIN): the mail was not sent";
    default: return "Undefined error id";
    }
}

void Base64Append(const unsigned char* data, std::size_t size, std::string& out) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t start = out.size();
    out.resize(start + (size + 2) / 3 * 4);
    char* o = out.data() + start;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (size - i == 1) {
        const unsigned v = unsigned(data[i]) << 16;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (size - i == 2) {
        const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8;
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
}

// The connection of one Send: the socket, TLS once STARTTLS succeeded, and the reply reader.
struct CSmtp::Link {
    int fd = -1;
    int waitMs = 10000;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    SmtpReplyReader reader;
    // A server on this machine that only the user or root can be: the one that may hear a
    // login in clear.
    bool trustedLocalPeer = false;

    ~Link() {
        if (ssl) SSL_free(ssl);
        if (ctx) SSL_CTX_free(ctx);
        if (fd >= 0) ::close(fd);
    }

    void Connect(const std::string& host, uint16_t port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        if (host.empty() || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
            throw ECSmtp(105);
        const addrinfo first = *found;
        sockaddr_storage address{};
        std::memcpy(&address, first.ai_addr, first.ai_addrlen);
        ::freeaddrinfo(found);
        fd = ::socket(first.ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw ECSmtp(106);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) throw ECSmtp(108);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), first.ai_addrlen) != 0) {
            if (errno != EINPROGRESS) throw ECSmtp(104);
            const int w = WaitFor(fd, POLLOUT, waitMs);
            if (w == 0) throw ECSmtp(403);
            int error = 0;
            socklen_t len = sizeof error;
            if (w < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) throw ECSmtp(109);
            if (error != 0) throw ECSmtp(104); // refused or unreachable: the connect itself failed
        }
        trustedLocalPeer = IsTrustedLocalPeer(fd);
    }

    // Waits as a TLS call asked (read or write); throws 402 or 109.
    void WaitTls(int sslError) {
        const int w = WaitFor(fd, sslError == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, waitMs);
        if (w == 0) throw ECSmtp(402);
        if (w < 0) throw ECSmtp(109);
    }

    void StartTls(const std::string& host) {
        ctx = SSL_CTX_new(TLS_client_method());
        if (!ctx) throw ECSmtp(414);
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_default_verify_paths(ctx); // honours SSL_CERT_FILE and SSL_CERT_DIR
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        ssl = SSL_new(ctx);
        if (!ssl || SSL_set_fd(ssl, fd) != 1) throw ECSmtp(414);
        unsigned char ip[16];
        const bool literal = ::inet_pton(AF_INET, host.c_str(), ip) == 1 || ::inet_pton(AF_INET6, host.c_str(), ip) == 1;
        if (literal) {
            if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) != 1) throw ECSmtp(414);
        } else {
            SSL_set_tlsext_host_name(ssl, host.c_str());
            if (SSL_set1_host(ssl, host.c_str()) != 1) throw ECSmtp(414);
        }
        for (;;) {
            ERR_clear_error();
            const int r = SSL_connect(ssl);
            if (r == 1) break;
            const int e = SSL_get_error(ssl, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) throw ECSmtp(414);
            WaitTls(e);
        }
        if (SSL_get_verify_result(ssl) != X509_V_OK) throw ECSmtp(414);
    }

    void SendText(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            if (ssl) {
                ERR_clear_error();
                const int r = SSL_write(ssl, text.data() + done, int(std::min<size_t>(text.size() - done, 1 << 20)));
                if (r > 0) {
                    done += size_t(r);
                    continue;
                }
                const int e = SSL_get_error(ssl, r);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) throw ECSmtp(102);
                WaitTls(e);
                continue;
            }
            const int w = WaitFor(fd, POLLOUT, waitMs);
            if (w == 0) throw ECSmtp(402);
            if (w < 0) throw ECSmtp(109);
            const ssize_t r = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (r < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                throw ECSmtp(102);
            }
            if (r == 0) return; // the socket took nothing: the sending ends
            done += size_t(r);
        }
    }

    SmtpReply ReadReply() {
        SmtpReply reply;
        char buffer[4096];
        for (;;) {
            switch (reader.Next(reply)) {
            case SmtpReplyReader::Status::Reply: return reply;
            case SmtpReplyReader::Status::TooLong: throw ECSmtp(408);
            case SmtpReplyReader::Status::NeedMore: break;
            }
            if (ssl) {
                ERR_clear_error();
                const int r = SSL_read(ssl, buffer, sizeof buffer);
                if (r > 0) {
                    reader.Feed(buffer, size_t(r));
                    continue;
                }
                const int e = SSL_get_error(ssl, r);
                if (e == SSL_ERROR_ZERO_RETURN) throw ECSmtp(400);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) throw ECSmtp(103);
                WaitTls(e);
                continue;
            }
            const int w = WaitFor(fd, POLLIN, waitMs);
            if (w == 0) throw ECSmtp(402);
            if (w < 0) throw ECSmtp(109);
            const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
            if (r == 0) throw ECSmtp(400);
            if (r < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                throw ECSmtp(103);
            }
            reader.Feed(buffer, size_t(r));
        }
    }

    // Sends `command` and reads one reply; throws `error` unless its code is `expected`.
    SmtpReply Command(const std::string& command, int expected, int error) {
        SendText(command);
        SmtpReply reply = ReadReply();
        if (reply.code != expected) throw ECSmtp(error);
        return reply;
    }
};

CSmtp::CSmtp() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) throw ECSmtp(107);
    localHostName = name;
}

CSmtp::~CSmtp() = default;

void CSmtp::OnProgress(uint64_t, int, uint64_t) {}

void CSmtp::AddRecipient(const char* address) {
    if (!address || !*address) throw ECSmtp(206);
    recipients.emplace_back(address);
    lastRecipient = address;
}

void CSmtp::AddAttachment(const std::string& path) {
    attachments.push_back(path);
    const size_t cut = path.find_last_of("/\\");
    lastAttachmentName = cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string CSmtp::BuildHeader(int64_t now) const {
    if (now <= 0) throw ECSmtp(409);
    if (recipients.empty()) throw ECSmtp(203);
    if (senderAddress.empty()) throw ECSmtp(201);
    const time_t t = time_t(now);
    tm local{};
    if (!localtime_r(&t, &local)) throw ECSmtp(409);
    const long offset = local.tm_gmtoff / 60;
    char date[96];
    std::snprintf(date, sizeof date, "Date: %d %s %d %02d:%02d:%02d %c%02ld%02ld\r\n", local.tm_mday,
                  kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    std::string h = date;
    h += "From: ";
    h += senderName;
    h += " <" + senderAddress + ">\r\n";
    if (!mailer.empty()) h += "X-Mailer: " + mailer + "\r\n";
    if (!replyTo.empty()) h += "Reply-To: " + replyTo + "\r\n";
    h += priority == 2 ? "X-Priority: 2 (High)\r\n" : priority == 4 ? "X-Priority: 4 (Low)\r\n" : "X-Priority: 3 (Normal)\r\n";
    h += "To: ";
    for (size_t i = 0; i < recipients.size(); ++i)
        h += (i ? ",<" : "<") + recipients[i] + ">";
    h += "\r\n";
    h += subject.empty() ? "Subject:  \r\n" : "Subject: " + subject + "\r\n";
    h += "MIME-Version: 1.0\r\n";
    if (!attachments.empty()) {
        h += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n\r\n";
        h += std::string("--") + kBoundary + "\r\n";
    }
    bool eightBit = false;
    for (const std::string& line : bodyLines)
        for (unsigned char c : line)
            eightBit |= c >= 0x80;
    h += "Content-type: text/plain; charset=UTF-8\r\n";
    h += eightBit ? "Content-Transfer-Encoding: 8bit\r\n" : "Content-Transfer-Encoding: 7bit\r\n";
    h += "\r\n";
    return h;
}

void CSmtp::Send() {
    usedTls = false;
    // A line break inside a header or command text would end it early and start another.
    for (const std::string* s : {&senderAddress, &senderName, &subject, &mailer, &replyTo, &localHostName})
        if (HasLineBreak(*s)) throw ECSmtp(200);
    for (const std::string& r : recipients)
        if (HasLineBreak(r)) throw ECSmtp(206);
    for (const std::string& line : bodyLines)
        if (HasLineBreak(line)) throw ECSmtp(306);
    link_ = std::make_unique<Link>();
    link_->waitMs = waitMs;
    try {
        Dialogue(*link_);
    } catch (...) {
        link_.reset();
        throw;
    }
    link_.reset();
}

void CSmtp::Dialogue(Link& link) {
    uint16_t to = port;
    if (to == 0) {
        servent entry{};
        servent* found = nullptr;
        char buf[1024];
        to = ::getservbyname_r("mail", "tcp", &entry, buf, sizeof buf, &found) == 0 && found ? ntohs(uint16_t(found->s_port)) : 25;
    }
    link.Connect(serverHost, to);
    if (link.ReadReply().code != 220) throw ECSmtp(401);
    SmtpReply ehlo = link.Command("EHLO " + localHostName + "\r\n", 250, 301);
    if (ehlo.Offers("STARTTLS")) {
        link.Command("STARTTLS\r\n", 220, 414);
        link.StartTls(serverHost);
        usedTls = true;
        ehlo = link.Command("EHLO " + localHostName + "\r\n", 250, 301);
    } else if (!link.trustedLocalPeer) {
        throw ECSmtp(413);
    }

    // AUTH LOGIN is always asked; a server whose EHLO reply named no such login is then told
    // apart from one that refused it.
    try {
        link.Command("AUTH LOGIN\r\n", 334, 302);
    } catch (const ECSmtp& e) {
        if (e.GetErrorNum() == 302 && !ehlo.OffersAuth("LOGIN")) throw ECSmtp(415);
        throw;
    }
    if (login.empty()) throw ECSmtp(204);
    std::string text;
    Base64Append(reinterpret_cast<const unsigned char*>(login.data()), login.size(), text);
    link.Command(text + "\r\n", 334, 407);
    if (password.empty()) throw ECSmtp(205);
    text.clear();
    Base64Append(reinterpret_cast<const unsigned char*>(password.data()), password.size(), text);
    link.SendText(text + "\r\n");
    for (;;) {
        const int code = link.ReadReply().code;
        if (code == 235) break;
        if (code == 334) continue;
        throw ECSmtp(code == 535 ? 406 : 407);
    }

    if (senderAddress.empty()) throw ECSmtp(201);
    link.Command("MAIL FROM:<" + senderAddress + ">\r\n", 250, 300);
    if (recipients.empty()) throw ECSmtp(203);
    int accepted = 0;
    for (const std::string& r : recipients) {
        link.SendText("RCPT TO:<" + r + ">\r\n");
        const int code = link.ReadReply().code;
        if (code == 250 || code == 251) ++accepted;
    }
    if (accepted == 0) throw ECSmtp(305);
    link.Command("DATA\r\n", 354, 303);

    link.SendText(BuildHeader(int64_t(std::time(nullptr))));
    if (bodyLines.empty()) {
        link.SendText(" \r\n");
    } else {
        for (const std::string& line : bodyLines)
            link.SendText((line.starts_with('.') ? "." : "") + line + "\r\n"); // a leading dot is doubled
    }
    uint64_t total = 0;
    for (const std::string& path : attachments)
        SendAttachment(link, path, total);
    if (!attachments.empty()) link.SendText(std::string("\r\n--") + kBoundary + "--\r\n");
    link.Command("\r\n.\r\n", 250, 306);
    link.Command("QUIT\r\n", 221, 304);
}

void CSmtp::SendAttachment(Link& link, const std::string& path, uint64_t& total) {
    const std::string name = FileNameOf(path);
    link.SendText(std::string("--") + kBoundary + "\r\n" + "Content-Type: application/x-msdownload; name=\"" + name +
                  "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
                  "\"\r\n\r\n");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw ECSmtp(404);
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    if (std::fseek(f, 0, SEEK_END) != 0) throw ECSmtp(404);
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) throw ECSmtp(404);
    const uint64_t size = uint64_t(end);
    total += size;
    const uint64_t expected = total + total / kLineBytes + 4;
    if (total / 1024 * 1024 > kMaxAttachments) throw ECSmtp(405);

    std::string block;
    block.reserve(kBlockBytes + 128);
    uint64_t sent = 0, counted = 0;
    unsigned char bytes[kLineBytes];
    for (uint64_t line = 0, lines = size / kLineBytes + 1; line < lines; ++line) {
        const size_t n = std::fread(bytes, 1, kLineBytes, f);
        if (n < kLineBytes && std::ferror(f)) throw ECSmtp(404);
        Base64Append(bytes, n, block);
        block += "\r\n";
        counted += n + 2;
        if (counted >= kBlockBytes) {
            link.SendText(block);
            block.clear();
            sent += counted;
            counted = 0;
            OnProgress(sent, 1, expected);
        }
    }
    if (!block.empty()) link.SendText(block);
    OnProgress(sent + counted, 1, expected);
}

} // namespace tn::mailer
