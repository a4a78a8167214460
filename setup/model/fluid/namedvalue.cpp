#include "setup/model/fluid/namedvalue.h"

#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/variant.h"

#include <algorithm>

namespace {

void ReportBadConversion(std::string_view name, const char* to) {
    tn::DebugOut("CNamedValuePool: the value of \"" + std::string(name) + "\" does not convert to " + to +
                 "\n");
}

// The first of the name-sorted entries whose name is not before `name`.
template <class It>
It FirstNotBefore(It first, It last, std::string_view name) {
    return std::lower_bound(first, last, name,
                            [](const auto& e, std::string_view n) { return std::string_view(e.name) < n; });
}

} // namespace

INamedValuePool::~INamedValuePool() = default;
CNamedValuePool::~CNamedValuePool() = default;

const CNamedValuePool::Value* CNamedValuePool::find(std::string_view name) const {
    const auto it = FirstNotBefore(entries_.begin(), entries_.end(), name);
    return it == entries_.end() || it->name != name ? nullptr : &it->value;
}

bool CNamedValuePool::set(std::string_view name, const Value& v) {
    const auto it = FirstNotBefore(entries_.begin(), entries_.end(), name);
    if (it == entries_.end() || it->name != name) return false;
    it->value = v;
    return true;
}

bool CNamedValuePool::add(std::string_view name, const Value& v) {
    // Names added in order (a pool filled from a sorted table) go straight to the end.
    if (entries_.empty() || std::string_view(entries_.back().name) < name) {
        entries_.push_back(Entry{std::string(name), v});
        return true;
    }
    const auto it = FirstNotBefore(entries_.begin(), entries_.end(), name);
    if (it != entries_.end() && it->name == name) return false;
    entries_.insert(it, Entry{std::string(name), v});
    return true;
}

bool CNamedValuePool::setString(std::string_view name, std::string_view value) {
    return set(name, Value{Type::BSTR, std::string(value)});
}
bool CNamedValuePool::setFloat(std::string_view name, float value) {
    return set(name, Value{Type::R4, {}, value});
}
bool CNamedValuePool::setInt(std::string_view name, int32_t value) {
    return set(name, Value{Type::INT, {}, 0.0f, value});
}

bool CNamedValuePool::addString(std::string_view name, std::string_view value) {
    return add(name, Value{Type::BSTR, std::string(value)});
}
bool CNamedValuePool::addFloat(std::string_view name, float value) {
    return add(name, Value{Type::R4, {}, value});
}
bool CNamedValuePool::addInt(std::string_view name, int32_t value) {
    return add(name, Value{Type::INT, {}, 0.0f, value});
}

bool CNamedValuePool::getString(std::string_view name, std::string& value) const {
    const Value* v = find(name);
    if (v == nullptr) return false;
    switch (v->type) {
    case Type::BSTR:
        value = v->text;
        break;
    case Type::R4:
        // A 32-bit float's text carries its seven significant digits, as OLE writes it.
        value = tn::FormatC("%.7G", double(v->r4));
        break;
    case Type::INT:
        value = tn::FormatC("%d", v->i);
        break;
    }
    return true;
}

bool CNamedValuePool::getFloat(std::string_view name, float& value) const {
    const Value* v = find(name);
    if (v == nullptr) return false;
    switch (v->type) {
    case Type::R4:
        value = v->r4;
        return true;
    case Type::INT:
        value = static_cast<float>(v->i);
        return true;
    case Type::BSTR:
        if (tn::Variant::fromText(v->text).toFloat(value)) return true;
        ReportBadConversion(name, "a float");
        return false;
    }
    return false;
}

bool CNamedValuePool::getInt(std::string_view name, int32_t& value) const {
    const Value* v = find(name);
    if (v == nullptr) return false;
    bool ok = false;
    switch (v->type) {
    case Type::INT:
        value = v->i;
        return true;
    case Type::R4:
        ok = tn::Variant::fromDouble(v->r4).toInt32(value);
        break;
    case Type::BSTR:
        ok = tn::Variant::fromText(v->text).toInt32(value);
        break;
    }
    if (!ok) ReportBadConversion(name, "an integer");
    return ok;
}

void CNamedValuePool::clear() {
    entries_.clear();
}

void CNamedValuePool::assign(const INamedValuePool& source) {
    if (&source == this) return;
    const auto* pool = dynamic_cast<const CNamedValuePool*>(&source);
    // Copy first, so a failed copy leaves this pool as it was.
    auto copy = pool != nullptr ? pool->entries_ : decltype(entries_){};
    entries_.swap(copy);
}

bool CNamedValuePool::typeOf(std::string_view name, Type& type) const {
    const Value* v = find(name);
    if (v == nullptr) return false;
    type = v->type;
    return true;
}

std::vector<std::string> CNamedValuePool::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.name);
    return out;
}
