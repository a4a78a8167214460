// SMTP replies cut from whatever a server sends, fed in pieces whose size the first byte
// picks: every reply has its lines without line ends and within the limit.
#include "fuzz/fuzzinput.h"
#include "mailer/core/smtpreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t(data[0] % 64) + 1;
    tn::mailer::SmtpReplyReader reader;
    tn::mailer::SmtpReply reply;
    for (size_t at = 1; at < size; at += piece) {
        reader.Feed(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
        for (;;) {
            const auto status = reader.Next(reply);
            if (status == tn::mailer::SmtpReplyReader::Status::TooLong) return 0;
            if (status == tn::mailer::SmtpReplyReader::Status::NeedMore) break;
            tnfuzz::Check(!reply.lines.empty() && reply.code >= 0 && reply.code <= 999);
            for (const std::string& line : reply.lines)
                tnfuzz::Check(line.find('\n') == std::string::npos && line.size() <= reader.kMaxLine);
            reply.Offers("STARTTLS");
            reply.OffersAuth("LOGIN");
        }
    }
    return 0;
}
