// The table of named scalar results of a result project (temperatures, times, material and
// microstructure constants, counts), filled from the project file.
//
// A value is a 32-bit float or a 32-bit integer. Keys are compared byte for byte, so case
// matters. The first value stored under a key wins: setting a key again changes nothing.
// "GEOMETRY_TYPE" and "CYCLE_COUNT" are stored as integers, every other key as a float.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// In a namespace: the set-up has a CProperty of its own, and a program may link both.
namespace tn::view {

class CProperty {
public:
    CProperty();
    virtual ~CProperty();

    void SetFloat(const std::string& key, float value);
    void SetInt(const std::string& key, int32_t value);
    // False (out unchanged) when the key is absent. An integer entry read as float throws
    // std::bad_cast: the table does not convert, and callers never read the integer keys so.
    bool GetFloat(const std::string& key, float& out) const;
    // False (out unchanged) when the key is absent or holds a float.
    bool GetInt(const std::string& key, int32_t& out) const;
    bool Has(const std::string& key) const;
    // The float under `key`, or `fallback` when absent (an integer entry is converted).
    float FloatOr(const std::string& key, float fallback = 0.0f) const;
    std::size_t size() const { return m_entries.size(); }

private:
    std::map<std::string, std::variant<float, int32_t>> m_entries;
};

} // namespace tn::view

using tn::view::CProperty;
