#include "view/document/store.h"

#include "platform/base/pathhelp.h"

#include <sys/stat.h>

namespace tn::view {

namespace {

constexpr const char* kRootName = "Tarnovalis";

bool IsFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An attribute's value converted to the wanted type; false when absent or unconvertible.
bool GetAttr(const CElem* element, std::string_view name, tn::Variant& value) {
    if (!element) return false;
    value = element->GetAttribute(name);
    return !value.isEmpty();
}

bool ToByte(const tn::Variant& v, int32_t& out) {
    int32_t i = 0;
    if (!v.toInt32(i) || i < 0 || i > 255) return false;
    out = i;
    return true;
}

} // namespace

// ---- CXMLDocument -------------------------------------------------------------------------

int CXMLDocument::LoadFile(const std::string& path) {
    if (!IsFile(path)) return 0;
    std::string folder = tn::FolderOf(path);
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root) return 0;
    return ReadElement(root.get(), folder);
}

int CXMLDocument::SaveFile(const std::string& path) {
    CElem root(kRootName, "");
    std::string folder = tn::FolderOf(path);
    if (WriteElement(&root, folder) != 1) return 0;
    return root.Save(path) ? 1 : 0;
}

int CXMLDocument::WriteElement(CElem* parent, const std::string& folder) {
    if (!parent) return 0;
    auto* child = new CElem(GetName(), "", parent);
    if (Write(child, folder) != 1) {
        delete child;
        return 0;
    }
    parent->AddChild(child);
    return 1;
}

int CXMLDocument::ReadElement(const CElem* parent, const std::string& folder) {
    if (!parent) return 0;
    const std::string name = GetName();
    for (const CElem* child : parent->GetChildren())
        if (child->GetName() == name) return Read(child, folder) == 1 ? 1 : 0;
    return 0;
}

// ---- CPropGridItem ------------------------------------------------------------------------

int CPropGridItem::AddGridItem(CPropGridEntry* item, IPropGrid& grid, int readOnly) {
    CPropGridEntry* category = grid.FindItem(GetName());
    if (!category) category = grid.AddCategory(GetName());
    if (item) {
        grid.SetReadOnly(item, readOnly != 0);
        grid.AddChild(category, item);
    }
    return 1;
}

int CPropGridItem::UpdateFromPropertyGrid(IPropGrid& grid) {
    CPropGridEntry* category = grid.FindItem(GetName());
    if (!category) return 0;
    std::vector<CPropGridEntry*> items = grid.Children(category);
    if (items.empty()) return 0;
    return ReadGridItems(grid, items);
}

int CPropGridItem::FillPropertyGrid(IPropGrid&, int) {
    return 0;
}

int CPropGridItem::ReadGridItems(IPropGrid&, const std::vector<CPropGridEntry*>&) {
    return 0;
}

// ---- CStoreList ---------------------------------------------------------------------------

int CStoreList::Read(const CElem* element, const std::string& folder) {
    Init();
    if (!element) return 1;
    for (const CElem* child : element->GetChildren()) {
        std::unique_ptr<CStore> record = CreateItem();
        if (record && record->GetName() == child->GetName() && record->Read(child, folder) == 1)
            items_.push_back(std::move(record));
    }
    return 1;
}

int CStoreList::Write(CElem* element, const std::string& folder) {
    for (const auto& record : items_) {
        auto* child = new CElem(record->GetName(), "", element);
        record->Write(child, folder);
        element->AddChild(child);
    }
    return 1;
}

CStore* CStoreList::Add(std::unique_ptr<CStore> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
}

void CStoreList::InsertAt(int index, std::unique_ptr<CStore> item) {
    if (index < 0 || index > int(items_.size())) index = int(items_.size());
    items_.insert(items_.begin() + index, std::move(item));
}

std::unique_ptr<CStore> CStoreList::RemoveAt(int index) {
    if (index < 0 || index >= int(items_.size())) return nullptr;
    std::unique_ptr<CStore> item = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    return item;
}

// ---- codec --------------------------------------------------------------------------------

void XmlPutVariant(std::string_view name, const tn::Variant& value, CElem* element) {
    if (element) element->AddAttribute(new CElemAttr(element, name, value));
}

void XmlPutInt(int32_t value, std::string_view name, CElem* element) {
    if (element)
        element->AddAttribute(new CElemAttr(element, name, tn::Variant::fromInt(value), XmlValueType::I4));
}

void XmlPutFloat(float value, std::string_view name, CElem* element) {
    if (element)
        element->AddAttribute(new CElemAttr(element, name, tn::Variant::fromDouble(value), XmlValueType::R4));
}

void XmlPutBool(int value, std::string_view name, CElem* element) {
    XmlPutString(value ? "true" : "false", name, element);
}

void XmlPutString(std::string_view text, std::string_view name, CElem* element) {
    if (element)
        element->AddAttribute(new CElemAttr(element, name, tn::Variant::fromText(text), XmlValueType::Text));
}

int XmlGetInt(int32_t& out, std::string_view name, const CElem* element) {
    tn::Variant v;
    int32_t i = 0;
    if (!GetAttr(element, name, v) || !v.toInt32(i)) return 0;
    out = i;
    return 1;
}

int XmlGetFloat(float& out, std::string_view name, const CElem* element) {
    tn::Variant v;
    float f = 0;
    if (!GetAttr(element, name, v) || !VariantGetFloat(v, f)) return 0;
    out = f;
    return 1;
}

int XmlGetBool(int32_t& out, std::string_view name, const CElem* element) {
    tn::Variant v;
    bool b = false;
    if (!GetAttr(element, name, v) || !v.toBool(b)) return 0;
    out = b ? 1 : 0;
    return 1;
}

int XmlGetString(std::string& out, std::string_view name, const CElem* element) {
    tn::Variant v;
    std::string s;
    if (!GetAttr(element, name, v) || !VariantGetText(v, s)) return 0;
    out = s;
    return 1;
}

namespace {

CElem* AddComposite(std::string_view tag, std::string_view varname, CElem* element) {
    if (!element) return nullptr;
    auto* child = new CElem(tag, "", element);
    element->AddChild(child);
    if (!varname.empty()) XmlPutString(varname, "varname", child);
    return child;
}

} // namespace

void XmlPutVector3(const Float3& v, std::string_view varname, CElem* element) {
    CElem* c = AddComposite("vector3", varname, element);
    XmlPutFloat(v.x, "x", c);
    XmlPutFloat(v.y, "y", c);
    XmlPutFloat(v.z, "z", c);
}

int XmlGetVector3(Float3& out, const CElem* element) {
    Float3 v;
    if (!XmlGetFloat(v.x, "x", element) || !XmlGetFloat(v.y, "y", element) || !XmlGetFloat(v.z, "z", element))
        return 0;
    out = v;
    return 1;
}

void XmlPutVector4(const float v[4], std::string_view varname, CElem* element) {
    CElem* c = AddComposite("vector4", varname, element);
    XmlPutFloat(v[0], "x", c);
    XmlPutFloat(v[1], "y", c);
    XmlPutFloat(v[2], "z", c);
    XmlPutFloat(v[3], "w", c);
}

int XmlGetVector4(float out[4], const CElem* element) {
    float v[4];
    if (!XmlGetFloat(v[0], "x", element) || !XmlGetFloat(v[1], "y", element) ||
        !XmlGetFloat(v[2], "z", element) || !XmlGetFloat(v[3], "w", element))
        return 0;
    for (int i = 0; i < 4; ++i)
        out[i] = v[i];
    return 1;
}

void XmlPutMatrix(const matrix_t& m, CElem* element) {
    CElem* c = AddComposite("matrix", "matTransform", element);
    const char* names[4] = {"m1", "m2", "m3", "m4"};
    for (int g = 0; g < 4; ++g)
        XmlPutVector4(m.m + 4 * g, names[g], c);
}

int XmlGetMatrix(matrix_t& m, const CElem* element) {
    const CElem* c = XmlFindVarElement("matrix", "matTransform", element);
    if (!c) return 0;
    const char* names[4] = {"m1", "m2", "m3", "m4"};
    for (int g = 0; g < 4; ++g)
        if (const CElem* row = XmlFindVarElement("vector4", names[g], c)) XmlGetVector4(m.m + 4 * g, row);
    return 1;
}

void XmlPutColor(COLORREF color, std::string_view varname, CElem* element) {
    CElem* c = AddComposite("color", varname, element);
    XmlPutInt(int32_t(color & 0xFF), "red", c);
    XmlPutInt(int32_t((color >> 8) & 0xFF), "green", c);
    XmlPutInt(int32_t((color >> 16) & 0xFF), "blue", c);
}

int XmlGetColor(COLORREF& out, const CElem* element) {
    tn::Variant r, g, b;
    int32_t ri = 0, gi = 0, bi = 0;
    if (!GetAttr(element, "red", r) || !GetAttr(element, "green", g) || !GetAttr(element, "blue", b))
        return 0;
    if (!ToByte(r, ri) || !ToByte(g, gi) || !ToByte(b, bi)) return 0;
    out = COLORREF(ri) + COLORREF(gi) * 256 + COLORREF(bi) * 65536;
    return 1;
}

void XmlPutRect(const CRect& rect, CElem* element) {
    CElem* c = AddComposite("rectangle", "legendRect", element);
    XmlPutInt(rect.left, "left", c);
    XmlPutInt(rect.right, "right", c);
    XmlPutInt(rect.top, "top", c);
    XmlPutInt(rect.bottom, "bottom", c);
}

int XmlGetRect(CRect& out, const CElem* element) {
    CRect r;
    if (!XmlGetInt(r.left, "left", element) || !XmlGetInt(r.right, "right", element) ||
        !XmlGetInt(r.top, "top", element) || !XmlGetInt(r.bottom, "bottom", element))
        return 0;
    out = r;
    return 1;
}

void XmlPutSize(const CSize& size, CElem* element) {
    CElem* c = AddComposite("size", "window", element);
    XmlPutInt(size.cx, "x", c);
    XmlPutInt(size.cy, "y", c);
}

int XmlGetSize(CSize& out, const CElem* element) {
    CSize s;
    if (!XmlGetInt(s.cx, "x", element) || !XmlGetInt(s.cy, "y", element)) return 0;
    out = s;
    return 1;
}

void XmlPutIndex3(const CIndex3& index, CElem* element) {
    CElem* c = AddComposite("index3", "", element);
    XmlPutVariant("x", tn::Variant::fromInt(index.x), c);
    XmlPutVariant("y", tn::Variant::fromInt(index.y), c);
    XmlPutVariant("z", tn::Variant::fromInt(index.z), c);
}

int XmlGetIndex3(CIndex3& out, const CElem* element) {
    tn::Variant x, y, z;
    CIndex3 i;
    if (!GetAttr(element, "x", x) || !GetAttr(element, "y", y) || !GetAttr(element, "z", z)) return 0;
    if (!x.toInt64(i.x) || !y.toInt64(i.y) || !z.toInt64(i.z)) return 0;
    out = i;
    return 1;
}

const CElem* XmlFindVarElement(std::string_view tag, std::string_view varname, const CElem* element) {
    if (!element) return nullptr;
    for (const CElem* child : element->GetChildren()) {
        if (child->GetName() != tag) continue;
        std::string name;
        if (XmlGetString(name, "varname", child) && name == varname) return child;
    }
    return nullptr;
}

int XmlReadColorVar(COLORREF& out, std::string_view varname, const CElem* element) {
    const CElem* c = XmlFindVarElement("color", varname, element);
    return c ? XmlGetColor(out, c) : 0;
}

int XmlReadVector3Var(Float3& out, std::string_view varname, const CElem* element) {
    const CElem* c = XmlFindVarElement("vector3", varname, element);
    return c ? XmlGetVector3(out, c) : 0;
}

} // namespace tn::view
