#include "view/analysis/report/dqelem.h"

#include "platform/pptx/pptx.h"
#include "view/analysis/report/textarray.h"

#include "platform/base/fileio.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tn::view {

using tn::pptx::Presentation;

bool CDQElem::Place(SlideShapes& shapes, int placeholder, Box* box) const {
    Presentation* p = shapes.presentation;
    tn::pptx::Box b;
    if (!p || !p->shapeBox(shapes.slide, placeholder, &b)) return false;
    const double S = p->slideHeight();
    const double L = b.left, T = b.top, W = b.width, H = b.height;
    // A placeholder taller than the slide leaves room for nothing below: height 0, never
    // negative (no valid size in the file).
    const double rest = std::max(0.0, S - 2 * T - H);
    *box = {L, T, W, H};
    switch (m_mode) {
    case 1:
        return p->setShapeBox(shapes.slide, placeholder, {L, T + H + 10, W, rest});
    case 2:
        *box = {L, S - T - H, W, H};
        return p->setShapeBox(shapes.slide, placeholder, {L, T, W, rest});
    case 3:
        return p->deleteShape(shapes.slide, placeholder);
    default:
        return true;
    }
}

int CDQElemText::WriteToSlide(SlideShapes& shapes, int placeholder) {
    Presentation* p = shapes.presentation;
    if (!p) return 0;
    // The copy is made before placement: mode 3 deletes the placeholder, whose formatting the
    // text keeps.
    int copy = p->copyShape(shapes.slide, placeholder);
    if (!copy) return 0;
    Box box;
    if (!Place(shapes, placeholder, &box)) return 0;
    if (m_mode == 3 && placeholder < copy) --copy; // the shapes after the deleted one moved up
    if (!p->setShapeBox(shapes.slide, copy, {box.left, box.top, box.width, box.height})) return 0;
    return WriteTextToShape(m_text, shapes, copy) ? 1 : 0;
}

int CDQElemClipboard::WriteToSlide(SlideShapes& shapes, int placeholder) {
    Presentation* p = shapes.presentation;
    if (!p || m_width < 1 || m_height < 1) return 0;
    std::error_code ec;
    if (!std::filesystem::exists(m_picture, ec)) return 0;
    const double S = p->slideHeight();
    tn::pptx::Box b;
    if (m_mode >= 1 && m_mode <= 3 && !p->shapeBox(shapes.slide, placeholder, &b)) return 0;
    if (m_mode == 1 &&
        !p->setShapeBox(shapes.slide, placeholder, {b.left, 110, b.width, std::max(0.0, S - 150)}))
        return 0;
    if (m_mode == 2 &&
        !p->setShapeBox(shapes.slide, placeholder, {b.left, b.top, b.width, std::max(0.0, S - 150)}))
        return 0;
    if (m_mode == 3 && !p->deleteShape(shapes.slide, placeholder)) return 0;
    // Pixels at 96 per inch, as a pasted picture comes; scaled down to fit the slide.
    const double w = m_width * 0.75, h = m_height * 0.75;
    const double scale = std::min({1.0, p->slideWidth() / w, S / h});
    const double cw = w * scale, ch = h * scale;
    const tn::pptx::Box at{(p->slideWidth() - cw) / 2, (S - ch) / 2, cw, ch};
    return p->addPicture(shapes.slide, m_picture, at) ? 1 : 0;
}

namespace {

// `file` as a path beneath `folder` (both made absolute, ".." folded); empty when it lies outside.
std::filesystem::path Beneath(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path f = std::filesystem::absolute(file, ec).lexically_normal();
    const std::filesystem::path d = std::filesystem::absolute(folder, ec).lexically_normal();
    std::filesystem::path rel = f.lexically_relative(d);
    if (rel.empty() || *rel.begin() == ".." || rel == ".") return {};
    return rel;
}

} // namespace

int CDQElemMedia::WriteToSlide(SlideShapes& shapes, int placeholder) {
    if (m_path.empty()) return 0;
    const std::filesystem::path folderPath =
        m_folder.empty() ? std::filesystem::path(m_path).parent_path() : m_folder;
    const int folder =
        ::open(folderPath.empty() ? "." : folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    const uid_t owner = static_cast<uid_t>(m_owner);
    auto read = [&](const std::filesystem::path& file, std::vector<uint8_t>& out) {
        const std::filesystem::path rel = Beneath(file, folderPath.empty() ? "." : folderPath);
        errno = EXDEV;
        return !rel.empty() && tn::ReadFileBeneath(folder, rel, owner, out);
    };
    std::vector<uint8_t> media, poster;
    bool ok = read(m_path, media);
    if (ok && m_isMovie == 1) {
        // The poster is derived here and read like the movie, never looked up by name first.
        const std::filesystem::path beside = std::filesystem::path(m_path).replace_extension(".jpg");
        const std::filesystem::path first = m_poster.empty() ? beside : m_poster;
        ok = read(first, poster) || (errno == ENOENT && !m_snapshot.empty() && read(m_snapshot, poster));
    }
    ::close(folder);
    if (!ok) return 0;
    Box box;
    if (!Place(shapes, placeholder, &box)) return 0;
    const tn::pptx::Box fitted = tn::pptx::FitBox({box.left, box.top, box.width, box.height},
                                                  double(m_aspectWidth), double(m_aspectHeight));
    Presentation* p = shapes.presentation;
    const int shape = m_isMovie == 1 ? p->addMovieBytes(shapes.slide, media, poster, fitted)
                                     : p->addPictureBytes(shapes.slide, media, fitted);
    return shape ? 1 : 0;
}

int CDQElemTable::WriteToSlide(SlideShapes& shapes, int placeholder) {
    if (!m_table || m_table->m_maxRow < 1 || m_table->m_maxCol < 1) return 0;
    Box box;
    if (!Place(shapes, placeholder, &box)) return 0;
    Presentation* p = shapes.presentation;
    const int rows = m_table->m_maxRow, columns = m_table->m_maxCol;
    const int shape =
        p->addTable(shapes.slide, rows, columns, {box.left, box.top + 20, box.width, box.height - 20});
    if (!shape) return 0;
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            if (const std::string* text = m_table->GetText(c, r))
                if (!WriteTextToShape(*text, shapes, shape, r, c)) return 0;
    for (const CTextArray::Range& m : m_table->m_merged)
        if (!p->mergeCells(shapes.slide, shape, m.row1, m.col1, m.row2, m.col2)) return 0;
    return 1;
}

bool WriteTextToShape(const std::string& text, SlideShapes& shapes, int shape, int row, int column) {
    Presentation* p = shapes.presentation;
    if (!p) return false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == at) { // CR LF pairs and empty lines give nothing
            ++at;
            continue;
        }
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        line.erase(0, tabs);
        const int level = int(std::min<std::size_t>(tabs + 1, 9));
        const bool ok = row > 0 ? p->addCellParagraph(shapes.slide, shape, row, column, line, level)
                                : p->addParagraph(shapes.slide, shape, line, level);
        if (!ok) return false;
    }
    return true;
}

int AddReportSlide(Presentation& presentation, int kind) {
    int layout = kind == 0 ? 1 : kind == 1 ? 2 : 3;
    if (kind == 2 && presentation.layoutShapeCount(3) < 6) layout = 4;
    if (layout > presentation.layoutCount()) return 0;
    return presentation.addSlide(presentation.slideCount() + 1, layout);
}

std::filesystem::path FindReportTemplate(const std::filesystem::path& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
    if (path.extension() == ".pot") {
        std::filesystem::path x = path;
        x += "x";
        if (std::filesystem::is_regular_file(x, ec)) return x;
    }
    return {};
}

} // namespace tn::view
