// The post state: everything needed to bring the result view back to one picture, saved as
// a state file (.sta) or, with preState set, a preset state (.psta) that carries no result
// file, description, title, image or video and so applies to any result.
//
//   <Tarnovalis>
//   	<PostState preState="false" imagePath="./run.jpg" videoPath="./run.avi">
//   		<WinState/> <ResState/> <DocState/> (not in a preset) <Transform/> <ShowState/>
//   		<LegendState/> <SectionState/> <PrefState/> <AniState/> <EntityState/>
//   		<ContourState/> <ContourCurveState/> <VectorState/>
//   	</PostState>
//   </Tarnovalis>
// The media paths are written relative to the state file's folder when they can be, and
// read back absolute. Every sub-record element but ContourCurveState (and DocState in a
// preset) is required.
//
// Reading (invariants):
//   1. A read that fails changes nothing: the sub-records are read into fresh temporaries
//      and copied in only when every required one was read.
//   2. The folder is the only member that depends on where the state came from; LoadFile
//      and SaveFile set it for their call and restore it when they fail.
#pragma once

#include "view/document/camera.h"
#include "view/document/staterecords.h"

namespace tn::view {

class CState : public CStoreOf<CState> {
public:
    CState() = default;
    CState(const CState& other) : CStoreOf<CState>() { Copy(other); }
    CState& operator=(const CState& other) {
        Copy(other);
        return *this;
    }

    int LoadFile(const std::string& path) override;
    int SaveFile(const std::string& path) override;
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "PostState"; }
    void Init() override;
    void Copy(const CState& other);
    // Every sub-record, both media paths and preState; not the folder.
    bool IsEqual(const CState& other) const;
    int FillPropertyGrid(IPropGrid& grid, int readOnly) override;
    int UpdateFromPropertyGrid(IPropGrid& grid) override;
    int ReadGridItems(IPropGrid& grid, const std::vector<CPropGridEntry*>& items) override;

    // The folder of `path` (empty for an empty path).
    void SetFilePath(const std::string& path);
    const std::string& GetFilePath() const { return m_folder; }
    // kind 1: the image; any other: the video.
    std::string GetMediaPath(int kind) const { return kind == 1 ? m_imagePath : m_videoPath; }
    // Stores an absolute path (a relative one joined to the folder when it can be); 0 for
    // an empty path.
    int SetMediaPath(const std::string& path, int kind);

    int32_t m_preState = 0;
    std::string m_folder;
    std::string m_imagePath;
    std::string m_videoPath;
    CWinState m_winState;
    CResState m_resState;
    CShowState m_showState;
    CLegendState m_legendState;
    CPrefState m_prefState;
    CAniState m_aniState;
    CContourState m_contourState;
    CContourCurveState m_contourCurveState;
    CVectorState m_vectorState;
    CSectionState m_sectionState;
    CTransform m_transform;
    CEntityState m_entityState;
    CDocState m_docState;
};

} // namespace tn::view
