/*
 * Checks CICDistribution and ConvertResultCompression against real result files in temporary
 * folders. Fixtures write plain or compressed results, a call such as setInputRef, writeXml or
 * readXml runs on them, and the tests compare the stored members, the set-up section text and the
 * bytes on disk. writeXml is the central path: it appends the element, copies the referenced file,
 * converts the copy and only then sets localCopyName, which writeText and writeBinary emit. Debug
 * output is captured where the log line is part of the expected result, and injected file faults
 * probe the steps between copy and rename.
 */
#include "setup/model/devices/initdist.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "setup/model/devices/testdata/resultfixture.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

using condtest::Attr;
using condtest::AttrNames;
using condtest::Int32;
using resultfixture::Head;
using resultfixture::TempDir;
using Names = std::vector<std::string>;

namespace {

// Gives the raw bytes, so a container's compressed form shows here, unlike with ReadResult. An
// unreadable file yields a marker text that differs from the contents compared below, so a lost
// file fails the comparison.
std::string FileBytes(const std::filesystem::path& p) {
    std::vector<uint8_t> b;
    if (!tn::ReadFileBytes(p, b)) return "<missing>";
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(ICDistribution, DefaultsAndTypeNames) {
    CICDistribution c;
    EXPECT_EQ(c.getName(), "IC_DISTRIBUTION");
    EXPECT_EQ(c.type, 1);
    EXPECT_FALSE(c.enable);
    EXPECT_TRUE(c.inputRef.empty());
    EXPECT_TRUE(c.localCopyName.empty());
    const char* names[] = {"NONE", "ALL", "CAVITY", "ALL_EXCEPT_CAVITY"};
    for (int t = 0; t < 4; ++t) {
        EXPECT_STREQ(CICDistribution::TypeName(t), names[t]);
        EXPECT_EQ(CICDistribution::TypeFromName(names[t]), t);
    }
    // 4 is the first code past the name table, so the range check must answer before the table is
    // indexed.
    EXPECT_STREQ(CICDistribution::TypeName(4), "");
    EXPECT_EQ(CICDistribution::TypeFromName("SOMETHING"), 1);
    // Matching is by exact case: the lower-case name misses entry 2 and falls back to 1.
    EXPECT_EQ(CICDistribution::TypeFromName("cavity"), 1);
}

TEST(ICDistribution, SetInputRefProbesTheMesh) {
    TempDir dir("setref");
    const auto done = dir.path() / "done.tqrx";
    const auto partial = dir.path() / "partial.tqr";
    ASSERT_TRUE(resultfixture::WriteResult(done, Head("run", 1.0f, 10, 20, 30), 1));
    // Same mesh as the finished result, so only the 0.5 filling can be the reason for a refusal.
    ASSERT_TRUE(resultfixture::WriteResult(partial, Head("run", 0.5f, 10, 20, 30), 0));
    const int32_t mesh[3] = {10, 20, 30};
    // Differs in the z count alone, so a comparison that stopped after x and y would wrongly
    // accept it.
    const int32_t other[3] = {10, 20, 31};

    CICDistribution c;
    tn::DebugCapture log;
    EXPECT_TRUE(c.setInputRef(done.string(), mesh));
    EXPECT_EQ(c.inputRef, done.string());
    EXPECT_EQ(log.text(), done.string() + " mesh number : 10 20 30\n");

    // A different mesh, an unfinished filling, a missing file: refused, reference kept.
    log.clear();
    EXPECT_FALSE(c.setInputRef(done.string(), other));
    EXPECT_FALSE(c.setInputRef(partial.string(), mesh));
    EXPECT_FALSE(c.setInputRef((dir.path() / "gone.tqrx").string(), mesh));
    EXPECT_EQ(c.inputRef, done.string());
    // The debug line is written before the verdict is looked at, so a refused file is logged too.
    // With no head to read, the counts keep their initial zeros.
    EXPECT_NE(log.text().find("gone.tqrx mesh number : 0 0 0\n"), std::string::npos) << log.text();

    // Everything but the cavity may come from an unfinished filling.
    c.type = CICDistribution::kAllExceptCavity;
    // The type must be set before the call, since setInputRef passes it to the probe as the
    // permission for an unfinished filling. The mesh numbers still have to match.
    EXPECT_TRUE(c.setInputRef(partial.string(), mesh));
    EXPECT_EQ(c.inputRef, partial.string());

    // Without mesh numbers the path is stored unchecked.
    log.clear();
    EXPECT_TRUE(c.setInputRef("/somewhere/else.tqrx", nullptr));
    EXPECT_EQ(c.inputRef, "/somewhere/else.tqrx");
    EXPECT_EQ(log.text(), "");
}

TEST(ICDistribution, SetupSectionBothForms) {
    CICDistribution c;
    // The flag picks the writer, so one lambda yields the text and the binary form of the same
    // state. A disabled condition ends after the enable value in both.
    auto [off, offBin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    EXPECT_EQ(off, "0\n");
    EXPECT_EQ(offBin, Int32(0));

    c.enable = true;
    c.type = 2;
    c.localCopyName = "model.tqrx";
    auto [text, bin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    EXPECT_EQ(text, "1\nmodel.tqrx\n1\n6 2\n0\n");
    // The expected field is 260 zero bytes with the 10 characters of the name laid over the front,
    // so the 250 bytes behind the name must be zero.
    std::string name(260, '\0');
    name.replace(0, 10, "model.tqrx");
    EXPECT_EQ(bin, Int32(1) + name + Int32(1) + Int32(6) + Int32(2) + Int32(0));

    // A name longer than the field is cut to 259 bytes in both forms.
    c.localCopyName = std::string(300, 'r');
    auto [longText, longBin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
    EXPECT_EQ(longText, "1\n" + std::string(259, 'r') + "\n1\n6 2\n0\n");
    // Offset 4 skips the int32 enable value. The 300 characters become 259 plus a closing zero,
    // which keeps the field at 260 bytes and the integers behind it in place.
    EXPECT_EQ(longBin.substr(4, 260), std::string(259, 'r') + '\0');
}

// Saving the condition XML copies the referenced result beside the project, in the
// project's compression, and the set-up file names the copy.
TEST(ICDistribution, XmlWriteCopiesResultBesideProject) {
    TempDir dir("copy");
    std::filesystem::create_directories(dir.path() / "old");
    std::filesystem::create_directories(dir.path() / "proj");
    const std::string head = Head("run", 1.0f, 3, 4, 5);
    struct Case {
        const char* what;
        int sourceCompressed;
        bool projectCompressed;
        const char* project;
        const char* copyName;
    };
    // The rows cover both directions of conversion and the case where the copy already has the
    // right form. In the last one only the final extension is replaced, so "cast.v2.gscx" gives
    // "cast.v2.tqrx" and the inner dot survives.
    const Case cases[] = {
        {"plain result into a compressed project", 0, true, "model.gscx", "model.tqrx"},
        {"compressed result into a plain project", 1, false, "model.gsc", "model.tqr"},
        {"compressed into compressed", 1, true, "cast.v2.gscx", "cast.v2.tqrx"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The name ends in .tqrx even when the row writes a plain result, so the outcome has to
        // follow the file's content and not its extension.
        const auto source = dir.path() / "old" / "old.tqrx";
        ASSERT_TRUE(resultfixture::WriteResult(source, head, k.sourceCompressed));
        const std::string sourceBytes = FileBytes(source);
        const auto project = dir.path() / "proj" / k.project;
        const auto copy = dir.path() / "proj" / k.copyName;
        // An earlier copy is replaced.
        ASSERT_TRUE(tn::WriteFileAtomic(copy, "stale", 5));

        CICDistribution c;
        c.enable = true;
        c.type = 3;
        c.inputRef = source.string();
        CElem root("CONDITIONS");
        // The return value is 1 even after a failed copy, so it proves only that the element was
        // added. The checks on the copy below carry the rest.
        ASSERT_EQ(c.writeXml(&root, project, k.projectCompressed), 1);
        EXPECT_EQ(c.localCopyName, k.copyName);
        EXPECT_EQ(resultfixture::ReadResult(copy), head);
        EXPECT_EQ(resultfixture::IsCompressed(copy), k.projectCompressed ? 1 : 0);
        EXPECT_EQ(FileBytes(source), sourceBytes); // the source is never written
        EXPECT_EQ(CICDistribution::CopyPath(project, k.projectCompressed), copy);

        auto back = condtest::ThroughFile(root);
        const CElem* e = back->FindChild("IC_DISTRIBUTION");
        ASSERT_NE(e, nullptr);
        // Comparing the whole list fixes the order and shows that localCopyName is not stored in
        // the XML. After a reload it stays empty until writeXml refreshes the copy.
        EXPECT_EQ(AttrNames(e), (Names{"ENABLE", "TYPE", "INPUT_REF"}));
        EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
        EXPECT_EQ(Attr(e, "TYPE"), "ALL_EXCEPT_CAVITY");
        EXPECT_EQ(Attr(e, "INPUT_REF"), source.string());

        const std::string section = testsupport::Text([&](CSetupFile& f) { c.writeText(f); });
        EXPECT_EQ(section, std::string("1\n") + k.copyName + "\n1\n6 3\n0\n");
        std::filesystem::remove(copy);
    }
}

TEST(ICDistribution, XmlWriteCopyEdgeCases) {
    TempDir dir("copyedge");
    const std::string head = Head("run", 1.0f, 3, 4, 5);
    const auto project = dir.path() / "model.gscx";
    const auto copy = dir.path() / "model.tqrx";

    // The reference already is the project's copy (plain): converted in place, not lost.
    ASSERT_TRUE(resultfixture::WriteResult(copy, head, 0));
    CICDistribution self;
    self.inputRef = copy.string();
    CElem root("R");
    // Source and copy are the same file, so the copy step is skipped and the conversion reads the
    // old file while its replacement is being written.
    self.writeXml(&root, project, true);
    EXPECT_EQ(self.localCopyName, "model.tqrx");
    EXPECT_EQ(resultfixture::ReadResult(copy), head);
    EXPECT_EQ(resultfixture::IsCompressed(copy), 1);
    // Written again in the same form: unchanged.
    self.writeXml(&root, project, true);
    EXPECT_EQ(resultfixture::ReadResult(copy), head);

    // A reference that no longer exists keeps the previous name; the set-up file carries it.
    CICDistribution gone;
    gone.enable = true;
    gone.localCopyName = "earlier.tqrx";
    gone.inputRef = (dir.path() / "vanished.tqrx").string();
    // writeXml returns before it touches localCopyName when the reference is not a regular file.
    // The element is still appended to the shared root, whose children are not examined in this
    // test.
    gone.writeXml(&root, project, true);
    EXPECT_EQ(gone.localCopyName, "earlier.tqrx");
    EXPECT_EQ(testsupport::Text([&](CSetupFile& f) { gone.writeText(f); }), "1\nearlier.tqrx\n1\n6 1\n0\n");

    // A copy that cannot be written: a debug line, the name unchanged, the source intact.
    tn::DebugCapture log;
    CICDistribution blocked;
    blocked.inputRef = copy.string();
    // The temporary file cannot be created in a folder that does not exist, so the copy fails
    // before the conversion and the assignment of the name.
    blocked.writeXml(&root, dir.path() / "no_such_folder" / "model.gsc", false);
    EXPECT_TRUE(blocked.localCopyName.empty());
    EXPECT_NE(log.text().find("Failed to copy "), std::string::npos) << log.text();
    EXPECT_EQ(resultfixture::ReadResult(copy), head);

    // Without a parent or a project file nothing is written or copied.
    CICDistribution none;
    none.inputRef = copy.string();
    EXPECT_EQ(none.writeXml(nullptr, project, true), 0);
    // The element is appended here, hence the 1; the empty project path ends the call before the
    // copy. With a null parent the call ends earlier still and returns 0.
    EXPECT_EQ(none.writeXml(&root, {}, true), 1);
    EXPECT_TRUE(none.localCopyName.empty());
}

TEST(ICDistribution, ConvertRefusesDamagedSource) {
    TempDir dir("convert");
    const auto source = dir.path() / "src.tqrx";
    const auto target = dir.path() / "dst.tqr";
    const std::string head = Head("run", 1.0f, 3, 4, 5);
    ASSERT_TRUE(resultfixture::WriteResult(source, head + std::string(5000, 'q'), 1));
    ASSERT_TRUE(tn::WriteFileAtomic(target, "old", 3));
    // Cut the compressed source inside its block: the target keeps its old content.
    std::filesystem::resize_file(source, std::filesystem::file_size(source) - 40);
    // A short read ends the copy loop both at the normal end and at damage. ZifError tells the two
    // apart, and the output is then abandoned instead of replacing the target.
    EXPECT_FALSE(ConvertResultCompression(source, target, 0));
    EXPECT_EQ(FileBytes(target), "old");
    // The source is opened before the target, so a missing source leaves the target untouched.
    EXPECT_FALSE(ConvertResultCompression(dir.path() / "none", target, 0));
    EXPECT_EQ(FileBytes(target), "old");
}

TEST(ICDistribution, XmlReadingRules) {
    std::unique_ptr<CElem> doc(CElem::LoadFromString(
        "<R><IC_DISTRIBUTION ENABLE=\"TRUE\" TYPE=\"SOMETHING\" INPUT_REF=\"C:\\runs\\old.tqrx\"/>"
        "<IC_DISTRIBUTION TYPE=\"CAVITY\"/>"
        "<FAST_FLOW ENABLE=\"FALSE\"/></R>"));
    ASSERT_NE(doc, nullptr);
    const auto& ch = doc->GetChildren();
    CICDistribution c;
    // Starts away from the default, so the 1 expected below can only come from reading the unknown
    // type name.
    c.type = 2;
    ASSERT_EQ(c.readXml(ch[0]), 1);
    EXPECT_TRUE(c.enable);
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.inputRef, "C:\\runs\\old.tqrx"); // stored unchecked, as written
    // Only TYPE is present in this element, so the enable flag and the reference must keep what
    // the first read stored.
    ASSERT_EQ(c.readXml(ch[1]), 1);
    EXPECT_TRUE(c.enable);
    EXPECT_EQ(c.type, 2);
    EXPECT_EQ(c.inputRef, "C:\\runs\\old.tqrx");
    // The element name is checked before the attributes, so the ENABLE="FALSE" of this foreign
    // element has no effect.
    EXPECT_EQ(c.readXml(ch[2]), 0);
    EXPECT_TRUE(c.enable);
}

// A write, flush or rename that fails anywhere during the copy leaves the earlier copy or a
// complete new one, never a damaged file, and the name follows what is on disk.
TEST(ICDistribution, CopySurvivesEveryFailedFileStep) {
    TempDir dir("faults");
    const std::string head = Head("run", 1.0f, 3, 4, 5);
    const auto source = dir.path() / "old.tqrx";
    // Compressed source and plain project: both the copy and the conversion have to write, so a
    // fault can strike in either.
    ASSERT_TRUE(resultfixture::WriteResult(source, head, 1));
    const std::string sourceBytes = FileBytes(source);
    const auto project = dir.path() / "model.gsc";
    const auto copy = dir.path() / "model.tqr";
    using tn::fault::Op;
    int kept = 0, replaced = 0;
    for (Op op : {Op::Write, Op::Flush, Op::Rename}) {
        for (int nth = 1; nth <= 4; ++nth) {
            SCOPED_TRACE(::testing::Message() << "op " << int(op) << " call " << nth);
            // Restores the starting state before the fault is armed, so the preparation itself
            // cannot be hit.
            ASSERT_TRUE(tn::WriteFileAtomic(copy, "stale", 5));
            CICDistribution c;
            c.inputRef = source.string();
            c.localCopyName = "earlier.tqr";
            CElem root("R");
            tn::fault::Inject(op, nth);
            c.writeXml(&root, project, false);
            // Disarmed before the checks, so a fault that is still pending cannot disturb them or
            // the next round.
            tn::fault::Reset();
            const std::string now = resultfixture::ReadResult(copy);
            EXPECT_TRUE(now == "stale" || now == head) << now.size();
            // A failure in the copy step returns with the earlier name. A failure in the
            // conversion leaves a complete copy in the source's form, which ReadResult still reads
            // as the head, and the name moves to "model.tqr".
            EXPECT_EQ(c.localCopyName, now == head ? "model.tqr" : "earlier.tqr");
            EXPECT_EQ(FileBytes(source), sourceBytes);
            ++(now == head ? replaced : kept);
        }
    }
    // Without these two counts the loop would also pass if no fault ever took effect, or if the
    // copy never succeeded.
    EXPECT_GT(kept, 0);     // the faults did hit the copy
    EXPECT_GT(replaced, 0); // and some came after it was complete
}
