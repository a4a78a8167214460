// Messages to the user from code that has no user interface of its own (the mesher, readers
// on worker threads).
//
// Such code names a string-table id, the text and the box flags (the MB_ values of the
// message-box layer) and gets the id of the chosen button back. A GUI program installs the
// platform/ui bridge, which shows a real box; without an installed service the text goes to
// the debug log and the answer is the caller's unattended answer, else 1 (IDOK). Tests
// install UserMessageRecorder and check what would have been shown.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tn {

class IUserMessages {
public:
    virtual ~IUserMessages() = default;
    // Shows text (string id `stringId`, 0 when it has none) with the box flags `type`; returns
    // the chosen button's id.
    virtual int ShowMessage(unsigned stringId, const std::string& text, unsigned type, int unattendedAnswer) = 0;
};

// Installs the process-wide service (null: back to the log). Returns the previous one.
IUserMessages* SetUserMessages(IUserMessages* service);
// Shows through the installed service; callable from any thread.
int ShowUserMessage(unsigned stringId, const std::string& text, unsigned type = 0, int unattendedAnswer = 0);

// Records every message (thread-safe) and answers with `answer` (0: IDOK).
class UserMessageRecorder : public IUserMessages {
public:
    struct Record {
        unsigned id;
        std::string text;
        unsigned type;
    };
    UserMessageRecorder();
    ~UserMessageRecorder() override;
    int ShowMessage(unsigned stringId, const std::string& text, unsigned type, int unattendedAnswer) override;
    std::vector<Record> records() const;
    // The ids recorded, in order.
    std::vector<unsigned> ids() const;

    int answer = 0;

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    IUserMessages* previous_ = nullptr;
};

} // namespace tn
