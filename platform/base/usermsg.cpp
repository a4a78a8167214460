#include "platform/base/usermsg.h"

#include "platform/base/debuglog.h"

#include <atomic>

namespace tn {
namespace {
std::atomic<IUserMessages*> g_service{nullptr};
}

IUserMessages* SetUserMessages(IUserMessages* service) {
    return g_service.exchange(service);
}

int ShowUserMessage(unsigned stringId, const std::string& text, unsigned type, int unattendedAnswer) {
    IUserMessages* s = g_service.load();
    if (s != nullptr) return s->ShowMessage(stringId, text, type, unattendedAnswer);
    DebugOutF("message %u: %s\n", stringId, text.c_str());
    return unattendedAnswer != 0 ? unattendedAnswer : 1;
}

// A recorder installs itself for its lifetime, so a test cannot forget to remove it.
UserMessageRecorder::UserMessageRecorder() : previous_(SetUserMessages(this)) {}

UserMessageRecorder::~UserMessageRecorder() {
    SetUserMessages(previous_);
}

int UserMessageRecorder::ShowMessage(unsigned stringId, const std::string& text, unsigned type, int) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back({stringId, text, type});
    return answer != 0 ? answer : 1;
}

std::vector<UserMessageRecorder::Record> UserMessageRecorder::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::vector<unsigned> UserMessageRecorder::ids() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned> out;
    for (const auto& r : records_)
        out.push_back(r.id);
    return out;
}

} // namespace tn
