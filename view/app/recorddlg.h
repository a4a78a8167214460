// "Record" (175): the options of a movie recording. The caller sets the frame format, the
// frames per second, the allowed frame range and the path, runs the dialog and, after IDOK,
// reads the path, the rate, the chosen first and last frame (in m_nMin and m_nMax), the two
// check boxes and the chosen codec.
#pragma once

#include "platform/ui/dialog.h"
#include "view/render/moviewriter.h"

#include <string>
#include <vector>

namespace tn::view {

class CMotionCaptureDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 175,
        IDC_COMPRESSOR = 1011,
        IDC_FPS = 1217,
        IDC_PATH = 1205,
        IDC_BROWSE = 1206,
        IDC_FIRST = 1179,
        IDC_LAST = 1180,
        IDC_MAKE_JPEG = 1222,
        IDC_CURRENT_TO_FIRST = 1164,
        IDC_INFO = 237,
        IDC_RESET = 240,
        IDC_FPS_LABEL = 1266,
    };
    explicit CMotionCaptureDlg(QWidget* parent = nullptr);

    // Lists the encoders that take the frame format (at most 50, each description once); the
    // first becomes the chosen one. Also used without showing the dialog.
    void FillCodecList();

    int m_nFps = 5;
    std::string m_strPath;
    int m_nFirst = 1;
    int m_nLast = 1;
    int m_bMakeJpeg = 0;
    int m_bCurrentToFirst = 0;
    int m_nMin = 1; // the allowed range; after OK the chosen first and last frame
    int m_nMax = 1;
    VideoCodecInfo m_chosen;
    const FrameFormat* m_pFormat = nullptr; // the caller's, not owned
    std::vector<VideoCodecInfo> m_codecs;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnCompressorChanged();
    void OnBrowse();
    void OnReset();
};

} // namespace tn::view
