// The set-up file as the condition readers see it: one forward-only cursor over the whole
// file held in memory, in either of its two encodings.
//
// Text form: values are read as fscanf reads them, always in the C locale: "%d" and "%f"
// skip white space (line breaks between values do not matter), words ("%s") stop at white
// space and take at most 255 bytes. A CR before an LF is dropped when the file is loaded, so
// a file with Windows line ends reads like one without.
// Binary form: every int is a little-endian int32, every float an IEEE float32, every name a
// 256-byte NUL-padded field; nothing marks where a section starts.
//
// Failure contract: every read that cannot deliver its value (end of the data, a token that
// does not parse, a count that cannot fit into the rest of the file) throws InputError naming
// the file, the section being read and the item. Values read before the fault stay stored;
// the caller ends the run with the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tn::compute {

// A clean input error: "<file>: <section>: <item>: <what>".
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum SetupEncoding { kEncodingText = 0, kEncodingBinary = 1 };

class SetupReader {
public:
    // `data` is the whole file; `fileName` only names it in errors. The reader does not copy
    // `data`: the caller keeps it alive. A text file's CRs before LFs must already be gone
    // (see DropCarriageReturns).
    SetupReader(std::string_view data, int encoding, std::string fileName);

    int encoding() const { return encoding_; }
    bool binary() const { return encoding_ == kEncodingBinary; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
    const std::string& fileName() const { return fileName_; }

    // The section named in error messages from now on ("[GATE]").
    void SetSection(std::string_view name) { section_.assign(name); }
    const std::string& section() const { return section_; }

    // One value in the reader's encoding.
    int32_t Int(const char* item);
    float Float(const char* item);
    // A name: text "%s" (one word of at most 255 bytes), binary a 256-byte field.
    std::string Word(const char* item);
    // A name held as a whole line: text, the first line that is not blank, taken whole with
    // its line feed (at most 255 bytes; a longer line is an error); binary a 256-byte field.
    std::string NameLine(const char* item);
    // A count of items that follow, each at least `minBytesText` bytes in text and
    // `bytesBinary` bytes in binary; negative counts and counts the rest of the file cannot
    // hold are errors.
    int32_t Count(const char* item, std::size_t minBytesText, std::size_t bytesBinary);

    // Raw bytes of the binary form (the header).
    void Bytes(void* out, std::size_t n, const char* item);
    // fgets with a buffer of `bufSize` bytes: up to bufSize-1 bytes, ending after a line feed.
    // Empty at the end of the data.
    std::string_view GetLine(std::size_t bufSize);

    // The text form's section label: lines that are blank (spaces, tabs, CR, LF only) are
    // passed over, the first line holding anything else is the label. Its text is never
    // compared. Does nothing in the binary form. The label read in 256-byte pieces, as the
    // writer's labels are short; a longer label arrives in pieces, the second one counts as
    // the next label.
    void SkipSectionLabel();

    // True when nothing but blanks (text) or nothing at all (binary) is left.
    bool AtEnd() const;

    [[noreturn]] void Fail(const char* item, std::string_view what) const;

private:
    void SkipSpace();
    std::string_view Token(const char* item);

    std::string_view data_;
    std::size_t pos_ = 0;
    int encoding_;
    std::string fileName_;
    std::string section_;
};

// Removes each CR that stands right before an LF (text files written on Windows).
void DropCarriageReturns(std::string& text);

}  // namespace tn::compute
