/*
 * Finds texts by number in sorted tables and fills the numbered places in them. SetProgramStrings
 * replaces the single program table, while AddLibraryStrings appends and skips a null or repeated
 * pointer. LoadString stops at the first hit, so among libraries the one added earlier wins.
 */
#include "platform/ui/stringtable.h"

#include "platform/base/debuglog.h"

#include <algorithm>

namespace tn::ui {

namespace {

struct Tables {
    const StringTable* program = nullptr;
    std::vector<const StringTable*> libraries;
};

// The static is built on the first call, so a table can be registered from another file's static
// initialiser in whatever order those run.
Tables& tables() {
    static Tables t;
    return t;
}

} // namespace

StringTable::StringTable(std::initializer_list<StringEntry> entries) : entries_(entries) {
    // A stable sort keeps equal ids in their listed order, and lower_bound in Find lands on the
    // first of them.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    auto dup = std::adjacent_find(entries_.begin(), entries_.end(),
                                  [](const StringEntry& a, const StringEntry& b) { return a.id == b.id; });
    if (dup != entries_.end())
        DebugOutF("StringTable: id %u appears twice; the first text is used\n", dup->id);
}

const char* StringTable::Find(unsigned id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const StringEntry& e, unsigned v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? it->text : nullptr;
}

void SetProgramStrings(const StringTable* table) {
    tables().program = table;
}

void AddLibraryStrings(const StringTable* table) {
    auto& libs = tables().libraries;
    if (table && std::find(libs.begin(), libs.end(), table) == libs.end()) libs.push_back(table);
}

bool LoadString(unsigned id, QString& text) {
    const Tables& t = tables();
    const char* found = t.program ? t.program->Find(id) : nullptr;
    for (size_t i = 0; !found && i < t.libraries.size(); ++i)
        found = t.libraries[i]->Find(id);
    if (!found) return false;
    text = QString::fromUtf8(found);
    return true;
}

QString LoadString(unsigned id) {
    QString text;
    LoadString(id, text);
    return text;
}

QString FormatString(const QString& format, std::initializer_list<QString> args) {
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        QChar c = format[i];
        // One digit is read, so %12 is argument 1 followed by the character 2. With two arguments,
        // %3 stays in the text, as %0 does.
        if (c == '%' && i + 1 < format.size() && format[i + 1].isDigit() && format[i + 1] != '0') {
            size_t n = size_t(format[i + 1].digitValue());
            if (n <= args.size()) {
                out += *(args.begin() + (n - 1));
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace tn::ui
