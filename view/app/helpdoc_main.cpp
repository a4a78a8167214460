// tnview_helpdoc: the build's writer of tnview's help file (Help > Contents): a Markdown text
// (view/README.md, the page the suite's README names for the post-processor's users) laid out
// as a PDF. Usage: tnview_helpdoc <in.md> <out.pdf>; exit status 0 when the file was written.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tnview_helpdoc <in.md> <out.pdf>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tnview_helpdoc: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    const std::filesystem::path out(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    // Written beside the target and renamed over it: a failed run leaves the old file.
    const std::filesystem::path part = out.string() + ".part";
    {
        QPdfWriter pdf(QString::fromStdString(part.string()));
        pdf.setTitle("tnview");
        pdf.setCreator("Tarnovalis");
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        doc.print(&pdf);
    }
    if (!std::filesystem::exists(part) || std::filesystem::file_size(part, ec) == 0) {
        std::fprintf(stderr, "tnview_helpdoc: cannot write %s\n", part.c_str());
        return 1;
    }
    std::filesystem::rename(part, out, ec);
    if (ec) {
        std::fprintf(stderr, "tnview_helpdoc: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
