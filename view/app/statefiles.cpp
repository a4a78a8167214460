#include "view/app/statefiles.h"

#include "platform/ui/imagefile.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"

#include <QImage>

#include <algorithm>
#include <filesystem>

namespace tn::view {

std::string StateSnapshotPath(const std::string& statePath) {
    std::filesystem::path p(statePath);
    return (p.parent_path() / (p.stem().string() + ".jpg")).string();
}

bool SaveStateWithImage(CTQPostView& view, const std::string& path, const StateAnimation* animation,
                        QString* error) {
    const std::string snapshot = StateSnapshotPath(path);
    view.PaintFrame();
    const QImage picture = view.Picture();
    if (!tn::ui::SaveImageFile(picture, snapshot, "JPG")) {
        if (error)
            *error = QStringLiteral("The picture of the view could not be saved to %1.")
                         .arg(QString::fromStdString(snapshot));
    }
    CState state;
    state.Init();
    CTQPostDoc* doc = view.GetDocument();
    view.GetState(state);
    state.SetFilePath(path);
    state.SetMediaPath(snapshot, 1);
    StateAnimation values;
    if (animation) {
        values = *animation;
    } else {
        const int count = doc && doc->m_pAniController ? doc->m_pAniController->GetCount() : 0;
        values.framePerSecond = std::max(1, theResultProject ? int(theResultProject->animationStep) : 1);
        values.frameTotal = count;
        values.frameBegin = 1;
        values.frameEnd = count;
    }
    state.m_aniState.frameTotal = values.frameTotal;
    state.m_aniState.framePerSecond = values.framePerSecond;
    state.m_aniState.frameBegin = values.frameBegin;
    state.m_aniState.frameEnd = values.frameEnd;
    if (!state.SaveFile(path)) {
        if (error)
            *error =
                QStringLiteral("The state file %1 could not be written.").arg(QString::fromStdString(path));
        return false;
    }
    return true;
}

} // namespace tn::view
