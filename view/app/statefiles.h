// The view's state files: a post state (".sta") saved together with a JPEG snapshot of the
// same picture, named after the state file in its folder.
#pragma once

#include <QString>

#include <string>

namespace tn::view {

class CTQPostView;
class CState;

// Animation record: frame count, frames per second, first and last captured frame.
struct StateAnimation {
    int frameTotal = 0;
    int framePerSecond = 1;
    int frameBegin = 1;
    int frameEnd = 0;
};

// "<folder>/<title>.jpg" for a state file path.
std::string StateSnapshotPath(const std::string& statePath);
// Writes the snapshot and then the state file (its image path relative to the state's
// folder). `animation` null: the project's playback rate (at least 1) and the animation
// controller's count. True when the state file was written (an old file stays otherwise);
// a failed snapshot leaves the state without its picture, as the capture says.
bool SaveStateWithImage(CTQPostView& view, const std::string& path, const StateAnimation* animation,
                        QString* error = nullptr);

} // namespace tn::view
