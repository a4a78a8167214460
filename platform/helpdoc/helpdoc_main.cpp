// tn_helpdoc: the build's writer of the programs' help files (Help > Contents opens
// <program folder>/../help/eng/<program>.pdf). It lays a user's manual written in Markdown
// (GitHub dialect) out as an A4 PDF: the first heading as the title, a contents list of the
// second- and third-level headings with their pages, tables across the page with ruled
// cells, and the page number at the foot of each page. Qt's own text layout does the work,
// so a manual takes a fraction of a second and the build needs no typesetting system.
//
// Usage: tn_helpdoc <in.md> <out.pdf>; exit status 0 when the file was written, 1 when the
// text could not be read or the file not written (the old file is then left as it was), 2 on
// a wrong command line.
#include "platform/base/fileio.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 18;
// Marks the contents list's lines, so that they are not taken for headings of the manual.
constexpr int kContentsLine = QTextFormat::UserProperty + 1;

QFont BodyFont() {
    QFont font("DejaVu Sans");
    font.setPointSizeF(9.5);
    // No ligatures: a search in the PDF, or pdftotext, then finds "file" as it is typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Tables across the page, one thin rule around each cell, the heading row shaded.
void StyleTables(QTextDocument& doc) {
    std::vector<QTextTable*> tables;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor at(b);
        if (QTextTable* t = at.currentTable(); t && (tables.empty() || tables.back() != t))
            tables.push_back(t);
    }
    for (QTextTable* table : tables) {
        QTextTableFormat f = table->format();
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        f.setBorder(2);
        f.setBorderBrush(QColor(150, 150, 150));
        f.setBorderCollapse(true);
        f.setCellSpacing(0);
        f.setCellPadding(3);
        f.setTopMargin(4);
        f.setBottomMargin(6);
        f.setHeaderRowCount(1);
        table->setFormat(f);
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat cf = cell.format();
            cf.setBackground(QColor(228, 232, 238));
            cell.setFormat(cf);
        }
    }
}

// Space above headings, a rule of white below the title.
void StyleHeadings(QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level == 0) continue;
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setTopMargin(level == 1 ? 0 : level == 2 ? 16 : 10);
        bf.setBottomMargin(level == 1 ? 10 : 4);
        // A chapter starts on a new page.
        if (level == 2) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(bf);
    }
}

struct Heading {
    int level;
    QString text;
};

std::vector<Heading> Headings(const QTextDocument& doc) {
    std::vector<Heading> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if ((level == 2 || level == 3) && !b.blockFormat().hasProperty(kContentsLine))
            out.push_back({level, b.text()});
    }
    return out;
}

// The contents list: a table of two columns without rules, each heading
// beside its page.
void InsertContents(QTextDocument& doc, const std::vector<Heading>& headings) {
    // After the title and its introduction, before the first chapter.
    QTextBlock before = doc.begin();
    while (before.next().isValid() && before.next().blockFormat().headingLevel() != 2)
        before = before.next();
    if (!before.next().isValid() || headings.empty()) return;
    QTextCursor c(before);
    c.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat head;
    head.setProperty(kContentsLine, true);
    head.setTopMargin(8);
    head.setBottomMargin(4);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(12);
    c.insertBlock(head, bold);
    c.insertText("Contents");
    QTextTableFormat f;
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    f.setBorder(0);
    f.setCellSpacing(0);
    f.setCellPadding(1);
    f.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = c.insertTable(int(headings.size()), 2, f);
    for (int row = 0; row < int(headings.size()); ++row) {
        const Heading& h = headings[size_t(row)];
        QTextCharFormat text;
        text.setFontWeight(h.level == 2 ? QFont::Bold : QFont::Normal);
        QTextBlockFormat line;
        line.setProperty(kContentsLine, true);
        line.setIndent(h.level - 2);
        QTextCursor name = table->cellAt(row, 0).firstCursorPosition();
        name.setBlockFormat(line);
        name.insertText(h.text, text);
        line.setIndent(0);
        line.setAlignment(Qt::AlignRight);
        QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
        page.setBlockFormat(line);
        page.insertText("0", text);
    }
}

// Fills in the contents' pages: the page each heading lies on.
void NumberContents(QTextDocument& doc, qreal pageHeight) {
    std::vector<int> pages;
    QTextTable* contents = nullptr;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if ((level == 2 || level == 3) && !b.blockFormat().hasProperty(kContentsLine))
            pages.push_back(int(doc.documentLayout()->blockBoundingRect(b).top() / pageHeight) + 1);
        if (!contents && b.blockFormat().hasProperty(kContentsLine)) contents = QTextCursor(b).currentTable();
    }
    if (!contents) return;
    // One edit for all the numbers: the document is laid out again once, not once a line.
    QTextCursor batch(&doc);
    batch.beginEditBlock();
    for (int row = 0; row < contents->rows() && row < int(pages.size()); ++row) {
        QTextTableCell cell = contents->cellAt(row, 1);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        c.insertText(QString::number(pages[size_t(row)]));
    }
    batch.endEditBlock();
}

// The build's own environment may lack a runtime folder, which Qt would warn about on every
// manual; nothing here uses one.
void QuietRuntimeFolder(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && text.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tn_helpdoc <in.md> <out.pdf>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietRuntimeFolder);
    QGuiApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tn_helpdoc: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out(argv[2]);
    tn::MakeFolders(out.parent_path());
    // Built in memory and saved through AtomicFile: a failed run leaves the old file.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        // direct-write: a buffer in memory
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setCreator("Tarnovalis");
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(kDpi);
        const qreal margin = kMarginMm / 25.4 * kDpi;
        const QSizeF body(pdf.width() - 2 * margin, pdf.height() - 2.6 * margin);

        QTextDocument doc;
        doc.setDefaultFont(BodyFont());
        doc.documentLayout()->setPaintDevice(&pdf);
        // Plain Markdown: "<name>" in a manual is text, never a tag.
        doc.setMarkdown(QString::fromUtf8(in.readAll()),
                        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                        QTextDocument::MarkdownNoHTML));
        doc.setDocumentMargin(0);
        const QString title = doc.begin().text();
        pdf.setTitle(title);
        {
            // The styling in one edit: laid out once, when the page size comes.
            QTextCursor batch(&doc);
            batch.beginEditBlock();
            StyleHeadings(doc);
            StyleTables(doc);
            InsertContents(doc, Headings(doc));
            batch.endEditBlock();
        }
        doc.setPageSize(body);
        NumberContents(doc, body.height());

        QPainter painter(&pdf);
        if (!painter.isActive()) {
            std::fprintf(stderr, "tn_helpdoc: cannot write %s\n", out.c_str());
            return 1;
        }
        QFont foot = BodyFont();
        foot.setPointSizeF(8);
        const int pages = doc.pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0) pdf.newPage();
            painter.save();
            painter.translate(margin, margin - page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * body.height(), body.width(), body.height());
            painter.setClipRect(context.clip);
            doc.documentLayout()->draw(&painter, context);
            painter.restore();
            painter.setFont(foot);
            painter.setPen(QColor(90, 90, 90));
            const QRectF footer(margin, pdf.height() - 1.1 * margin, body.width(), 0.5 * margin);
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, title);
            painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                             QString("%1 / %2").arg(page + 1).arg(pages));
        }
    }
    std::string error;
    if (bytes.isEmpty() || !tn::WriteFileAtomic(out, bytes.constData(), std::size_t(bytes.size()), &error)) {
        std::fprintf(stderr, "tn_helpdoc: cannot write %s %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
