// The Qt-free share of the report step for a saved state and of the state batch work: the
// movie paths beside the states, the description of the shown result for the report pool,
// and the movie slides of a batch written into a presentation of our own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tn::pptx {
class Presentation;
}

class CResultProject;

namespace tn::view {

class CState;

// Files from others are kept in their folder. A state's picture and movie must lie inside the
// state's folder once ".." and links are resolved (the suite writes them nowhere else), so a
// state cannot pull a private file of the user's into a report. Empty when they do or the
// state names none; else a sentence naming the state and the path, saying it is refused.
std::string StateMediaRefusal(const CState& state, const std::string& statePath);
// Media of the state `statePath` are read beneath the state's folder and may belong to the
// state file's owner (CDQElemMedia).
void BindStateMedia(class CDQElemMedia& media, const std::string& statePath);
// A report file that belongs to another user may only name states inside its own folder;
// the user's own reports name states anywhere (the overview report names the originals
// beside its copies). Empty when the page's state may be used, else why not.
std::string ReportStateRefusal(const std::string& statePath, const std::string& reportPath);

// For every state path, in order, the same folder and name with the extension ".avi". The
// input list is emptied.
std::vector<std::string> MakeMovieList(std::vector<std::string>& statePaths);

// What the report pool records of the shown result.
struct ReportResultInfo {
    std::string name;
    float time = 0, filling = 0, solid = 0;
};
// kind 0 (final): the final type's name; time t (0 for type 8); types 0, 29, 36: filling =
// t / FILLING_END_TIME; types 1, 30: filling 1, solid = t / SOLIDIFICATION_END_TIME (each only
// when that time is above 1e-6). kind 1 (progress): the progress type's name and the frame's
// time and fractions when `frame` is one of the project's frames, else empty and zeros.
ReportResultInfo DescribeShownResult(const CResultProject* project, int kind, int type, float t, int frame);

// A movie of the state batch on its slide: the title line (the shown result) and the
// picture's size in pixels, whose proportions the movie keeps on the slide.
struct MovieSlide {
    std::string movie;
    std::string title;
    int width = 0, height = 0; // 0: the placeholder's proportions
};

// One slide per movie on layout 2 with the movie in its content placeholder (shape 2), as large
// as it fits at its own proportions and centred, shown by its poster (the JPEG with the movie's
// name), and the title in the title placeholder (shape 1). Movies that do not exist get no
// slide. Returns the number of slides added, -1 when a slide could not be written (the
// presentation then holds a partial slide: discard it).
int AddMovieSlides(tn::pptx::Presentation& presentation, const std::vector<MovieSlide>& movies,
                   std::string* error = nullptr);
int AddMovieSlides(tn::pptx::Presentation& presentation, const std::vector<std::string>& movies,
                   std::string* error = nullptr);

// Opens the template, drops its slide when it holds exactly one, adds the movie slides and
// saves the presentation to `out` (atomically). 1 when saved; 0 with *error when the template
// is missing or damaged, a slide fails or the save fails: no file is then written.
int ExportMoviesToPresentation(const std::filesystem::path& templatePath,
                               const std::vector<MovieSlide>& movies, const std::filesystem::path& out,
                               std::string* error = nullptr);
int ExportMoviesToPresentation(const std::filesystem::path& templatePath,
                               const std::vector<std::string>& movies, const std::filesystem::path& out,
                               std::string* error = nullptr);

} // namespace tn::view
