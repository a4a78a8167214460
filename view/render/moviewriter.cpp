#include "view/render/moviewriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/binio.h"
#include "platform/base/fileio.h"

namespace tn::view {
namespace {

const char* const kInitError = "Error while Video for Windows initializing";
const char* const kCodecError = "Error from Codec. Select another one";

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Encoders most users want first; the rest follow in the libraries' order.
const char* const kPreferred[] = {"mpeg4",   "msmpeg4v2", "mjpeg",   "mpeg2video", "mpeg1video", "ffv1",
                                  "huffyuv", "utvideo",   "libx264", "h264",       "rawvideo"};

int PreferredRank(const char* name) {
    for (std::size_t i = 0; i < std::size(kPreferred); ++i)
        if (std::strcmp(kPreferred[i], name) == 0) return int(i);
    return int(std::size(kPreferred));
}

// The encoder's pixel format for frames that come as BGR: 4:2:0 when it takes it, else its
// first format.
AVPixelFormat ChoosePixelFormat(const AVCodec* codec) {
    if (!codec->pix_fmts) return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P) return *p;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUVJ420P || *p == AV_PIX_FMT_BGR24) return *p;
    return codec->pix_fmts[0];
}

// Sets up an encoder context for the recording; null when the encoder refuses the size,
// format or rate.
AVCodecContext* MakeEncoder(const AVCodec* codec, int width, int height, int fps, bool globalHeader,
                            std::string* detail) {
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    c->width = width;
    c->height = height;
    c->time_base = AVRational{1, std::max(1, fps)};
    c->framerate = AVRational{std::max(1, fps), 1};
    c->pix_fmt = ChoosePixelFormat(codec);
    // Subsampled chroma (4:2:0) needs sizes its encoders take: a multiple of the subsampling.
    // The frame's last column or row is left out rather than refused.
    if (const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c->pix_fmt)) {
        const int stepW = 1 << d->log2_chroma_w, stepH = 1 << d->log2_chroma_h;
        if (width >= stepW) c->width = width - width % stepW;
        if (height >= stepH) c->height = height - height % stepH;
    }
    c->gop_size = 20;    // a key frame every 20 frames
    c->max_b_frames = 0; // frames leave the encoder in the order and at the positions given
    // Best quality: a fixed small quantiser where the encoder takes one.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    c->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) {
        if (detail) *detail = std::string(codec->name) + ": " + AvError(rc);
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

// Silences the libraries' own console output once (their errors come back as codes).
void QuietLibraries() {
    static const bool once = [] {
        if (!std::getenv("TARNOVALIS_DEBUG")) {
            av_log_set_level(AV_LOG_QUIET);
            // SVT-AV1 logs to the console itself (its banner, and an error for every size it
            // refuses while the encoders are probed); only its fatal messages are left.
            setenv("SVT_LOG", "0", 0);
        }
        return true;
    }();
    (void)once;
}

} // namespace

namespace {

// The movie goes to the file AtomicFile opened (never through a link on its path): FFmpeg
// writes and seeks it through these.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int WritePacket(void* opaque, const uint8_t* buf, int size) {
#else
int WritePacket(void* opaque, uint8_t* buf, int size) {
#endif
    auto* f = static_cast<std::FILE*>(opaque);
    return size <= 0 || tn::Write(f, buf, std::size_t(size)) == std::size_t(size) ? size : AVERROR(EIO);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return std::fflush(f) == 0 && ::fstat(::fileno(f), &st) == 0 ? int64_t(st.st_size) : AVERROR(EIO);
    }
    if (::fseeko(f, off_t(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return int64_t(::ftello(f));
}

void FreeIo(AVIOContext** pb) {
    if (!*pb) return;
    avio_flush(*pb);
    av_freep(&(*pb)->buffer);
    avio_context_free(pb);
}

} // namespace

struct CMakeVideoInfo::Encoder {
    tn::AtomicFile* out = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    FrameFormat format;
    int64_t lastPosition = -1;
    bool headerWritten = false;

    // Moves every packet the encoder has ready into the file.
    int Drain(std::string* detail) {
        for (;;) {
            int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 1;
            if (rc < 0) {
                if (detail) *detail = "encoding: " + AvError(rc);
                return 0;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(fmt, packet);
            av_packet_unref(packet);
            if (rc < 0) {
                if (detail) *detail = "writing: " + AvError(rc);
                return 0;
            }
        }
    }
};

std::vector<VideoCodecInfo> ListVideoCodecs(int width, int height, int limit) {
    QuietLibraries();
    std::vector<VideoCodecInfo> list;
    if (width < 1 || height < 1 || limit < 1) return list;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (!avi) return list;
    std::vector<const AVCodec*> candidates;
    void* it = nullptr;
    while (const AVCodec* c = av_codec_iterate(&it)) {
        if (!av_codec_is_encoder(c) || c->type != AVMEDIA_TYPE_VIDEO) continue;
        // Experimental encoders, and those that need a graphics card's encoder, are not offered.
        if (c->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE)) continue;
        if (avformat_query_codec(avi, c->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        // AV1 encoders start hundreds of threads to be probed, and SVT-AV1 can hang when a probe
        // is closed without a frame; AV1 in AVI is read by few players anyway.
        if (c->id == AV_CODEC_ID_AV1) continue;
        candidates.push_back(c);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const AVCodec* a, const AVCodec* b) {
        return PreferredRank(a->name) < PreferredRank(b->name);
    });
    std::set<std::string> seen;
    for (const AVCodec* c : candidates) {
        if (int(list.size()) >= limit) break;
        const std::string description = c->long_name ? c->long_name : c->name;
        if (seen.count(description)) continue; // the first of equal descriptions stays
        // The query: the encoder opens for frames of this size.
        AVCodecContext* ctx = MakeEncoder(c, width, height, 5, true, nullptr);
        if (!ctx) continue;
        avcodec_free_context(&ctx);
        seen.insert(description);
        list.push_back({c->name, description, false});
    }
    return list;
}

bool ReadFrameFormat(const uint8_t* header, std::size_t size, FrameFormat* format) {
    if (!header || !format) return false;
    tn::ByteReader r(header, size);
    const uint32_t headerSize = r.u32();
    const int32_t width = r.i32();
    const int32_t height = r.i32();
    r.skip(2);
    const uint16_t bits = r.u16();
    const uint32_t compression = r.u32();
    if (!r.ok() || headerSize != 40 || bits != 24 || compression != 0) return false;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    format->width = width;
    format->height = height;
    format->imageSize = uint32_t(((24u * uint32_t(width) + 31) / 32) * 4 * uint32_t(height));
    return true;
}

CMakeVideoInfo::~CMakeVideoInfo() {
    Release(false);
}

bool CMakeVideoInfo::IsOpen() const {
    return enc_ != nullptr;
}

void CMakeVideoInfo::SetTarget(const std::string& path, bool makeJpeg, bool currentToFirst) {
    m_strTarget = path;
    const std::size_t slash = path.find_last_of("/\\");
    m_strFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    m_strBase.clear();
    if (makeJpeg) {
        std::string name = path.substr(m_strFolder.size());
        const std::size_t dot = name.rfind('.');
        m_strBase = dot == std::string::npos ? name : name.substr(0, dot);
    }
    m_bMakeJpeg = makeJpeg;
    m_bCurrentToFirst = currentToFirst;
    const std::size_t dot = path.rfind('.');
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    m_bMpeg = ext == ".mpg";
    m_strWorking.clear(); // chosen when the file is opened
}

int CMakeVideoInfo::Open(const FrameFormat& format, const std::string& codecName, std::string* message,
                         std::string* detail) {
    QuietLibraries();
    Release(false);
    auto fail = [&](const char* text, const std::string& why) {
        if (message) *message = text;
        if (detail) *detail = why;
        Release(false);
        return 0;
    };
    if (m_strTarget.empty()) return fail(kInitError, "no movie file was given");
    if (format.width < 1 || format.height < 1)
        return fail(kInitError, "the frame format is not a 24-bit picture");

    // The frames go to a temporary beside the target, renamed over it at the end (AtomicFile).
    m_strWorking = m_strTarget;
    enc_ = new Encoder;
    enc_->format = format;
    enc_->out = new tn::AtomicFile(m_strTarget);
    if (std::string why; !enc_->out->open(&why)) return fail(kInitError, why);
    const char* container = m_bMpeg ? "mpeg" : "avi";
    int rc = avformat_alloc_output_context2(&enc_->fmt, nullptr, container, m_strWorking.c_str());
    if (rc < 0 || !enc_->fmt) return fail(kInitError, "container: " + AvError(rc));

    const AVCodec* codec = avcodec_find_encoder_by_name(codecName.c_str());
    if (!codec) return fail(kCodecError, "no encoder named \"" + codecName + "\"");
    // An MPEG program stream carries MPEG video only.
    if (m_bMpeg && codec->id != AV_CODEC_ID_MPEG1VIDEO && codec->id != AV_CODEC_ID_MPEG2VIDEO)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!codec) return fail(kCodecError, "no MPEG video encoder is installed");
    // 0 is a plain no; the MPEG muxer answers every query with "unknown" and takes MPEG video.
    if (avformat_query_codec(enc_->fmt->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
        return fail(kCodecError, std::string(codec->name) + " cannot be stored in " + container);

    enc_->stream = avformat_new_stream(enc_->fmt, nullptr);
    if (!enc_->stream) return fail(kInitError, "cannot add the video stream");
    std::string why;
    enc_->codec = MakeEncoder(codec, format.width, format.height, m_nFps,
                              (enc_->fmt->oformat->flags & AVFMT_GLOBALHEADER) != 0, &why);
    if (!enc_->codec) return fail(kCodecError, why);
    rc = avcodec_parameters_from_context(enc_->stream->codecpar, enc_->codec);
    if (rc < 0) return fail(kCodecError, "stream parameters: " + AvError(rc));
    enc_->stream->time_base = enc_->codec->time_base;
    enc_->stream->avg_frame_rate = enc_->codec->framerate;

    constexpr int kIoBuffer = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    enc_->fmt->pb = buffer ? avio_alloc_context(buffer, kIoBuffer, 1, enc_->out->file(), nullptr,
                                                &WritePacket, &SeekPacket)
                           : nullptr;
    if (!enc_->fmt->pb) {
        av_free(buffer);
        return fail(kInitError, "cannot open " + m_strWorking + ": out of memory");
    }
    enc_->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    rc = avformat_write_header(enc_->fmt, nullptr);
    if (rc < 0) return fail(kInitError, "file header: " + AvError(rc));
    enc_->headerWritten = true;

    enc_->frame = av_frame_alloc();
    enc_->packet = av_packet_alloc();
    if (!enc_->frame || !enc_->packet) return fail(kInitError, "out of memory");
    enc_->frame->format = enc_->codec->pix_fmt;
    // The encoder's size may be a column or row short of the frames': the rest is left out.
    enc_->frame->width = enc_->codec->width;
    enc_->frame->height = enc_->codec->height;
    rc = av_frame_get_buffer(enc_->frame, 0);
    if (rc < 0) return fail(kInitError, "frame buffer: " + AvError(rc));
    enc_->sws =
        sws_getContext(enc_->codec->width, enc_->codec->height, AV_PIX_FMT_BGR24, enc_->codec->width,
                       enc_->codec->height, enc_->codec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!enc_->sws) return fail(kCodecError, "no conversion to the encoder's pixel format");
    m_nWritten = 0;
    return 1;
}

int CMakeVideoInfo::WriteFrame(const Dib& frame, int64_t position, std::string* detail) {
    auto fail = [&](const std::string& why) {
        if (detail) *detail = why;
        return 0;
    };
    if (!enc_) return fail("the movie is not open");
    FrameFormat f;
    if (!ReadFrameFormat(frame.data(), frame.size(), &f) || f.width != enc_->format.width ||
        f.height != enc_->format.height)
        return fail("the frame is not a 24-bit picture of the movie's size");
    const std::size_t stride = ((24u * std::size_t(f.width) + 31) / 32) * 4;
    if (frame.size() < 40 + stride * std::size_t(f.height))
        return fail("the frame is shorter than its header");
    if (position <= enc_->lastPosition) return fail("frame positions must grow");

    int rc = av_frame_make_writable(enc_->frame);
    if (rc < 0) return fail("frame buffer: " + AvError(rc));
    // The DIB's rows are bottom-up: start at the last row and step backwards.
    const uint8_t* top = frame.data() + 40 + stride * std::size_t(f.height - 1);
    const uint8_t* src[4] = {top, nullptr, nullptr, nullptr};
    const int srcStride[4] = {-int(stride), 0, 0, 0};
    sws_scale(enc_->sws, src, srcStride, 0, enc_->codec->height, enc_->frame->data, enc_->frame->linesize);
    enc_->frame->pts = position;
    rc = avcodec_send_frame(enc_->codec, enc_->frame);
    if (rc < 0) return fail("encoding: " + AvError(rc));
    if (!enc_->Drain(detail)) return 0;
    enc_->lastPosition = position;
    ++m_nWritten;
    return 1;
}

int CMakeVideoInfo::Close(std::string* detail) {
    if (!enc_) return 0;
    bool ok = true;
    std::string why;
    if (avcodec_send_frame(enc_->codec, nullptr) < 0 || !enc_->Drain(&why)) ok = false;
    if (enc_->headerWritten) {
        const int rc = av_write_trailer(enc_->fmt);
        if (rc < 0 && ok) {
            ok = false;
            why = "file end: " + AvError(rc);
        }
    }
    if (enc_->fmt && enc_->fmt->pb) {
        if (enc_->fmt->pb->error < 0 && ok) {
            ok = false;
            why = "closing " + m_strWorking + ": " + AvError(enc_->fmt->pb->error);
        }
        FreeIo(&enc_->fmt->pb);
    }
    // A movie without a frame is no movie: the old target stays and the caller is told.
    if (ok && m_nWritten == 0) {
        ok = false;
        why = "no frame was written";
    }
    if (ok && !enc_->out->commit(&why)) ok = false;
    m_strWorking.clear(); // renamed, or removed below with the temporary
    if (!ok && detail) *detail = why;
    Release(false);
    return ok ? 1 : 0;
}

void CMakeVideoInfo::Release(bool keepFile) {
    if (enc_) {
        if (enc_->fmt && enc_->fmt->pb) FreeIo(&enc_->fmt->pb);
        delete enc_->out; // a temporary not renamed is removed
        sws_freeContext(enc_->sws);
        av_frame_free(&enc_->frame);
        av_packet_free(&enc_->packet);
        avcodec_free_context(&enc_->codec);
        avformat_free_context(enc_->fmt);
        delete enc_;
        enc_ = nullptr;
    }
    if (!keepFile) m_strWorking.clear();
}

} // namespace tn::view
