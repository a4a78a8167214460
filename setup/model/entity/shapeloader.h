// CShapeLoader: brings a geometry file (STL, STEP, IGES) into a new, empty triangle mesh
// through the import layer tnboot, which hands back an STL file (converting CAD files into a
// private folder), then reads that STL with the STL reader and releases a converted file.
#pragma once

#include <filesystem>
#include <string>

class CTriMesh;
struct StlReadReport;
class IShapeProgress;

class CShapeLoader {
public:
    CShapeLoader() = default;
    virtual ~CShapeLoader();

    // 0 when the file was read into `mesh` (the caller's, which keeps ownership), otherwise 2.
    // `progress` stands for the progress dialog (may be null): the conversion runs on a worker
    // thread reporting through it, as does the STL read that follows.
    // `report`, when given, receives what the STL read found (CTriMesh::ReadStl).
    int LoadWithProgress(CTriMesh& mesh, const std::filesystem::path& path,
                         IShapeProgress* progress = nullptr, StlReadReport* report = nullptr);

    // Status texts of the conversion step.
    static std::string ConvertingText(const std::string& displayName);
    static std::string ImportedText(const std::string& displayName);
    static std::string FailedText(const std::string& displayName);
};

// The progress dialog the converter's callback addresses; null when none is running.
void SetCurrentProgress(IShapeProgress* progress);
IShapeProgress* CurrentProgress();
// The converter's progress callback: SetPos on the current progress dialog, if any.
void ForwardProgressToCurrent(unsigned int value);
