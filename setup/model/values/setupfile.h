// Sink of the solver set-up file records.
//
// Every model object writes its set-up record twice over: a text form (label lines and
// numbers formatted as printf does, always in the C locale) and a binary form with the same
// values in the same order as 4-byte little-endian values (int32 for flags, counts and codes,
// float32 for values, fixed narrow buffers for names) and no labels.
//
// The first failed write makes ok() false; later writes do nothing, so a writer may emit a
// whole section and check ok() once. The FILE* stays the caller's (normally the temporary
// file of a tn::AtomicFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CSetupFile {
public:
    explicit CSetupFile(std::FILE* f) : f_(f) {}

    bool ok() const { return ok_; }
    std::FILE* file() const { return f_; }

    // Text form: printf formatting in the C locale.
    void text(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Binary form.
    void putInt(int32_t v);
    void putFloat(float v);
    // A narrow name in a zero-padded field of fieldBytes (256 or 260) bytes.
    void putName(std::string_view name, std::size_t fieldBytes);
    void putBytes(const void* data, std::size_t size);

    // The record of a constant value: "0 1 1e+10 <value>\n" in text, and int32 0, int32 1,
    // float32 1e10, float32 value in binary (a table of one point at x = 1e10).
    void constantText(float value);
    void constantBinary(float value);

private:
    std::FILE* f_;
    bool ok_ = true;
};

// A name as the text form's readers take it: one word. Blanks, tabs and line breaks become
// '_', an empty name "_", and the name is cut at a character boundary to 255 bytes like its
// binary field; otherwise the reader would take the rest of the name for the next values.
std::string SetupTextWord(std::string_view name);

// Record sinks: a record written once through a template over these comes out as text or
// binary with the same values in the same order. Each value carries its printf format for
// the text form; lit() is text-only punctuation (blanks, line ends).
struct SetupTextSink {
    CSetupFile& f;
    void i(int32_t v, const char* fmt) { f.text(fmt, v); }
    void x(float v, const char* fmt) { f.text(fmt, double(v)); }
    void lit(const char* s) { f.text("%s", s); }
    void constant(float v) { f.constantText(v); }
};

struct SetupBinarySink {
    CSetupFile& f;
    void i(int32_t v, const char*) { f.putInt(v); }
    void x(float v, const char*) { f.putFloat(v); }
    void lit(const char*) {}
    void constant(float v) { f.constantBinary(v); }
};
