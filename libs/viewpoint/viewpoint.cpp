// The viewpoint manager object, the flat functions and the list operations they share.
#include "libs/viewpoint/viewpoint.h"

#include "libs/viewpoint/vppool.h"
#include "platform/base/text.h"
#include "platform/ui/messagebox.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vp {

const char* const kDuplicateNameText =
    "Viewports of the same name exists.\n Please change the name of the viewport to add ";

namespace {
std::atomic<ViewpointMessageFn> g_messageHandler{nullptr};
}

void ShowMessage(const char* text, const char* caption, bool information) {
    if (ViewpointMessageFn h = g_messageHandler.load()) {
        h(text, caption);
        return;
    }
    // The platform's message box: shown to a user on a display, logged in runs without one.
    tn::ui::MessageBox(nullptr, QString::fromUtf8(text), QString::fromUtf8(caption),
                       tn::ui::MB_OK | (information ? tn::ui::MB_ICONINFORMATION : 0u));
}

std::u16string_view NameOf(const char16_t (&name)[kViewpointNameUnits]) {
    std::size_t n = 0;
    while (n < kViewpointNameUnits && name[n])
        ++n;
    return {name, n};
}

std::u16string_view CutName(std::u16string_view text) {
    return text.substr(0, std::min<std::size_t>(text.size(), kViewpointNameUnits - 1));
}

void SetName(char16_t (&name)[kViewpointNameUnits], std::u16string_view text) {
    text = CutName(text);
    std::fill(std::begin(name), std::end(name), u'\0');
    std::copy(text.begin(), text.end(), name);
}

std::u16string_view ArgName(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::filesystem::path PathFromArg(const char16_t* path) {
    return std::filesystem::path(tn::Utf16ToUtf8(ArgName(path)));
}

CViewportPool::CViewportPool() {
    appendStandardViews();
}

void CViewportPool::appendStandardViews() {
    static const struct {
        const char16_t* name;
        float m[16];
    } views[] = {
        {u"West(-x)", {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {u"East(+x)", {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {u"South(-y)", {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {u"North(+y)", {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {u"Backward(-z)", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        {u"Forward(+z)", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& v : views) {
        VIEWPOINTITEM item{};
        item.kind = kViewpointStandard;
        std::copy(std::begin(v.m), std::end(v.m), item.array);
        SetName(item.name, v.name);
        items_.push_back(item);
    }
}

void CViewportPool::clearItems() {
    items_.clear();
    appendStandardViews();
    current_ = -1;
    notify();
}

void ReadForIteration(const VIEWPOINTITEM& item, VIEWPOINT* out) {
    out->userdefined = item.kind == kViewpointStandard ? 0 : 1;
    out->scale_factor = item.scale_factor;
    std::copy(std::begin(item.panoffset), std::end(item.panoffset), out->panoffset);
    out->hascenter = item.hascenter;
    std::copy(std::begin(item.center), std::end(item.center), out->center);
    std::copy(std::begin(item.array), std::end(item.array), out->array);
    std::copy(std::begin(item.name), std::end(item.name), out->name);
}

void ReadCurrent(const VIEWPOINTITEM& item, VIEWPOINT* out) {
    if (item.kind == kViewpointUser) {
        out->userdefined = 1;
        out->scale_factor = item.scale_factor;
        std::copy(std::begin(item.panoffset), std::end(item.panoffset), out->panoffset);
        out->hascenter = item.hascenter;
        std::copy(std::begin(item.center), std::end(item.center), out->center);
        out->metricmode = item.metricmode;
    } else {
        out->userdefined = 0;
    }
    std::copy(std::begin(item.array), std::end(item.array), out->array);
}

bool MakeUserItem(const char16_t* name, const float* matrix, float panX, float panY, bool hasCenter, float cx,
                  float cy, float cz, float scale, int metricmode, VIEWPOINTITEM& out) {
    if (!name || !matrix) return false;
    out = VIEWPOINTITEM{};
    out.kind = kViewpointUser;
    std::copy(matrix, matrix + 16, out.array);
    SetName(out.name, name);
    out.panoffset[0] = panX;
    out.panoffset[1] = panY;
    out.scale_factor = scale;
    if (hasCenter) {
        out.hascenter = 1;
        out.center[0] = cx;
        out.center[1] = cy;
        out.center[2] = cz;
    }
    out.metricmode = metricmode;
    return true;
}

int AddWithMessage(CViewportPool& pool, const VIEWPOINTITEM& item) {
    return Safe([&] {
        if (pool.findItem(NameOf(item.name))) {
            ShowMessage(kDuplicateNameText, "Error");
            return 0;
        }
        return pool.addItem(item) ? 1 : 0;
    });
}

namespace {

int RenameWithMessage(auto& pool, const char16_t* oldName, const char16_t* newName) {
    if (!pool.renameItem(ArgName(oldName), ArgName(newName))) {
        ShowMessage(kDuplicateNameText, "Error");
        return 0;
    }
    return 1;
}

template <class Record, class Out, class Read>
int NextOf(Cursor& cursor, const CNamedPool<Record>& pool, Out* out, Read read) {
    if (!out || cursor.list != &pool || cursor.next >= pool.items().size()) return 0;
    read(pool.items()[cursor.next++], out);
    return 1;
}

template <class Record> int Begin(Cursor& cursor, const CNamedPool<Record>& pool) {
    cursor.list = &pool;
    cursor.next = 0;
    return pool.items().empty() ? 0 : 1;
}

Cursor g_managerCursor;
Cursor g_viewpointCursor;
Cursor g_sectionCursor;

class CViewportManagerImpl final : public CViewportManager {
public:
    int WriteToElement(const char16_t*, CElem* element, int firstId) override {
        if (!element) return 0;
        return Safe([&] {
            pool_.saveElement(element, firstId);
            return 1;
        });
    }
    int SaveFile(const char16_t* path) override {
        return Safe([&] { return pool_.saveFile(PathFromArg(path)) ? 1 : 0; });
    }
    int LoadFile(const char16_t* path) override {
        return Safe([&] {
            pool_.clearItems();
            return pool_.loadFile(PathFromArg(path)) ? 1 : 0;
        });
    }
    int Add(const char16_t* name, const float* m, float panX, float panY, float scale) override {
        VIEWPOINTITEM item;
        return MakeUserItem(name, m, panX, panY, false, 0, 0, 0, scale, 0, item) ? AddWithMessage(pool_, item)
                                                                                 : 0;
    }
    int Add(const char16_t* name, const float* m, float panX, float panY, float cx, float cy, float cz,
            float scale) override {
        VIEWPOINTITEM item;
        return MakeUserItem(name, m, panX, panY, true, cx, cy, cz, scale, 0, item)
                   ? AddWithMessage(pool_, item)
                   : 0;
    }
    int Add(const char16_t* name, const float* m, float panX, float panY, float cx, float cy, float cz,
            float scale, int metricmode) override {
        VIEWPOINTITEM item;
        return MakeUserItem(name, m, panX, panY, true, cx, cy, cz, scale, metricmode, item)
                   ? AddWithMessage(pool_, item)
                   : 0;
    }
    int Del(const char16_t* name) override {
        pool_.deleteItem(ArgName(name));
        return 1;
    }
    int DelCurrent() override {
        if (!pool_.current()) return 0;
        pool_.removeItem(pool_.current());
        return 1;
    }
    int Attach(tnbase::IObserver* observer) override {
        const bool attached = pool_.attachObserver(observer);
        pool_.notify();
        return attached ? 1 : 0;
    }
    int Detach(tnbase::IObserver* observer) override { return pool_.dettachObserver(observer) ? 1 : 0; }
    int UpdateCheck(tnbase::ISubject* subject) override { return subject == &pool_ ? 1 : 0; }
    int GetViewpoint(VIEWPOINT* out) override {
        if (!out || !pool_.current()) return 0;
        ReadCurrent(*pool_.current(), out);
        return 1;
    }
    int BeginIteration() override { return Begin(g_managerCursor, pool_); }
    int GetNext(VIEWPOINT* out) override { return NextOf(g_managerCursor, pool_, out, ReadForIteration); }
    int SelectCurrent(const char16_t* name, tnbase::IObserver* sender) override {
        pool_.select(ArgName(name), sender);
        return 1;
    }
    int EditName(const char16_t* oldName, const char16_t* newName) override {
        return Safe([&] { return RenameWithMessage(pool_, oldName, newName); });
    }

private:
    CViewportPool pool_;
};

} // namespace

// The process-wide lists, made on first use and destroyed when the library is unloaded.
CViewportPool& Viewpoints() {
    static CViewportPool pool;
    return pool;
}

CCrossSectionPool& CrossSections() {
    static CCrossSectionPool pool;
    return pool;
}

} // namespace vp

using namespace vp;

VIEWPOINT& VIEWPOINT::operator=(const VIEWPOINT& other) {
    if (this != &other) std::memcpy(static_cast<void*>(this), &other, sizeof(VIEWPOINT));
    return *this;
}

CViewportManager::CViewportManager() = default;
CViewportManager::CViewportManager(const CViewportManager&) = default;
CViewportManager::~CViewportManager() = default;
CViewportManager& CViewportManager::operator=(const CViewportManager&) = default;

CViewportManager* Create_ViewpointManager() {
    return new (std::nothrow) CViewportManagerImpl();
}

void Destroy_ViewpointManager(CViewportManager* manager) {
    // The base's destructor is not virtual (a fixed part of the interface): delete as the
    // type that was made.
    delete static_cast<CViewportManagerImpl*>(manager);
}

void Viewpoint_SetMessageHandler(ViewpointMessageFn handler) {
    g_messageHandler.store(handler);
}

int Viewpoint_Add(const char16_t* name, const float* m, float panX, float panY, float scale) {
    VIEWPOINTITEM item;
    return MakeUserItem(name, m, panX, panY, false, 0, 0, 0, scale, 0, item)
               ? AddWithMessage(Viewpoints(), item)
               : 0;
}

int Viewpoint_Add(const char16_t* name, const float* m, float panX, float panY, float cx, float cy, float cz,
                  float scale) {
    VIEWPOINTITEM item;
    return MakeUserItem(name, m, panX, panY, true, cx, cy, cz, scale, 0, item)
               ? AddWithMessage(Viewpoints(), item)
               : 0;
}

int Viewpoint_Add(const char16_t* name, const float* m, float panX, float panY, float cx, float cy, float cz,
                  float scale, int metricmode) {
    VIEWPOINTITEM item;
    return MakeUserItem(name, m, panX, panY, true, cx, cy, cz, scale, metricmode, item)
               ? AddWithMessage(Viewpoints(), item)
               : 0;
}

int Viewpoint_Del(const char16_t* name) {
    Viewpoints().deleteItem(ArgName(name));
    return 1;
}

int Viewpoint_DelCurrent() {
    if (!Viewpoints().current()) return 0;
    Viewpoints().removeItem(Viewpoints().current());
    return 1;
}

int Viewpoint_Clear() {
    Viewpoints().clearItems();
    return 1;
}

int Viewpoint_EditName(const char16_t* oldName, const char16_t* newName) {
    return Safe([&] { return RenameWithMessage(Viewpoints(), oldName, newName); });
}

int Viewpoint_SelectCurrent(const char16_t* name, tnbase::IObserver* sender) {
    Viewpoints().select(ArgName(name), sender);
    return 1;
}

int Viewpoint_GetViewpoint(VIEWPOINT* out) {
    if (!out || !Viewpoints().current()) return 0;
    ReadCurrent(*Viewpoints().current(), out);
    return 1;
}

int Viewpoint_BeginIteration() {
    return Begin(g_viewpointCursor, Viewpoints());
}
int Viewpoint_GetNext(VIEWPOINT* out) {
    return NextOf(g_viewpointCursor, Viewpoints(), out, ReadForIteration);
}

int Viewpoint_Attach(tnbase::IObserver* observer) {
    Viewpoints().attachObserver(observer);
    return 1;
}

int Viewpoint_Detach(tnbase::IObserver* observer) {
    Viewpoints().dettachObserver(observer);
    return 1;
}

int Viewpoint_UpdateCheck(tnbase::ISubject* subject) {
    return subject == &Viewpoints() ? 1 : 0;
}

int Viewpoint_SaveFile(const char16_t* path) {
    return Safe([&] { return SaveViewpointFile(PathFromArg(path), Viewpoints(), &CrossSections()) ? 1 : 0; });
}

int Viewpoint_LoadFile(const char16_t* path) {
    return Safe([&] {
        Viewpoints().clearItems();
        const std::filesystem::path p = PathFromArg(path);
        if (!Viewpoints().loadFile(p)) return 0;
        return CrossSections().loadFile(p) ? 1 : 0;
    });
}

int CrossSection_Add(const char16_t* name, const float* mat, float offset_x, float offset_y, float offset_z,
                     int flipoffset_x, int flipoffset_y, int flipoffset_z, int direction, int freesection,
                     int flipclipfree) {
    if (!name || !mat) return 0;
    CROSSSECTION s{};
    SetName(s.name, name);
    std::copy(mat, mat + 16, s.mat);
    s.offset_x = offset_x;
    s.offset_y = offset_y;
    s.offset_z = offset_z;
    s.flipoffset_x = flipoffset_x;
    s.flipoffset_y = flipoffset_y;
    s.flipoffset_z = flipoffset_z;
    s.direction = direction;
    s.freesection = freesection;
    s.flipclipfree = flipclipfree;
    return Safe([&] {
        if (CrossSections().findItem(NameOf(s.name))) {
            ShowMessage(kDuplicateNameText, "Error");
            return 0;
        }
        return CrossSections().addItem(s) ? 1 : 0;
    });
}

int CrossSection_Del(const char16_t* name) {
    CrossSections().deleteItem(ArgName(name));
    return 1;
}

int CrossSection_DelCurrent() {
    if (!CrossSections().current()) return 0;
    CrossSections().removeItem(CrossSections().current());
    return 1;
}

int CrossSection_SelectCurrent(const char16_t* name, tnbase::IObserver* sender) {
    CrossSections().select(ArgName(name), sender);
    return 1;
}

int CrossSection_GetCrossSection(CROSSSECTION* out) {
    const CROSSSECTION* cur = CrossSections().current();
    if (!out || !cur) return 0;
    char16_t keep[kViewpointNameUnits];
    std::copy(std::begin(out->name), std::end(out->name), keep);
    *out = *cur;
    std::copy(std::begin(keep), std::end(keep), out->name);
    return 1;
}

int CrossSection_BeginIteration() {
    return Begin(g_sectionCursor, CrossSections());
}

int CrossSection_GetNext(CROSSSECTION* out) {
    return NextOf(g_sectionCursor, CrossSections(), out,
                  [](const CROSSSECTION& s, CROSSSECTION* o) { *o = s; });
}
