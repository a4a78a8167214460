// The 3-D view's printed page as a PDF read back by poppler's tools: the header's title and
// time found by pdftotext, the picture by pdfimages at the size it was captured.
#include "setup/dialogs/viewprint.h"

#include "common/gl/capture.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof(buf), p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(ViewPrint, HeaderAndPictureInAPdf) {
    const auto dir = std::filesystem::temp_directory_path() / ("tn_viewprint_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    Dib dib = MakeDib(1020, 600, 24);
    for (size_t i = 40; i + 2 < dib.size(); i += 3) {
        dib[i] = 200; // blue
        dib[i + 2] = 30;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 19, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9,
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    ASSERT_TRUE(tn::setup::PrintViewPicture(printer, dib, "demo.gscx", when));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = Output("pdftotext '" + pdf + "' -");
    // pdftotext joins the two blanks; PrintHeaderText below has them.
    EXPECT_NE(text.find("demo.gscx"), std::string::npos) << text;
    EXPECT_NE(text.find("Sat, Dec 19, 2026 14:05:09"), std::string::npos) << text;
    const std::string images = Output("pdfimages -list '" + pdf + "'");
    EXPECT_NE(images.find(" 1020 "), std::string::npos) << images;
    EXPECT_NE(images.find(" 600 "), std::string::npos) << images;
    EXPECT_EQ(tn::setup::PrintHeaderText("x", when), "x  Sat, Dec 19, 2026 14:05:09");
    // A damaged picture prints the header alone.
    Dib broken(10, 0);
    EXPECT_FALSE(tn::setup::PrintViewPicture(printer, broken, "demo.gscx", when));
    std::filesystem::remove_all(dir);
}

} // namespace
