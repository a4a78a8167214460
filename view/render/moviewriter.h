// The movie writer of a recording: AVI (or, for a target ending in ".mpg", an MPEG program
// stream) over the FFmpeg libraries, fed one captured 24-bit DIB frame at a time.
//
// States and invariants:
//
//   idle --SetTarget--> targeted --Open--> open --WriteFrame*--> open --Close--> idle
//                                     \--fails: nothing left on disk, idle
//
//   1. Frames go to a temporary file of a unique name in the target's folder; Close finishes
//      it and renames it over the target. The target is never half-written, and a failed
//      Open or a writer destroyed without Close leaves no file behind.
//   2. The target keeps the case the user gave it.
//   3. One frame is held at a time, converted through one conversion context that is made
//      once per recording.
//   4. Every library call is checked; a failure gives 0 and a message text (the caller shows
//      it), never an exception.
//
// Qt-free: the view shows the messages and drives the frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/gl/capture.h"

namespace tn::view {

// An encoder that accepts the recording's frames, as the record dialog lists it.
struct VideoCodecInfo {
    std::string handler;       // the encoder's name ("mpeg4", "mjpeg" ...), what Open takes
    std::string description;   // its long name, what the dialog shows
    bool configurable = false; // the encoder offers its own settings dialog (none does here)
};

// Encoders installed with the FFmpeg libraries that write AVI frames of this size, in the
// order the dialog offers them (common ones first), at most `limit`, each description once
// (a later encoder with the same description is dropped).
std::vector<VideoCodecInfo> ListVideoCodecs(int width, int height, int limit = 50);

// The width, height and image size of a 24-bit frame's 40-byte header; false for any other
// header or a width or height below 1.
struct FrameFormat {
    int width = 0;
    int height = 0;
    uint32_t imageSize = 0;
};
bool ReadFrameFormat(const uint8_t* header, std::size_t size, FrameFormat* format);

class CMakeVideoInfo {
public:
    CMakeVideoInfo() = default;
    explicit CMakeVideoInfo(int mainType) : m_nMainType(mainType) {}
    virtual ~CMakeVideoInfo();
    CMakeVideoInfo(const CMakeVideoInfo&) = delete;
    CMakeVideoInfo& operator=(const CMakeVideoInfo&) = delete;

    // Fills the paths and flags: folder = the path up to its last separator (kept with it),
    // base name (only with makeJpeg) = the file name without its last extension; the MPEG flag
    // for an extension ".mpg" in any case.
    void SetTarget(const std::string& path, bool makeJpeg, bool currentToFirst);
    // Opens the temporary file for frames of `format` with the encoder `codec` (a handler of
    // ListVideoCodecs; for an MPEG target an encoder the MPEG stream cannot carry is replaced
    // by MPEG-2 video). 1 when frames can be written; 0 with *message set to the user's text
    // ("Error while Video for Windows initializing" when the file or stream cannot be made,
    // "Error from Codec. Select another one" when the encoder refuses) and *detail to the
    // library's reason; nothing stays open or on disk.
    int Open(const FrameFormat& format, const std::string& codec, std::string* message = nullptr,
             std::string* detail = nullptr);
    // Appends one frame at stream position `position` (0 for the first; positions only grow).
    // `frame` is a 24-bit DIB of the opened size. 1 when written; 0 when not open, the frame
    // does not match, the position does not grow or the encoder fails.
    int WriteFrame(const Dib& frame, int64_t position, std::string* detail = nullptr);
    // Finishes the stream and renames the temporary file over the target. 1 when the movie is
    // in place; 0 when nothing was open, no frame was written or finishing failed (the
    // temporary file is removed, the old target kept). Safe after a failed Open and twice.
    int Close(std::string* detail = nullptr);
    bool IsOpen() const;

    // ---- options and counters set by the view ---------------------------------------------
    std::function<void(int)> m_progress; // the progress control of the recording, 0..100
    int m_nCurrent = 0;                  // the 0-based position of the frame being written
    int m_nFps = 5;
    int m_nFirst = 1;
    int m_nLast = 1;
    int m_nFrames = 0; // last - first
    bool m_bMakeJpeg = false;
    bool m_bMpeg = false;
    bool m_bCurrentToFirst = false;
    int m_nMainType = 0; // the document's main result kind at the start: 0 final, 1 progress

    std::string m_strTarget;  // as the user gave it
    std::string m_strFolder;  // up to and including the last separator
    std::string m_strBase;    // only with make-JPEG
    std::string m_strWorking; // the movie being recorded (for messages)
    int64_t m_nWritten = 0;   // frames written

private:
    struct Encoder;
    void Release(bool keepFile);
    Encoder* enc_ = nullptr;
};

} // namespace tn::view
