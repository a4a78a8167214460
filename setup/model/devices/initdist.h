// CICDistribution (key "IC_DISTRIBUTION"): start a run from the fields of an earlier one. The
// solver takes the initial temperatures (and related fields) of all entities, of the cavity
// only or of everything but the cavity from a progress result of that run.
//
//   | member        | meaning                                                      | default |
//   | inputRef      | full path of the referenced result file                      | ""      |
//   | localCopyName | file name (no folder) of the copy kept beside the project    | ""      |
//   | type          | 0 "NONE", 1 "ALL", 2 "CAVITY", 3 "ALL_EXCEPT_CAVITY"         | 1       |
//   | enable        |                                                              | false   |
//
// Condition XML:
//   <IC_DISTRIBUTION ENABLE="TRUE" TYPE="ALL" INPUT_REF="/runs/old.tqrx"/>
// Reading takes ENABLE when present, TYPE when present (an unknown name counts as "ALL") and
// INPUT_REF when present (stored without probing the file).
//
// Writing the element also brings the project's copy of the referenced file up to date: when
// the file exists it is copied to <project folder>/<project base name>.tqrx (.tqr for a plain
// project) in the project's compression, and that file name becomes localCopyName.
// Copy states (each step replaces the target atomically; the source is never written):
//   source --copy--> copy (as the source is) --convert--> copy (project's compression)
//   1. A failed copy leaves any earlier copy and localCopyName as they were.
//   2. A failed conversion leaves the complete copy in the source's form, which the container
//      reads alike; localCopyName names it.
//   3. A reference that already is the copy is not copied onto itself, only converted.
//
// Set-up section body (after the generic writer's label "[IC_DISTRIBUTION]"):
//   text "%d\n" enable; when on: "%s\n" localCopyName (at most 259 bytes), "1\n", "6 <type>\n",
//   "0\n". Binary: int32 enable; when on a 260-byte name field, int32 1, 6, type, 0.
// No project block and no summary items.
#pragma once

#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class CElem;
class CSetupFile;

class CICDistribution : public CCondition {
public:
    static constexpr const char* kKey = "IC_DISTRIBUTION";
    static constexpr const char* kElement = "IC_DISTRIBUTION";
    static constexpr int32_t kAllExceptCavity = 3;
    // Shown by the condition page when setInputRef refuses a file (string 61603).
    static constexpr const char* kRefusedMessage =
        "You can only select the progress result that have same number of mesh and filling is "
        "completed\nPlease choose another one.";

    CICDistribution() : CCondition(kKey) {}
    CICDistribution(const CICDistribution&) = default;
    CICDistribution& operator=(const CICDistribution&) = default;

    std::string inputRef;      // UTF-8; '\\' separators are accepted
    std::string localCopyName; // UTF-8 file name
    int32_t type = 1;
    bool enable = false;
    // Set by writeXml: what the copy beside the project could not do ("" when nothing failed),
    // for the caller to tell the user.
    std::string copyError;

    // "NONE", "ALL", "CAVITY", "ALL_EXCEPT_CAVITY"; "" outside 0..3.
    static const char* TypeName(int32_t type);
    // The code of a type name (exact); 1 ("ALL") for any other text.
    static int32_t TypeFromName(std::string_view name);

    // With meshNumbers (x, y, z cell counts of the current mesh) the file is probed first and
    // refused (false, nothing changed) when its head cannot be read, the earlier run did not
    // finish filling (unless type is 3) or its mesh numbers differ; the debug output gets
    // "<path> mesh number : x y z". Without meshNumbers the path is stored unchecked. True
    // when stored.
    bool setInputRef(std::string_view path, const int32_t* meshNumbers);

    // Appends the element under `parent` (0 without parent, nothing copied then), then
    // refreshes the project's copy of the referenced file beside `projectFile` (skipped when
    // projectFile is empty). `compressedProject` selects ".tqrx" and a compressed copy.
    int writeXml(CElem* parent, const std::filesystem::path& projectFile, bool compressedProject);
    int readXml(const CElem* elem);

    // The path the project's copy gets: the project's folder and base name with ".tqrx" for a
    // compressed project, ".tqr" for a plain one.
    static std::filesystem::path CopyPath(const std::filesystem::path& projectFile, bool compressedProject);

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
};

// Rewrites `source` into `target` through the compressed container, compressed (1) or plain
// (0), replacing the target atomically; source and target may be the same file. False, with
// the target unchanged, when the source cannot be read completely or the target not written.
bool ConvertResultCompression(const std::filesystem::path& source, const std::filesystem::path& target,
                              int compressed);
