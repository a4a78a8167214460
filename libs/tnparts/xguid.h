// The 128-bit identifier of bulk records.
//
// The solver gives every record it appends to a bulk data file a new identifier and stores
// its text form there; the pool turns that text back into a value and can find components
// by it. An identifier is built from the current UTC time (millisecond resolution) and one
// draw of the C library's rand(); it is not a random UUID.
//
//   text form   "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X" over Data1, Data2, Data3
//               and the eight bytes of Data4; upper-case digits, 36 characters
//   parsing     the first 40 characters (or fewer, up to a NUL); only hexadecimal digits
//               count, every other character is skipped; exactly 32 digits give a value,
//               any other count gives the null identifier (all 16 bytes zero)
//
// Example: 29 June 2016, 05:27:25.123 UTC with rand() 0x1234 is
// "000607E0-001D-0005-1B00-19007B003412".
#pragma once

#include <cstdint>

#include "libs/tnparts/tnpartsapi.h"

// Laid out like the 16-byte GUID record of the stored files: Data1..Data3 are read as
// little-endian integers, Data4 as bytes.
struct XGUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(XGUID) == 16, "XGUID is a 16-byte record");

class TNPARTS_API CXGuid {
public:
    // A new identifier (Create on the own value).
    CXGuid();
    CXGuid(const XGUID& guid);
    CXGuid(const CXGuid& guid);
    // Parses `text`; the null identifier when it holds none (a null pointer included).
    CXGuid(const char* text);
    ~CXGuid();

    CXGuid& operator=(const XGUID& guid);
    CXGuid& operator=(const CXGuid& guid);
    CXGuid& operator=(const char* text);

    // Byte-wise equality; a text operand is parsed first, so text without an identifier
    // compares equal to the null identifier. There is no ordering.
    bool operator==(const XGUID& guid) const;
    bool operator==(const CXGuid& guid) const;
    bool operator==(const char* text) const;
    bool operator!=(const XGUID& guid) const;
    bool operator!=(const CXGuid& guid) const;
    bool operator!=(const char* text) const;

    operator XGUID&();
    operator const XGUID&() const;
    operator XGUID*();
    operator const XGUID*() const;

    // Writes the 36-character text form and a NUL into `buffer`, which must hold at least
    // 37 bytes. True, except for a null buffer (nothing written).
    bool ToString(char* buffer) const;

    // Fills `guid` with a new identifier from the current UTC time and rand(); always true.
    // The generator is never seeded here: its state is shared with every other rand() user.
    static bool Create(XGUID& guid);
    static CXGuid XGuidNull();

private:
    void copy(const XGUID& guid);
    void copy(const CXGuid& guid);

    XGUID m_guid;
};
static_assert(sizeof(CXGuid) == 16, "CXGuid holds its 16 bytes and nothing else");
