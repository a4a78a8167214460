// View-state records: every saved view setting is a small record that writes itself as one
// XML element and reads itself back; records nest as child elements; a record or a list of
// records can be saved alone as a file.
//
// File envelope: the root "Tarnovalis" (no attributes, no text) with the record's own
// element as its only child; a list's element holds one element per record, in order.
//   <Tarnovalis>
//   	<PostState preState="false" imagePath="./run.jpg">
//   		<WinState maximized="true" width="800" height="600"/>
//   		...
// Files carry no version number. Readers start from defaults (or keep current values, where
// a record says so), ignore unknown attributes and elements, and read only the first child
// of a record's name. The root's name is not checked.
//
// The folder argument of the element operations is the folder of the file being read or
// written, ending with '/'; records that hold file paths write them relative to it and read
// them back absolute.
//
// Typed value codec (XmlPut... / XmlGet...): flags are written as "true"/"false"; composite
// values are child elements told apart by their "varname" attribute:
//   | value   | element   | attributes                                   |
//   | vector  | "vector3" | varname (when given), x, y, z                |
//   | vector  | "vector4" | varname (when given), x, y, z, w             |
//   | matrix  | "matrix"  | varname "matTransform"; four "vector4" children m1..m4, each
//   |         |           | holding 4 of the 16 stored floats in storage order |
//   | colour  | "color"   | varname, red, green, blue (bits 0-7, 8-15, 16-23) |
//   | rect    | "rectangle" | varname "legendRect", left, right, top, bottom |
//   | size    | "size"    | varname "window", x (width), y (height)       |
//   | index   | "index3"  | x, y, z                                      |
// Readers return 1 when they stored a value and 0 (output unchanged) when the attribute is
// absent or its text does not convert (no number, no truth value, a colour component outside
// 0..255): an unconvertible value counts as missing. Composite readers store only when every
// part is present.
#pragma once

#include "common/io/xmlelem.h"
#include "common/math/vecmath.h"
#include "view/document/propgridif.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tn::view {

using COLORREF = uint32_t;

struct CRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CRect&) const = default;
};
struct CSize {
    int32_t cx = 0, cy = 0;
    bool operator==(const CSize&) const = default;
};
struct CIndex3 {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const CIndex3&) const = default;
};

// An object that saves itself as an XML element.
class CXMLDocument {
public:
    virtual ~CXMLDocument() = default;
    // 1 when the file exists, parses and holds a child of the root named GetName() that reads.
    virtual int LoadFile(const std::string& path);
    // Writes the envelope and the record atomically; 0 and no file touched when Write fails.
    virtual int SaveFile(const std::string& path);
    // Adds a child named GetName() to `parent` and writes into it; on failure the child is
    // dropped and 0 returned.
    virtual int WriteElement(CElem* parent, const std::string& folder);
    // Reads from the first child of `parent` named GetName(); 0 when there is none.
    virtual int ReadElement(const CElem* parent, const std::string& folder);
    virtual int Read(const CElem* element, const std::string& folder) = 0;
    virtual int Write(CElem* element, const std::string& folder) = 0;
    virtual std::string GetName() const = 0;
    virtual void Init() = 0;
};

// The property-grid side of a record.
class CPropGridItem : public CXMLDocument {
public:
    // Puts `item` (may be null) under the category captioned GetName(), made when missing.
    virtual int AddGridItem(CPropGridEntry* item, IPropGrid& grid, int readOnly);
    // Takes edited values back from the items under the record's category; 0 without one.
    virtual int UpdateFromPropertyGrid(IPropGrid& grid);
    virtual int FillPropertyGrid(IPropGrid& grid, int readOnly);
    virtual int ReadGridItems(IPropGrid& grid, const std::vector<CPropGridEntry*>& items);
};

class CStore : public CPropGridItem {
public:
    ~CStore() override = default;
    // Copies every saved value from `other` when it is a record of the same type.
    virtual void CopyStore(const CStore& other) = 0;
    // True when `other` is of the same type and every saved value equals (floats exactly).
    virtual bool IsEqualStore(const CStore& other) const = 0;
    virtual std::unique_ptr<CStore> CloneStore() const = 0;
    bool IsDifferent(const CStore& other) const { return !IsEqualStore(other); }
};

// The typed half of CStore for record type T, which provides Copy(const T&) and
// IsEqual(const T&).
template <class T> class CStoreOf : public CStore {
public:
    void CopyStore(const CStore& other) override {
        if (auto* t = dynamic_cast<const T*>(&other)) static_cast<T*>(this)->Copy(*t);
    }
    bool IsEqualStore(const CStore& other) const override {
        auto* t = dynamic_cast<const T*>(&other);
        return t && static_cast<const T*>(this)->IsEqual(*t);
    }
    std::unique_ptr<CStore> CloneStore() const override {
        auto copy = std::make_unique<T>();
        copy->Copy(*static_cast<const T*>(this));
        return copy;
    }
};

// An ordered list of owned records; subclasses name the record type.
class CStoreList : public CXMLDocument {
public:
    ~CStoreList() override = default;
    // Empties the list, then appends every child whose name is the item type's and that
    // reads; others are skipped. Always 1.
    int Read(const CElem* element, const std::string& folder) override;
    // One child per record, in order. 1.
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return {}; }
    void Init() override { items_.clear(); }

    virtual std::unique_ptr<CStore> CreateItem() const = 0;
    virtual std::unique_ptr<CStore> CloneItem(const CStore& item) const = 0;

    int GetCount() const { return int(items_.size()); }
    CStore* GetAt(int index) const { return items_.at(size_t(index)).get(); }
    CStore* Add(std::unique_ptr<CStore> item);
    void InsertAt(int index, std::unique_ptr<CStore> item);
    std::unique_ptr<CStore> RemoveAt(int index);

private:
    std::vector<std::unique_ptr<CStore>> items_;
};

// Attributes.
void XmlPutVariant(std::string_view name, const tn::Variant& value, CElem* element);
void XmlPutInt(int32_t value, std::string_view name, CElem* element);
void XmlPutFloat(float value, std::string_view name, CElem* element);
// "true" for any non-zero value, else "false".
void XmlPutBool(int value, std::string_view name, CElem* element);
void XmlPutString(std::string_view text, std::string_view name, CElem* element);
int XmlGetInt(int32_t& out, std::string_view name, const CElem* element);
int XmlGetFloat(float& out, std::string_view name, const CElem* element);
// 1 for "true" (any letter case) or a non-zero number, 0 for "false" or 0.
int XmlGetBool(int32_t& out, std::string_view name, const CElem* element);
int XmlGetString(std::string& out, std::string_view name, const CElem* element);

// Composite values; the readers take the child element found with XmlFindVarElement.
void XmlPutVector3(const Float3& v, std::string_view varname, CElem* element);
int XmlGetVector3(Float3& out, const CElem* element);
void XmlPutVector4(const float v[4], std::string_view varname, CElem* element);
int XmlGetVector4(float out[4], const CElem* element);
void XmlPutMatrix(const matrix_t& m, CElem* element);
// Finds the "matrix" child named "matTransform" in `element`; each complete group m1..m4
// replaces its four floats. 0 when there is no such child.
int XmlGetMatrix(matrix_t& m, const CElem* element);
void XmlPutColor(COLORREF color, std::string_view varname, CElem* element);
int XmlGetColor(COLORREF& out, const CElem* element);
void XmlPutRect(const CRect& rect, CElem* element);
int XmlGetRect(CRect& out, const CElem* element);
void XmlPutSize(const CSize& size, CElem* element);
int XmlGetSize(CSize& out, const CElem* element);
void XmlPutIndex3(const CIndex3& index, CElem* element);
int XmlGetIndex3(CIndex3& out, const CElem* element);
// The first child of `element` named `tag` whose "varname" equals `varname` exactly.
const CElem* XmlFindVarElement(std::string_view tag, std::string_view varname, const CElem* element);

// Reads a colour child of `element` by varname; 1 when found and complete.
int XmlReadColorVar(COLORREF& out, std::string_view varname, const CElem* element);
int XmlReadVector3Var(Float3& out, std::string_view varname, const CElem* element);

} // namespace tn::view
