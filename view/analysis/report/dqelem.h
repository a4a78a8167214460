// Report elements: each puts one kind of content (text, a picture given in place of the
// clipboard, a picture or movie file, a table) onto a slide of a presentation of our own
// (platform/pptx) in the place of one of the slide's placeholders; and the two free routines
// that fill a shape with indented text and append a slide on one of the template's layouts.
//
// Lengths are points; slides, layouts, shapes, rows and columns count from 1.
//
// Placement by m_mode, with (L, T, W, H) the placeholder's box as read and S the slide height:
//   1  the placeholder moves below the element: top T + H + 10, height S - 2T - H; the
//      element takes (L, T, W, H)
//   2  the placeholder's height becomes S - 2T - H; the element takes (L, S - T - H, W, H),
//      a strip whose bottom lies T above the slide's bottom
//   3  the placeholder is deleted; the element takes (L, T, W, H)
//   other  nothing changes; the element takes (L, T, W, H)
//
// Failure contract: WriteToSlide returns 1 when the element is on the slide and 0 when it is
// not (a missing file, a bad shape index, a presentation that refused an operation); the
// presentation may then hold the placement changes made before the failing step, so callers
// that must not leave half a report write into a presentation they discard on 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tn::pptx {
class Presentation;
}

namespace tn::view {

class CTextArray;

// The shapes of one slide: what the elements write onto.
struct SlideShapes {
    tn::pptx::Presentation* presentation = nullptr;
    int slide = 0;
};

class CDQElem {
public:
    virtual ~CDQElem() = default;
    virtual int WriteToSlide(SlideShapes& shapes, int placeholder) = 0;
    int32_t m_mode = 0;

protected:
    struct Box {
        double left = 0, top = 0, width = 0, height = 0;
    };
    // Applies m_mode to the placeholder and gives the element's box; false when the
    // placeholder cannot be read or changed.
    bool Place(SlideShapes& shapes, int placeholder, Box* box) const;
};

// Text in a copy of the placeholder (its formatting kept), at the element's box.
class CDQElemText : public CDQElem {
public:
    int WriteToSlide(SlideShapes& shapes, int placeholder) override;
    std::string m_text; // lines split at CR or LF; leading TABs give the indent level
};

// A picture put where a pasted picture goes: centred on the slide at its own size, made
// smaller to fit the slide. The placeholder is moved (mode 1: top 110, height S - 150),
// shortened (mode 2: height S - 150) or deleted (mode 3) first. Takes the picture file in
// place of the clipboard, which stays the user's.
class CDQElemClipboard : public CDQElem {
public:
    int WriteToSlide(SlideShapes& shapes, int placeholder) override;
    std::filesystem::path m_picture; // JPEG or PNG
    int m_width = 0, m_height = 0;   // its size in pixels (shown at 96 per inch)
};

// A picture or movie fitted into the element's box, centred along the axis it leaves free.
// A movie is shown by its poster picture: m_poster, or else the JPEG beside the movie with
// the movie's name, or when there is none m_snapshot.
// The files may come from another user's folder: each is opened once beneath m_folder (the
// movie's or picture's own folder when empty), through no link, must be a regular file of the
// user's or of m_owner, and is read from what was opened (ReadFileBeneath).
class CDQElemMedia : public CDQElem {
public:
    int WriteToSlide(SlideShapes& shapes, int placeholder) override;
    std::filesystem::path m_path;
    std::filesystem::path m_poster;
    std::filesystem::path m_snapshot;
    std::filesystem::path m_folder;
    uint32_t m_owner = 0xFFFFFFFFu;                // no one besides the user
    int32_t m_aspectWidth = 0, m_aspectHeight = 0; // only the ratio height / width is used
    int32_t m_isMovie = 0;                         // 1 = movie, any other value = picture
};

// A table of the text array's extent, 20 points below the box's top, its cells' texts written
// column by column, then its merged ranges in the order they were recorded.
class CDQElemTable : public CDQElem {
public:
    int WriteToSlide(SlideShapes& shapes, int placeholder) override;
    const CTextArray* m_table = nullptr; // not owned
};

// Appends the lines of `text` to the shape's text (a table cell when row and column are
// given): each CR or LF ends a line, empty lines are dropped, a line that starts with n TABs
// sits on indent level n + 1. False when the shape or cell takes no text.
bool WriteTextToShape(const std::string& text, SlideShapes& shapes, int shape, int row = 0, int column = 0);

// Appends a slide on the template's custom layout for `kind`: 0 -> layout 1, 1 -> 2,
// 2 -> 3, or 4 when layout 3 has fewer than six shapes. Returns the new slide's index, 0 on
// failure (a template without that layout).
int AddReportSlide(tn::pptx::Presentation& presentation, int kind);

// The report template: `path` when it exists, else the same name with ".potx" in place of a
// ".pot" extension when that exists; empty when neither does.
std::filesystem::path FindReportTemplate(const std::filesystem::path& path);

} // namespace tn::view
