// The auto report without a window: tnview started as a process on a copy of the demo's result
// with a saved report of five pages (title, contents, a movie page, an information table and a
// movie beside an information block) makes the overview folder with its presentation; the
// .pptx is read back by an independent reader (zipfile and ElementTree).
#include "platform/base/process.h"
#include "view/analysis/report/reportdoc.h"
#include "view/app/demotest.h"
#include "view/document/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tn::view::test {
namespace {

bool Has(const std::string& facts, const std::string& line) {
    return facts.find(line + "\n") != std::string::npos;
}

TEST(ReportHeadless, DemoReportBecomesAPresentationWithoutAWindow) {
    const fs::path dir = fs::temp_directory_path() / ("tn_reportrun_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string project = CopyDemoResult(dir / "demo");
    ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;

    auto state = [&](const std::string& name, int type) {
        const fs::path path = dir / "states" / (name + ".sta");
        EXPECT_TRUE(SaveDemoState(path, project, type));
        return path.string();
    };
    const std::string fill = state("fill", 0), solid = state("solid", 1);
    CReportDoc doc;
    auto page = [&](int type, const std::string& title, const std::string& sub, const std::string& state,
                    int info = 0) {
        CLayoutPage p;
        p.SetLayoutType(type);
        p.m_title.m_text = title;
        p.m_subTitle1.m_text = sub;
        p.m_page1.m_text = state;
        p.m_media1.m_int = 1;
        p.m_infoPage.m_int = info;
        doc.Add(doc.CloneItem(p));
    };
    page(0, "Demo casting", "Overview", "");
    page(2, "", "", "");
    page(3, "Fill", "Filling Time", fill);
    page(1, "Fill", "Entities", fill, 1);
    page(4, "Solid", "Solidification Time", solid, 1);
    // A page whose state is gone makes no slide; the others are still written.
    page(3, "Gone", "x", (dir / "states" / "gone.sta").string());
    const fs::path arf = dir / "saved" / "layout.arf";
    fs::create_directories(arf.parent_path());
    ASSERT_EQ(doc.SaveFile(arf.string()), 1);

    const tn::RunResult run =
        tn::RunProcess(TN_TNVIEW, {"-report", arf.string(), project}, std::chrono::minutes(4));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path folder = fs::path(project).parent_path() / "OverviewReport_000";
    const fs::path pptx = folder / "overview.pptx";
    ASSERT_TRUE(fs::exists(pptx)) << run.out << run.err;
    EXPECT_NE(run.out.find("slides: " + pptx.string()), std::string::npos) << run.out;
    // The movies were recorded beside copies in the overview folder; the saved states stay as they were.
    EXPECT_FALSE(fs::exists(dir / "states" / "fill.avi"));
    EXPECT_TRUE(fs::exists(folder / "state_000.avi")) << run.out << run.err;
    EXPECT_TRUE(fs::exists(folder / "state_001.avi")) << run.out << run.err;
    // Each copy is the state as this project shows it, with a snapshot of its own made there.
    for (const char* copy : {"state_000.sta", "state_001.sta"}) {
        CState s;
        ASSERT_EQ(s.LoadFile((folder / copy).string()), 1) << copy;
        EXPECT_EQ(fs::path(s.GetMediaPath(1)).parent_path(), folder) << copy << ": " << s.GetMediaPath(1);
        EXPECT_TRUE(fs::exists(s.GetMediaPath(1))) << copy;
        EXPECT_EQ(s.m_docState.path, project) << copy;
    }

    const tn::RunResult read =
        tn::RunProcess("/usr/bin/python3", {TN_PPTX_READBACK, pptx.string()}, std::chrono::seconds(60));
    const std::string& facts = read.out;
    EXPECT_TRUE(Has(facts, "slides 5")) << facts << read.err;
    // Titles where each layout puts them; the contents lists the titled pages once each.
    EXPECT_TRUE(Has(facts, "para 1 1 1 Demo casting")) << facts;
    EXPECT_TRUE(Has(facts, "para 1 2 1 Overview")) << facts;
    EXPECT_TRUE(Has(facts, "para 2 1 1 Contents")) << facts;
    EXPECT_TRUE(Has(facts, "para 2 2 1 Fill")) << facts;
    EXPECT_TRUE(Has(facts, "para 2 2 2 Filling Time")) << facts;
    EXPECT_TRUE(Has(facts, "para 2 2 2 Entities")) << facts;
    EXPECT_TRUE(Has(facts, "para 2 2 1 Solid")) << facts;
    EXPECT_EQ(facts.find("Gone"), std::string::npos) << facts;
    EXPECT_TRUE(Has(facts, "para 3 1 1 Fill")) << facts;
    EXPECT_TRUE(Has(facts, "para 3 2 1 Filling Time")) << facts;
    EXPECT_TRUE(Has(facts, "para 5 1 1 Solid")) << facts;
    EXPECT_TRUE(Has(facts, "para 5 2 1 Solidification Time")) << facts;
    // Movies on the standard and the L-aligned slide, each by its own recording.
    EXPECT_NE(facts.find("\nmovie 3 "), std::string::npos) << facts;
    EXPECT_NE(facts.find("\nmovie 5 "), std::string::npos) << facts;
    // The entity tables: a header row on the table page and on the L-aligned slide.
    EXPECT_NE(facts.find("\ntable 4 "), std::string::npos) << facts;
    EXPECT_NE(facts.find("\ntable 5 "), std::string::npos) << facts;
    EXPECT_NE(facts.find(" 1 1 1 Name\n"), std::string::npos) << facts;
    fs::remove_all(dir);
}

} // namespace
} // namespace tn::view::test
