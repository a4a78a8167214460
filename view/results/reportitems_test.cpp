// The automatic report pool seeded from a result project, and its RESULT entries, read back
// from the pool's XML file.
#include <gtest/gtest.h>

#include "libs/tndossier/reportpool.h"
#include "view/results/reportitems.h"
#include "view/results/resultproject.h"
#include "view/results/results_testutil.h"

#include <pugixml.hpp>

#include <filesystem>

using namespace resultstest;
namespace fs = std::filesystem;

TEST(ReportItems, SeededFromTheProjectAndNumberedResults) {
    const fs::path dir = fs::temp_directory_path() / ("report_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cast_Res");
    fs::copy(Generated("v2/cast_Res/cast.rltx"), dir / "cast_Res" / "cast.rltx");
    const std::string path = (dir / "cast_Res" / "cast.rltx").string();
    theResultProject = new CResultProject();
    ASSERT_EQ(theResultProject->Load(path, 1), 1);
    EXPECT_EQ(BuildReportItems(path), 1);
    CReportPool& pool = CReportPool::instance();
    EXPECT_EQ(pool.getReportItemCount("CONDITION"), 1);
    EXPECT_EQ(pool.getReportItemCount("ANALYSIS"), 1);
    EXPECT_EQ(pool.getReportItemCount("RESULT"), 0);

    std::string image;
    const std::string movie = "case1.avi";
    EXPECT_EQ(AddReportResult("Filling", 1.5f, 0.5f, 0.0f, 0, &movie, image), 1);
    EXPECT_EQ(image, (dir / "cast_Res" / "report" / "image001.jpg").string());
    EXPECT_EQ(AddReportResult("Sensors", 0.0f, 0.0f, 0.0f, 2, nullptr, image), 1);
    EXPECT_EQ(fs::path(image).filename(), "image002.jpg");

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / "cast_Res" / "report" / "auto_report.xml").c_str()));
    const pugi::xml_node root = doc.child("TARNOVALIS").child("AUTO_REPORT");
    const pugi::xml_node condition = root.child("CONDITION");
    EXPECT_FLOAT_EQ(condition.attribute("GATE_VELOCITY").as_float(), 0.1f);
    EXPECT_FLOAT_EQ(condition.attribute("MELTING_TEMPERATURE").as_float(), 700.0f);
    EXPECT_FLOAT_EQ(condition.attribute("MOLD_TEMPERATURE").as_float(), 200.0f);
    const pugi::xml_node analysis = root.child("ANALYSIS");
    EXPECT_STREQ(analysis.attribute("TYPE").as_string(), "Flow");
    EXPECT_FLOAT_EQ(analysis.attribute("FILLING_END_TIME").as_float(), 1.7f);
    EXPECT_FLOAT_EQ(analysis.attribute("SOLIDIFICATION_END_TIME").as_float(), 332.0f);
    std::vector<std::string> entities;
    for (pugi::xml_node e : root.children("ENTITY"))
        entities.push_back(std::string(e.attribute("ID").as_string()) + " " +
                           e.attribute("MATERIAL").as_string());
    EXPECT_EQ(entities, (std::vector<std::string>{"1 AlSi7Mg0.3 (A356)", "2 Silica"}));
    std::vector<std::string> results;
    for (pugi::xml_node r : root.children("RESULT"))
        results.push_back(std::string(r.attribute("TYPE").as_string()) + " " +
                          r.attribute("INPUT_REF").as_string());
    EXPECT_EQ(results, (std::vector<std::string>{"ANIMATION case1.avi", "PLOT image002.jpg"}));

    // A project without a pouring temperature: 0.
    CloseResultProject();
    theResultProject = new CResultProject();
    ASSERT_EQ(theResultProject->Load(Generated("row3/cast_Res/cast.rlt"), 1), 1);
    BuildReportItems(path);
    pool.saveReport("");
    pugi::xml_document again;
    ASSERT_TRUE(again.load_file((dir / "cast_Res" / "report" / "auto_report.xml").c_str()));
    EXPECT_FLOAT_EQ(again.child("TARNOVALIS")
                        .child("AUTO_REPORT")
                        .child("CONDITION")
                        .attribute("MELTING_TEMPERATURE")
                        .as_float(),
                    0.0f);
    CloseResultProject();
    fs::remove_all(dir);
}
