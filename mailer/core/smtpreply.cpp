#include "mailer/core/smtpreply.h"

#include "platform/base/text.h"

namespace tn::mailer {

int SmtpReplyCode(std::string_view line) {
    if (line.size() < 3) return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

bool SmtpReply::Offers(std::string_view keyword) const {
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view rest = std::string_view(lines[i]).substr(std::min<size_t>(4, lines[i].size()));
        std::string_view word = rest.substr(0, rest.find(' '));
        if (EqualsNoCase(word, keyword)) return true;
    }
    return false;
}

bool SmtpReply::OffersAuth(std::string_view mechanism) const {
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view rest = std::string_view(lines[i]).substr(std::min<size_t>(4, lines[i].size()));
        size_t space = rest.find(' ');
        if (!EqualsNoCase(rest.substr(0, space), "AUTH") || space == std::string_view::npos) continue;
        rest.remove_prefix(space + 1);
        while (!rest.empty()) {
            size_t end = rest.find(' ');
            if (EqualsNoCase(rest.substr(0, end), mechanism)) return true;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    return false;
}

SmtpReplyReader::Status SmtpReplyReader::Next(SmtpReply& reply) {
    for (;;) {
        const size_t lf = pending_.find('\n');
        if (lf == std::string::npos) return pending_.size() > kMaxLine ? Status::TooLong : Status::NeedMore;
        if (lf > kMaxLine) return Status::TooLong;
        std::string line = pending_.substr(0, lf);
        pending_.erase(0, lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool more = line.size() > 3 && line[3] == '-';
        if (partial_.lines.empty()) partial_.code = SmtpReplyCode(line);
        partial_.lines.push_back(std::move(line));
        if (more) continue;
        reply = std::move(partial_);
        partial_ = SmtpReply();
        return Status::Reply;
    }
}

} // namespace tn::mailer
