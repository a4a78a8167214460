// Named-value pool: typed scalar parameters addressed by name rather than by field (the
// cast-iron condition keeps its composition and model constants in one, filled with every
// name and its default when it is built).
//
// Each entry keeps the variant type of the operation that stored it: text (VT_BSTR), 32-bit
// float (VT_R4) or 32-bit integer (VT_INT). Names are UTF-8, unique, and compared exactly
// (case-sensitive: "C" and "c" are two entries).
//
//   operation        name absent                      name present
//   set<T>           false, nothing stored            value and type replaced, true
//   add<T>           inserted, true                   value kept, false
//   get<T>           false, `value` untouched         converted to T and written, true
//
// Conversions of get follow the OLE variant rules: any value to text (a float with up to
// seven significant digits, "%.7G"), text to a number as a whole (blanks around allowed), a
// float to an integer rounded half to even. A value that does not convert (text that is no
// number, a float beyond the integer range) makes get return false with `value` untouched;
// has() tells that case from a missing name. The pool never changes on a get.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class INamedValuePool {
public:
    virtual ~INamedValuePool();

    virtual bool setString(std::string_view name, std::string_view value) = 0;
    virtual bool setFloat(std::string_view name, float value) = 0;
    virtual bool setInt(std::string_view name, int32_t value) = 0;

    virtual bool getString(std::string_view name, std::string& value) const = 0;
    virtual bool getFloat(std::string_view name, float& value) const = 0;
    virtual bool getInt(std::string_view name, int32_t& value) const = 0;

    virtual bool addString(std::string_view name, std::string_view value) = 0;
    virtual bool addFloat(std::string_view name, float value) = 0;
    virtual bool addInt(std::string_view name, int32_t value) = 0;

    // Removes every entry.
    virtual void clear() = 0;
    // Replaces the entries by copies of `source`'s (names, values and types). Assigning a
    // pool to itself changes nothing; a source that is not a CNamedValuePool leaves this
    // pool empty.
    virtual void assign(const INamedValuePool& source) = 0;
};

class CNamedValuePool : public INamedValuePool {
public:
    // The variant type an entry was stored with.
    enum class Type { BSTR, R4, INT };

    CNamedValuePool() = default;
    CNamedValuePool(const CNamedValuePool& other) : INamedValuePool() { assign(other); }
    CNamedValuePool& operator=(const CNamedValuePool& other) {
        assign(other);
        return *this;
    }
    ~CNamedValuePool() override;

    bool setString(std::string_view name, std::string_view value) override;
    bool setFloat(std::string_view name, float value) override;
    bool setInt(std::string_view name, int32_t value) override;

    bool getString(std::string_view name, std::string& value) const override;
    bool getFloat(std::string_view name, float& value) const override;
    bool getInt(std::string_view name, int32_t& value) const override;

    bool addString(std::string_view name, std::string_view value) override;
    bool addFloat(std::string_view name, float value) override;
    bool addInt(std::string_view name, int32_t value) override;

    void clear() override;
    void assign(const INamedValuePool& source) override;

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The stored type of `name`; false when there is no such entry.
    bool typeOf(std::string_view name, Type& type) const;
    std::size_t size() const { return entries_.size(); }
    // The names in the pool's order.
    std::vector<std::string> names() const;
    // Room for `count` entries, for a pool filled with a known set of names.
    void reserve(std::size_t count) { entries_.reserve(count); }

private:
    struct Value {
        Type type = Type::INT;
        std::string text;
        float r4 = 0.0f;
        int32_t i = 0;
    };
    struct Entry {
        std::string name;
        Value value;
    };
    bool set(std::string_view name, const Value& v);
    bool add(std::string_view name, const Value& v);
    const Value* find(std::string_view name) const;

    // Sorted by name (byte order, the pool's order): one block for a pool of a few dozen
    // names instead of a tree node per name.
    std::vector<Entry> entries_;
};
