// SMTP reply lines as a server sends them, cut from the byte stream.
//
// A reply is one or more lines "ddd-text" ending with a line "ddd text" (or just "ddd"); its
// code is the number the first three characters form (0 when they are not three digits). A
// line longer than kMaxLine bytes without a line break is refused: the client stops there
// rather than buffering whatever a broken server keeps sending.
//
//   250-mail.example.org
//   250-STARTTLS
//   250 AUTH LOGIN PLAIN
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tn::mailer {

struct SmtpReply {
    int code = 0;
    std::vector<std::string> lines; // without their line ends
    // True when a line after the first names `keyword` as its first word (case-blind): the
    // extensions an EHLO reply offers ("STARTTLS", "AUTH").
    bool Offers(std::string_view keyword) const;
    // The words after "AUTH" of an EHLO reply contain `mechanism` (case-blind).
    bool OffersAuth(std::string_view mechanism) const;
};

class SmtpReplyReader {
public:
    static constexpr std::size_t kMaxLine = 10239;

    enum class Status { Reply, NeedMore, TooLong };

    void Feed(const char* data, std::size_t size) { pending_.append(data, size); }
    // Takes a whole reply out of the bytes fed so far.
    Status Next(SmtpReply& reply);

private:
    std::string pending_;
    SmtpReply partial_;
};

// The code of one reply line: its first three characters as a number, 0 when they are not digits.
int SmtpReplyCode(std::string_view line);

} // namespace tn::mailer
