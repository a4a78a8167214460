#include "view/analysis/report/reportrun.h"

#include "platform/pptx/pptx.h"
#include "view/analysis/report/dqelem.h"
#include "view/analysis/report/infotable.h"
#include "view/analysis/report/reportdoc.h"
#include "view/analysis/report/statereport.h"
#include "view/analysis/report/textarray.h"
#include "view/document/state.h"

namespace tn::view {

namespace {

namespace fs = std::filesystem;

// A title item goes into the placeholder itself, only when the page's layout offers it.
bool WriteTitle(const CLayoutPage& page, const CLayoutItem& item, SlideShapes& shapes, int shape) {
    if (!page.InMask(item) || item.m_text.empty()) return true;
    return WriteTextToShape(item.m_text, shapes, shape);
}

// The medium of one page state: its video (shown by a poster) or its image.
bool WriteMedia(const CState& state, const std::string& statePath, bool video, SlideShapes& shapes, int shape,
                std::string* error) {
    CDQElemMedia media;
    media.m_mode = 2;
    media.m_path = state.GetMediaPath(video ? 2 : 1);
    media.m_isMovie = video ? 1 : 0;
    media.m_aspectWidth = state.m_winState.width;
    media.m_aspectHeight = state.m_winState.height;
    // The poster is the picture beside the movie; a state that has only its own snapshot
    // shows that.
    if (video) media.m_snapshot = state.GetMediaPath(1);
    BindStateMedia(media, statePath);
    if (media.WriteToSlide(shapes, shape) == 1) return true;
    if (error)
        *error = "cannot put " + media.m_path.string() + " on a slide (" +
                 (media.m_path.empty()
                      ? std::string("the state names no ") + (video ? "movie" : "picture")
                      : std::string("a missing file or poster picture, or no room on the layout")) +
                 ")";
    return false;
}

// The information block of the two-content layouts: a table, or its first two columns as
// indented lines when the table asks for text.
bool WriteInfoBlock(const CLayoutPage& page, SlideShapes& shapes, int shape) {
    CTextArray table;
    if (!FillInfoTable(table, page)) return true;
    if (table.m_bTable) {
        CDQElemTable elem;
        elem.m_mode = 2;
        elem.m_table = &table;
        return elem.WriteToSlide(shapes, shape) == 1;
    }
    CDQElemText elem;
    elem.m_mode = 2;
    elem.m_text = CLayoutPage::GetInfoPageTypeName(page.m_infoPage.m_int);
    for (int r = 1; r <= table.m_maxRow; ++r) {
        elem.m_text += "\r\t";
        if (const std::string* a = table.GetText(1, r)) elem.m_text += *a;
        elem.m_text += " : ";
        if (const std::string* b = table.GetText(2, r)) elem.m_text += *b;
    }
    return elem.WriteToSlide(shapes, shape) == 1;
}

// A state whose media lie outside its folder makes no slide (StateMediaRefusal).
bool LoadPageState(const CLayoutItem& item, CState& state) {
    state.Init();
    return !item.m_text.empty() && state.LoadFile(item.m_text) == 1 &&
           StateMediaRefusal(state, item.m_text).empty();
}

} // namespace

int WriteReportSlide(tn::pptx::Presentation& presentation, const CLayoutPage& page, const CReportDoc& doc,
                     std::string* error) {
    const int type = page.GetLayoutType();
    if (type < 0 || type > 6) return 0;
    CState first, second;
    const bool media1 = page.m_media1.m_int != 0, media2 = page.m_media2.m_int != 0;
    if (type >= 3 && !LoadPageState(page.m_page1, first)) return 0;
    if (type == 6 && !LoadPageState(page.m_page2, second)) return 0;

    const int kind = type == 0 ? 0 : type <= 3 ? 1 : 2;
    const int slide = AddReportSlide(presentation, kind);
    if (!slide) {
        if (error)
            *error = "the report template has no layout for a \"" + page.GetLayoutTypeName() + "\" page";
        return -1;
    }
    SlideShapes shapes{&presentation, slide};
    std::string why;
    bool ok = true;
    switch (type) {
    case 0:
        ok = WriteTitle(page, page.m_title, shapes, 1) && WriteTitle(page, page.m_subTitle1, shapes, 2);
        break;
    case 1:
        ok = WriteTitle(page, page.m_title, shapes, 1) && WriteTitle(page, page.m_subTitle1, shapes, 2);
        if (ok) {
            CTextArray table;
            if (FillInfoTable(table, page)) {
                CDQElemTable elem;
                elem.m_mode = 2;
                elem.m_table = &table;
                ok = elem.WriteToSlide(shapes, 2) == 1;
            }
        }
        break;
    case 2:
        ok = WriteTextToShape("Contents", shapes, 1) && WriteTextToShape(doc.BuildContentsText(), shapes, 2);
        break;
    case 3:
        ok = WriteTitle(page, page.m_title, shapes, 1) && WriteTitle(page, page.m_subTitle1, shapes, 2) &&
             WriteMedia(first, page.m_page1.m_text, media1, shapes, 2, &why);
        break;
    case 4:
        ok = WriteTitle(page, page.m_title, shapes, 1) &&
             WriteMedia(first, page.m_page1.m_text, media1, shapes, 2, &why) &&
             WriteTitle(page, page.m_subTitle1, shapes, 2) && WriteInfoBlock(page, shapes, 3);
        break;
    case 5:
        // The mirror of "L-Aligned": the first sub title goes with the medium.
        ok = WriteTitle(page, page.m_title, shapes, 1) &&
             WriteMedia(first, page.m_page1.m_text, media1, shapes, 3, &why) &&
             WriteTitle(page, page.m_subTitle1, shapes, 3) && WriteInfoBlock(page, shapes, 2);
        break;
    case 6:
        ok = WriteTitle(page, page.m_title, shapes, 1) &&
             WriteMedia(first, page.m_page1.m_text, media1, shapes, 2, &why) &&
             WriteTitle(page, page.m_subTitle1, shapes, 2) &&
             WriteMedia(second, page.m_page2.m_text, media2, shapes, 3, &why) &&
             WriteTitle(page, page.m_subTitle2, shapes, 3);
        break;
    }
    if (ok) return 1;
    if (error)
        *error = "the \"" + page.GetLayoutTypeName() + "\" page \"" + page.m_title.m_text +
                 "\" could not be written" + (why.empty() ? std::string() : ": " + why);
    return -1;
}

int WriteReportPresentation(const CReportDoc& doc, const fs::path& templatePath, const fs::path& out,
                            std::string* error, const ReportProgress& progress) {
    if (doc.GetCount() == 0) {
        if (error) *error = "the report has no pages";
        return -1;
    }
    const fs::path tmpl = FindReportTemplate(templatePath);
    if (tmpl.empty()) {
        if (error) *error = "There is no template file for Tndossier.";
        return -1;
    }
    tn::pptx::Presentation p;
    if (!p.open(tmpl, error)) return -1;
    if (p.slideCount() == 1 && !p.deleteSlide(1)) {
        if (error) *error = "cannot remove the template's slide";
        return -1;
    }
    const int pages = doc.GetCount();
    auto stop = [&](int done, const std::string& step) {
        if (!progress || progress(done, pages + 1, step)) return false;
        if (error) *error = "The report was cancelled.";
        return true;
    };
    int written = 0;
    for (int i = 0; i < pages; ++i) {
        const CLayoutPage& page = *doc.GetPage(i);
        if (stop(i, page.m_title.m_text.empty() ? page.GetLayoutTypeName() : page.m_title.m_text)) return -2;
        const int r = WriteReportSlide(p, page, doc, error);
        if (r < 0) return -1;
        written += r;
    }
    if (stop(pages, out.filename().string())) return -2;
    return p.save(out, error) ? written : -1;
}

} // namespace tn::view
