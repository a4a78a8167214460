// String tables: the texts a program shows, addressed by number.
//
// Each program keeps its table (id -> text) in one source file and installs it at start-up
// with SetProgramStrings (the post-processor installs its Korean table instead when that
// language is chosen). Libraries that show texts of their own (this layer's validation
// messages, the shared controls) add theirs with AddLibraryStrings; a program's text wins
// over a library's text of the same id. Tables must outlive their use (static storage).
#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

namespace tn::ui {

struct StringEntry {
    unsigned id;
    const char* text; // UTF-8
};

class StringTable {
public:
    StringTable(std::initializer_list<StringEntry> entries);
    // Null when the id is not in the table.
    const char* Find(unsigned id) const;
    size_t size() const { return entries_.size(); }

private:
    std::vector<StringEntry> entries_; // sorted by id
};

void SetProgramStrings(const StringTable* table);
void AddLibraryStrings(const StringTable* table);

// False (and `text` unchanged) when no table holds the id.
bool LoadString(unsigned id, QString& text);
// The text, or an empty text when no table holds the id.
QString LoadString(unsigned id);

// Replaces "%1", "%2" ... in `format` by the arguments (the framework's message formatting).
QString FormatString(const QString& format, std::initializer_list<QString> args);

} // namespace tn::ui
