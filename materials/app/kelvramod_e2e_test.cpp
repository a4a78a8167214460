// The module end to end in its host tnmaterials, as a process driven by control ids: the
// property dialog's calculator opens the composition dialog, which loads AlSi7Mg0.3 from a
// material file and starts the calculation; the console dialog runs kelvra on the delivered
// data; the property graph window shows the curves and applies them to the host, whose list
// then holds the single-point liquidus near 615 C and the density curve. On the way both
// Save commands write new files, ask before replacing one (and keep it on No), and the graph's
// copy keeps the old file when it fails. Pictures of every dialog are checked.
#include "materials/core/testdb.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Host {
    tn::PrivateTempDir tmp{"kelvrae2e"};
    fs::path bin = tmp.path() / "bin";
    std::vector<std::string> log;
    int code = -1;

    Host() {
        const fs::path from = TN_BIN_DIR;
        fs::create_directories(bin);
        fs::create_directories(tmp.path() / "home");
        fs::create_directories(tmp.path() / "temp");
        for (const char* f : {"tqmat2.tdb", "STDB.tdb", "tnmatdb.conf", "libtnchrome.so", "tnmaterials",
                              "libkelvramod.so", "kelvra", "libtnthermo.so", "tnthermo.conf"})
            fs::copy_file(from / f, bin / f);
        fs::copy(from / "dbs", bin / "dbs", fs::copy_options::recursive);
        fs::copy(from / "inits", bin / "inits", fs::copy_options::recursive);
    }
    bool Run(const std::vector<std::string>& script) {
        const fs::path scriptFile = tmp.path() / "script.txt", logFile = tmp.path() / "log.txt";
        {
            std::ofstream out(scriptFile);
            for (const std::string& line : script)
                out << line << "\n";
        }
        tn::ProcessOptions options;
        options.extraEnv = {"QT_QPA_PLATFORM=offscreen",
                            "HOME=" + (tmp.path() / "home").string(),
                            "XDG_CONFIG_HOME=" + (tmp.path() / "config").string(),
                            "TMPDIR=" + (tmp.path() / "temp").string(),
                            "TN_UI_SCRIPT=" + scriptFile.string(),
                            "TN_UI_SCRIPT_LOG=" + logFile.string(),
                            "TARNOVALIS_MATDB_CONFIG=" + (bin / "tnmatdb.conf").string()};
        tn::Process p;
        std::string why;
        if (!p.start(bin / "tnmaterials", {"-ignore_update"}, options, &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        if (p.wait(std::chrono::seconds(180), &code) != tn::Process::WaitResult::Exited) {
            p.kill();
            ADD_FAILURE() << "tnmaterials did not end";
        }
        std::ifstream in(logFile);
        for (std::string line; std::getline(in, line);)
            log.push_back(line);
        return code == 0;
    }
    std::string Text() const {
        std::string t;
        for (const std::string& l : log)
            t += l + "\n";
        return t;
    }
    std::string After(const std::string& prefix) const {
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        return "<none: " + prefix + ">";
    }
    std::string Picture(const char* name) const { return (tmp.path() / name).string(); }
};

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countPixels(const QImage& image, bool (*what)(QColor)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += what(image.pixelColor(x, y));
    return n;
}

} // namespace

TEST(KelvraModule, AlSi7Mg03FromTheMaterialsProgramToItsProperties) {
    Host host;
    const fs::path kmf = host.tmp.path() / "alsi7mg03.kmf";
    fs::copy_file(fs::path(TN_KELVRA_TESTDATA) / "alsi7mg03.kmf", kmf);
    // A user database: only there does the property dialog offer the calculator.
    const fs::path db = tnmat::test::CopyDelivered("tqmat2.tdb", host.tmp.path() / "user.tdb");
    tnmat::test::RawSql(db, "INSERT INTO TB_USR VALUES ('o', '_KXVA_', '');");
    // Files the Save commands meet: old ones to keep or replace, and one whose copy cannot be
    // made beside it (a name too long for the temporary next to it; as another user than
    // root, a folder that cannot be written too).
    const fs::path saved = host.tmp.path() / "saved.kmf", keptKmf = host.tmp.path() / "kept.kmf",
                   oldKmf = host.tmp.path() / "old.kmf";
    const fs::path copy = host.tmp.path() / "copy.out", keptOut = host.tmp.path() / "kept.out",
                   oldOut = host.tmp.path() / "old.out";
    const fs::path longName = host.tmp.path() / (std::string(246, 'k') + ".out");
    const fs::path locked = host.tmp.path() / "locked" / "kept.out";
    for (const fs::path& f : {keptKmf, oldKmf, keptOut, oldOut, longName})
        std::ofstream(f) << "old";
    fs::create_directories(locked.parent_path());
    std::ofstream(locked) << "old";
    const bool root = ::geteuid() == 0;
    fs::permissions(locked.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> lockedSave;
    if (!root) lockedSave = {"file " + locked.string(), "answer 6", "click 1008", "sleep 100"};
    std::vector<std::string> script = {
        "file " + db.string(), "cmd 32779", "wait Authorization", "click 1", "waitmain", "select 1002 7", "select 1001 0", "cmd 32775", "wait Material Property", "state 1036", "click 1036",
        // The composition dialog: the defaults, then the material file.
        "wait Kelvra Input Dialog", "state 1003", "state 1005", "state 1007", "grab " + host.Picture("input.png"),
        "file " + kmf.string(), "click 1001", "sleep 100", "rows 1009",
        // Save...: a new file; an old one kept on No, replaced on Yes.
        "echo save kmf", "file " + saved.string(), "click 1028", "sleep 100",
        "file " + keptKmf.string(), "answer 7", "click 1028", "sleep 100",
        "file " + oldKmf.string(), "answer 6", "click 1028", "sleep 100", "echo saved kmf", "click 1",
        // The console: kelvra's lines, then Close.
        "wait Material Property Calculator", "waitenabled 1", "sleep 200", "state 1034", "state 1035",
        "grab " + host.Picture("console.png"), "click 1",
        // The graph window and the apply step.
        "wait Property Graph", "grab " + host.Picture("graph.png"),
        // Save: the computed table copied, an old file asked for, a copy that fails.
        "state 1008", "echo save out", "file " + copy.string(), "click 1008", "sleep 100",
        "file " + keptOut.string(), "answer 7", "click 1008", "sleep 100",
        "file " + oldOut.string(), "answer 6", "click 1008", "sleep 100",
        "file " + longName.string(), "answer 6", "click 1008", "sleep 100"};
    script.insert(script.end(), lockedSave.begin(), lockedSave.end());
    script.insert(script.end(), {
        "echo saved out", "click 1025", "wait Apply...", "rows 1026",
        "click 1", "wait Material Property", "echo applied", "rows 1007",
        // The calculator's button now hides the graph window, whose end removes the work folder.
        "click 1036", "sleep 300",
        // A loaded result: no Save; the graph's Close ends the window and keeps the file, so
        // the button asks for a new composition again.
        "click 1036", "wait Kelvra Input Dialog", "file " + copy.string(), "click 1027", "wait Property Graph",
        "state 1008", "echo loaded", "click 2", "wait Material Property", "click 1036", "wait Kelvra Input Dialog",
        "echo asked again", "click 2", "wait Material Property", "click 2", "waitmain", "quit"});
    const bool ok = host.Run(script);
    fs::permissions(locked.parent_path(), fs::perms::owner_all);
    const std::string log = host.Text();
    ASSERT_TRUE(ok) << host.code << "\n" << log;
    // The composition dialog opened on the aluminium defaults and loaded the file.
    EXPECT_NE(log.find("state 1003 enabled=1 visible=1 text=700"), std::string::npos) << log;
    EXPECT_NE(log.find("state 1005 enabled=1 visible=1 text=5"), std::string::npos) << log;
    EXPECT_NE(log.find("state 1007 enabled=0"), std::string::npos) << log;
    EXPECT_EQ(host.After("row 0 "), "Al | 92.7") << log;
    EXPECT_NE(log.find("row 2 Si | 7\n"), std::string::npos) << log;
    // The run ended: Terminate and Pause greyed.
    EXPECT_NE(log.find("state 1034 enabled=0"), std::string::npos) << log;
    EXPECT_NE(log.find("state 1035 enabled=0"), std::string::npos) << log;
    // Save... of the composition: the new file written without a question, old ones asked for,
    // kept on No and replaced on Yes.
    const std::string kmfSaves = log.substr(log.find("save kmf"), log.find("saved kmf") - log.find("save kmf"));
    EXPECT_EQ(kmfSaves, "save kmf\nmessage " + keptKmf.string() + " exists. Replace it?\nmessage " + oldKmf.string() +
                            " exists. Replace it?\n");
    EXPECT_EQ(contents(keptKmf), "old");
    for (const fs::path& f : {saved, oldKmf}) {
        const std::string text = contents(f);
        EXPECT_NE(text.find("<Tarnovalis>"), std::string::npos) << f;
        EXPECT_NE(text.find("element=\"12\" base=\"false\" compo=\"7\""), std::string::npos) << f << text;
    }
    // Save of the graph: a copy of the table, the old file replaced after the question, and a
    // failed copy that says why and keeps the file that was there.
    EXPECT_NE(log.find("state 1008 enabled=1 visible=1"), std::string::npos) << log;
    const std::string outSaves = log.substr(log.find("save out"), log.find("saved out") - log.find("save out"));
    EXPECT_EQ(contents(copy).rfind("T(K)", 0), 0u) << contents(copy).substr(0, 80);
    EXPECT_TRUE(contents(oldOut) == contents(copy));
    EXPECT_EQ(outSaves.rfind("save out\nmessage " + keptOut.string() + " exists. Replace it?\nmessage " +
                                 oldOut.string() + " exists. Replace it?\n", 0),
              0u) << outSaves;
    EXPECT_TRUE(contents(keptOut) == "old");
    EXPECT_NE(outSaves.find("message Failed to copy the output file.(36)\\n"), std::string::npos) << outSaves;
    EXPECT_NE(outSaves.find("/zidoduzu.out\\n" + longName.string() + "\n"), std::string::npos) << outSaves;
    EXPECT_TRUE(contents(longName) == "old");
    if (!root) {
        EXPECT_NE(outSaves.find("message Failed to copy the output file.(13)\\n"), std::string::npos) << outSaves;
        EXPECT_TRUE(contents(locked) == "old");
    }
    // The loaded result's window: no Save, and its Close left the file.
    EXPECT_NE(log.find("state 1008 enabled=0 visible=0 text=Save tip=\nloaded\n"), std::string::npos) << log;
    EXPECT_NE(log.find("loaded\nasked again\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(copy));
    for (const fs::directory_entry& e : fs::directory_iterator(host.tmp.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The apply list offers only what the host takes, the liquidus among it.
    EXPECT_NE(log.find("Liquidus Temperature | 1"), std::string::npos) << log;
    // The host's list after the apply: a single-point liquidus near 615 C and a density curve.
    bool liquidus = false, density = false;
    for (const std::string& l : host.log) {
        if (l.find("Liquidus Temperature | 1 | ") != std::string::npos && l.rfind("row ", 0) == 0) {
            const double t = std::stod(l.substr(l.find("Liquidus Temperature | 1 | ") + 27));
            liquidus = t > 610 && t < 620;
        }
        if (l.rfind("row ", 0) == 0 && l.find("Density | ") != std::string::npos) {
            const int count = std::stoi(l.substr(l.find("Density | ") + 10));
            density = count > 2;
        }
    }
    EXPECT_TRUE(liquidus) << log;
    EXPECT_TRUE(density) << log;
    // Closing the graph window removed the computed result's work folder.
    std::error_code ec;
    // So did the engine's own private folder, with the run.
    for (const fs::directory_entry& e : fs::directory_iterator(host.tmp.path() / "temp", ec)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.rfind("Kelvra-", 0) != 0 && name.rfind("kelvra-run-", 0) != 0) << name << "\n" << log;
    }
    // Pictures: the dialogs drawn, the console's text in its edit, the curve in teal.
    const QImage input(QString::fromStdString(host.Picture("input.png")));
    const QImage console(QString::fromStdString(host.Picture("console.png")));
    const QImage graph(QString::fromStdString(host.Picture("graph.png")));
    ASSERT_FALSE(input.isNull());
    ASSERT_FALSE(console.isNull());
    ASSERT_FALSE(graph.isNull());
    EXPECT_GT(countPixels(console, [](QColor c) { return c.value() < 80; }), 500);
    EXPECT_GT(countPixels(graph, [](QColor c) { return c.red() < 60 && c.green() > 90 && c.blue() > 90; }), 100);
    EXPECT_GT(countPixels(input, [](QColor c) { return c.value() < 80; }), 500);
}

// A result table the module reads (its values are numbers in their ranges) whose density is
// 0 in the mush: the apply step refuses it with the box that names the curve and the point,
// and the material keeps the properties it had (before, the zero reached the solver).
TEST(KelvraModule, AResultTheSolverCouldNotUseIsRefusedWhenApplied) {
    Host host;
    const fs::path db = tnmat::test::CopyDelivered("tqmat2.tdb", host.tmp.path() / "user.tdb");
    tnmat::test::RawSql(db, "INSERT INTO TB_USR VALUES ('o', '_KXVA_', '');");
    const fs::path table = host.tmp.path() / "mush.out";
    std::ofstream(table) << "T(K) WT-LIQUID D-TOTAL CP-WT LH-WT VISC-TOTAL\n"
                            "1000 1 2.37 1.16 0 1.2\n"
                            "900 1 2.40 1.17 0 1.3\n"
                            "887.96 1 2.41 1.17 0 1.35\n"
                            "870 0.6 0 1.16 200 1.5\n"
                            "850 0.2 2.5 1.15 380 1.6\n"
                            "826.97 0 2.55 1.14 449 -123456789\n"
                            "700 0 2.6 1.0 -123456789 -123456789\n"
                            "300 0 2.66 0.89 -123456789 -123456789\n";
    const bool ok = host.Run({"file " + db.string(),
                              "cmd 32779",
                              "wait Authorization",
                              "click 1",
                              "waitmain",
                              "select 1002 7",
                              "select 1001 0",
                              "cmd 32775",
                              "wait Material Property",
                              "echo before",
                              "rows 1007",
                              "echo calculator",
                              "click 1036",
                              "wait Kelvra Input Dialog",
                              "file " + table.string(),
                              "click 1027",
                              "wait Property Graph",
                              "click 1025",
                              "wait Apply...",
                              "click 1",
                              "wait Material Property",
                              "echo after",
                              "rows 1007",
                              "echo end",
                              "click 2",
                              "waitmain",
                              "quit"});
    const std::string log = host.Text();
    ASSERT_TRUE(ok) << host.code << "\n" << log;
    const std::size_t box =
        log.find("message The computed properties were not applied; the material is as it was.");
    ASSERT_NE(box, std::string::npos) << log;
    const std::string message = log.substr(box, log.find('\n', box) - box);
    EXPECT_NE(message.find("Density, point "), std::string::npos) << message;
    EXPECT_NE(message.find("(596.85 C): 0 kg/m3 is not above 0 kg/m3"), std::string::npos) << message;
    const auto between = [&](const char* from, const char* to) {
        const std::size_t a = log.find(from), b = log.find(to, a);
        return log.substr(a + std::strlen(from), b - a - std::strlen(from));
    };
    const std::string before = between("before\n", "calculator\n"), after = between("after\n", "end\n");
    EXPECT_FALSE(before.empty()) << log;
    EXPECT_EQ(after, before) << log;
}
