#include "view/analysis/report/statereport.h"

#include "platform/base/pathhelp.h"
#include "platform/pptx/pptx.h"
#include "view/analysis/report/dqelem.h"
#include "view/document/state.h"
#include "view/results/property.h"
#include "view/results/resfile.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tn::view {

std::string StateMediaRefusal(const CState& state, const std::string& statePath) {
    const std::string absolute = std::filesystem::absolute(statePath).string();
    const std::string folder = FolderOf(absolute);
    for (int kind : {1, 2, 3}) {
        // 3: the movie's poster, the picture beside it, derived before the check.
        std::string media =
            kind == 3 ? state.GetMediaPath(2).empty()
                            ? std::string()
                            : std::filesystem::path(state.GetMediaPath(2)).replace_extension(".jpg").string()
                      : state.GetMediaPath(kind);
        if (media.empty()) continue;
        // Kept relative when the state was loaded by a relative path.
        if (IsRelativePath(media) == 1) media = MakeAbsolutePath(media, absolute);
        if (ResolvesInside(media, folder)) continue;
        if (kind != 3) media = state.GetMediaPath(kind);
        return "The state " + statePath + " is refused: its " +
               (kind == 1   ? "picture "
                : kind == 2 ? "movie "
                            : "poster picture ") +
               media + " lies outside the state's folder.";
    }
    return {};
}

void BindStateMedia(CDQElemMedia& media, const std::string& statePath) {
    const std::filesystem::path absolute = std::filesystem::absolute(statePath);
    media.m_folder = absolute.parent_path();
    struct stat st {};
    if (::stat(absolute.c_str(), &st) == 0) media.m_owner = st.st_uid;
}

std::string ReportStateRefusal(const std::string& statePath, const std::string& reportPath) {
    struct stat st {};
    if (reportPath.empty() || ::stat(reportPath.c_str(), &st) != 0 || st.st_uid == ::geteuid()) return {};
    const std::string folder = FolderOf(std::filesystem::absolute(reportPath).string());
    if (ResolvesInside(statePath, folder)) return {};
    return "The state " + statePath + " is refused: the report " + reportPath +
           " belongs to another user and may only name states inside its own folder.";
}

std::vector<std::string> MakeMovieList(std::vector<std::string>& statePaths) {
    std::vector<std::string> movies;
    movies.reserve(statePaths.size());
    for (const std::string& p : statePaths)
        movies.push_back(std::filesystem::path(p).replace_extension(".avi").string());
    statePaths.clear();
    return movies;
}

ReportResultInfo DescribeShownResult(const CResultProject* project, int kind, int type, float t, int frame) {
    ReportResultInfo info;
    if (kind == MainType::kFinal) {
        info.name = CResultTypeHelper::GetInstance().GetFinalResultName(type);
        info.time = type == FinalType::kProbabilisticDefect ? 0.0f : t;
        float fillEnd = 0, solidEnd = 0;
        if (project && project->properties) {
            project->properties->GetFloat("FILLING_END_TIME", fillEnd);
            project->properties->GetFloat("SOLIDIFICATION_END_TIME", solidEnd);
        }
        if (type == FinalType::kFillingTime || type == FinalType::kFillingSequence ||
            type == FinalType::kAirEntrapmentSequence) {
            if (fillEnd > 0.000001f) info.filling = t / fillEnd;
        } else if (type == FinalType::kSolidificationTime || type == FinalType::kSolidificationSequence) {
            info.filling = 1;
            if (solidEnd > 0.000001f) info.solid = t / solidEnd;
        }
    } else if (kind == MainType::kProgress && project && frame >= 0 &&
               frame < int(project->progressFrames.size()) && project->progressFrames[std::size_t(frame)]) {
        const CResFile& f = *project->progressFrames[std::size_t(frame)];
        info.name = CResultTypeHelper::GetInstance().GetProgressResultName(type);
        info.time = f.time;
        info.filling = f.filledFraction;
        info.solid = f.solidifiedFraction;
    }
    return info;
}

int AddMovieSlides(tn::pptx::Presentation& presentation, const std::vector<MovieSlide>& movies,
                   std::string* error) {
    int added = 0;
    for (const MovieSlide& m : movies) {
        std::error_code ec;
        if (!std::filesystem::exists(m.movie, ec)) continue; // a state that failed has no movie: no empty slide
        const int slide = AddReportSlide(presentation, 1);
        tn::pptx::Box box;
        if (!slide || !presentation.shapeBox(slide, 2, &box)) {
            if (error) *error = "the template has no content placeholder on its second layout";
            return -1;
        }
        SlideShapes shapes{&presentation, slide};
        if (!m.title.empty() && !WriteTextToShape(m.title, shapes, 1)) {
            if (error) *error = "the template's second layout has no title placeholder";
            return -1;
        }
        CDQElemMedia media;
        media.m_mode = 0;
        media.m_path = m.movie;
        media.m_isMovie = 1;
        const bool sized = m.width > 0 && m.height > 0;
        media.m_aspectWidth = sized ? m.width : int32_t(box.width);
        media.m_aspectHeight = sized ? m.height : int32_t(box.height);
        if (!media.WriteToSlide(shapes, 2)) {
            if (error)
                *error = "cannot put " + m.movie +
                         " on a slide (its poster picture is missing or the file is no movie)";
            return -1;
        }
        ++added;
    }
    return added;
}

namespace {

std::vector<MovieSlide> Untitled(const std::vector<std::string>& movies) {
    std::vector<MovieSlide> slides;
    for (const std::string& m : movies)
        slides.push_back({m, {}, 0, 0});
    return slides;
}

} // namespace

int AddMovieSlides(tn::pptx::Presentation& presentation, const std::vector<std::string>& movies,
                   std::string* error) {
    return AddMovieSlides(presentation, Untitled(movies), error);
}

int ExportMoviesToPresentation(const std::filesystem::path& templatePath,
                               const std::vector<MovieSlide>& movies, const std::filesystem::path& out,
                               std::string* error) {
    const std::filesystem::path tmpl = FindReportTemplate(templatePath);
    if (tmpl.empty()) {
        if (error) *error = "There is no template file for Tndossier.";
        return 0;
    }
    tn::pptx::Presentation p;
    if (!p.open(tmpl, error)) return 0;
    if (p.slideCount() == 1 && !p.deleteSlide(1)) {
        if (error) *error = "cannot remove the template's slide";
        return 0;
    }
    if (AddMovieSlides(p, movies, error) < 0) return 0;
    return p.save(out, error) ? 1 : 0;
}

int ExportMoviesToPresentation(const std::filesystem::path& templatePath,
                               const std::vector<std::string>& movies, const std::filesystem::path& out,
                               std::string* error) {
    return ExportMoviesToPresentation(templatePath, Untitled(movies), out, error);
}

} // namespace tn::view
