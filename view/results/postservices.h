// What the result layer needs of the post-processor's shell, as Qt-free interfaces the
// program implements (tests install recording doubles):
//
//   IProgressSink    the status-bar progress bar of long reads (progress.h)
//   IMessageTarget   a window that receives posted messages (messagetarget.h)
//   IResultHost      the main frame's part in opening a result project
//   CResultDocData   what the field loader writes into the active result document:
//                    velocities, the sequence event list, the particle handler, entity flags
//
// Without installed services the layer runs headless: progress and host calls do nothing,
// and there is no active document (so LoadField fails, as it needs one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/results/eventfile.h"
#include "view/results/messagetarget.h"
#include "view/results/particles.h"
#include "view/results/progress.h"

namespace tn::view {

// The main frame's steps of the open sequence; every one does nothing by default.
class IResultHost {
public:
    virtual ~IResultHost();
    virtual void StopFolderWatcher() {}
    virtual void StartFolderWatcher(const std::string& /*directory*/) {}
    virtual void CloseDocumentWindows() {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual void SetApplicationTitle(const std::string& /*title*/) {}
    virtual void AddToRecentFiles(const std::string& /*path*/) {}
    virtual void FillSensorList() {}
    virtual void NewResultDocument() {}
    // The active document reads its saved view state ("<project>.sts") when it exists.
    virtual void LoadViewState(const std::string& /*path*/) {}
    virtual void UpdateFromDocument(int /*code*/) {}
    // The project's lists read again and the shown result reloaded (after a conversion).
    virtual void RefreshProject() {}
};

void SetResultHost(IResultHost* host);
IResultHost& ResultHost();

// The members of the result document that the field loader writes.
class CResultDocData {
public:
    CResultDocData();
    virtual ~CResultDocData();
    CResultDocData(const CResultDocData&) = delete;
    CResultDocData& operator=(const CResultDocData&) = delete;

    // Velocity components of the current progress frame, one float per cast cell in the
    // order of the mesh's cast-cell list; replaced on every velocity load.
    std::vector<float> velocityU, velocityV, velocityW;
    // The filling or solidification sequence and its playback position.
    std::vector<tagEVENTITEM> events;
    float eventPlayback[2] = {0, 0};
    CParticleHandler particles;
    // One flag per entity number (read by the probabilistic defect calculation).
    std::vector<int32_t> entityFlags;
};

// The main frame's active result document, or null.
void SetActivePostDoc(CResultDocData* doc);
CResultDocData* GetActivePostDoc();

// Logical processors of the machine (at least 1); tests may fix the number.
int LogicalProcessorCount();
void SetLogicalProcessorCount(int count); // 0: back to the machine's number

// The application's title text (the open sequence sets it to the project's short title).
std::string GetAppName();
void SetAppName(const std::string& name);

} // namespace tn::view
