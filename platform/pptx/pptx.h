// A writer of PowerPoint presentations (.pptx, Office Open XML) of our own, in place of
// driving PowerPoint: the report code opens the user's template, adds slides on its custom
// layouts, fills placeholders, places pictures and tables and saves the result.
//
// The package is read whole into memory; each XML part is parsed on first use and written
// back on save. What the template brings (masters, layouts, theme, properties) is kept as it
// was read.
//
// Lengths are points (1/72 inch) as doubles; the file holds EMU (12700 per point). Every index
// is 1-based, as the report code counts: slides, layouts, shapes in the order they appear in
// the slide's shape tree, table rows and columns.
//
// Failure contract: every operation returns false (or 0 for an index) and leaves the
// presentation unchanged when an index is out of range or a part is missing or damaged;
// open() and save() say why in *error. No exception leaves this library.
//
// Saving: the archive is built in memory and saved through AtomicFile (a temporary in the
// target's folder renamed over it), so a failed save leaves the old file untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tn::pptx {

constexpr int64_t kEmuPerPoint = 12700;
int64_t PointsToEmu(double points); // rounded to the nearest EMU
double EmuToPoints(int64_t emu);

struct Box {
    double left = 0, top = 0, width = 0, height = 0; // points
};

// The largest box of the ratio height/width = pictureHeight/pictureWidth inside `box`,
// centred along the axis it leaves free. A zero or negative picture size returns `box`.
Box FitBox(const Box& box, double pictureWidth, double pictureHeight);

class Presentation {
public:
    Presentation();
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // Opens a .potx or .pptx. Fails on a file that is no ZIP archive, lacks the presentation
    // part or its first slide master, or holds a part that does not parse.
    bool open(const std::filesystem::path& file, std::string* error = nullptr);
    // The same from bytes in memory (the caller keeps them only for the call).
    bool openBytes(const void* data, std::size_t size, std::string* error = nullptr);
    // Writes a presentation (a template when the target ends in ".potx"), atomically.
    bool save(const std::filesystem::path& target, std::string* error = nullptr);

    double slideWidth() const;  // points
    double slideHeight() const; // points

    int slideCount() const;
    // Custom layouts of the first slide master, in the master's order.
    int layoutCount() const;
    // Shapes of a layout's shape tree, placeholders included (0 for a bad index).
    int layoutShapeCount(int layout) const;
    // Adds a slide on `layout` at position `index` (1..slideCount()+1). The slide gets the
    // layout's placeholders except date, footer, slide number and header, empty and with the
    // layout's geometry. Returns the new slide's index, 0 on failure.
    int addSlide(int index, int layout);
    // Deletes the slide, its relationships and its notes; pictures no other part uses are
    // dropped on save.
    bool deleteSlide(int slide);

    int shapeCount(int slide) const;
    // The shape's box; a placeholder without its own geometry inherits it from its layout's
    // placeholder of the same index (or type), then from the master's of the same type.
    bool shapeBox(int slide, int shape, Box* box) const;
    bool setShapeBox(int slide, int shape, const Box& box);
    bool deleteShape(int slide, int shape);
    // Appends a copy of the shape's XML (formatting, placeholder and geometry kept, inherited
    // geometry written out) to the slide. Returns the copy's index, 0 on failure.
    int copyShape(int slide, int shape);

    // Appends a paragraph at indent level 1..9 (written as a:pPr lvl = level-1) to a shape's
    // text; an empty first paragraph is filled instead. Line breaks in `text` stay inside
    // the paragraph as text; splitting lines is the caller's business.
    bool addParagraph(int slide, int shape, std::string_view text, int level = 1);
    // The same for a cell of a table shape.
    bool addCellParagraph(int slide, int shape, int row, int column, std::string_view text, int level = 1);

    // Embeds a JPEG or PNG file (by its first bytes) in the box. Returns the shape's index,
    // 0 when the file is missing, unreadable or no JPEG/PNG.
    int addPicture(int slide, const std::filesystem::path& file, const Box& box);
    // Embeds a movie (AVI, MPEG or MP4, by its first bytes) shown by its poster picture (JPEG or
    // PNG) in the box; it plays in the slide show. Returns the shape's index, 0 when either
    // file is missing or of another kind.
    int addMovie(int slide, const std::filesystem::path& movie, const std::filesystem::path& poster,
                 const Box& box);
    // The same from bytes the caller has read (and checked) itself.
    int addPictureBytes(int slide, const std::vector<uint8_t>& picture, const Box& box);
    int addMovieBytes(int slide, const std::vector<uint8_t>& movie, const std::vector<uint8_t>& poster,
                      const Box& box);
    // Adds a table of empty cells; columns share the width, rows the height. Returns the
    // shape's index, 0 on failure.
    int addTable(int slide, int rows, int columns, const Box& box);
    // Merges the cells from (row1, column1) to (row2, column2) of a table shape: the first
    // cell spans the range (gridSpan, rowSpan), the others are marked merged. Fails on a
    // range outside the table or overlapping an earlier merge.
    bool mergeCells(int slide, int shape, int row1, int column1, int row2, int column2);

private:
    int addMedia(int slide, const std::vector<uint8_t>& picture, const std::vector<uint8_t>* movie,
                 const Box& box);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace tn::pptx
