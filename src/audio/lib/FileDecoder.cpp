#include "audio/lib/FileDecoder.h"

#include "audio/lib/AudioLibrary.h"
#include "audio/lib/FlacLength.h"
#include "audio/lib/LengthCache.h"
#include "audio/lib/OggLength.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace kv::audio {

namespace {

// Frames decoded before a seek target and thrown away, so that codecs with overlapping
// blocks or bit reservoirs (MP3, AAC, Vorbis) produce exactly what a continuous decode gives.
constexpr std::int64_t kSeekPreroll = 8192;

// Headers outside these bounds are damaged or made up: a file claiming 1 Hz would "play" for
// hours and keep the opener busy for seconds.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 32;

bool plausible(int rate, int channels)
{
    return rate >= kMinRate && rate <= kMaxRate && channels > 0 && channels <= kMaxChannels;
}

bool isPcm(AVCodecID id)
{
    return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

template <typename T>
float toFloat(T v);
template <> float toFloat<std::uint8_t>(std::uint8_t v) { return (static_cast<float>(v) - 128.0f) / 128.0f; }
template <> float toFloat<std::int16_t>(std::int16_t v) { return static_cast<float>(v) / 32768.0f; }
template <> float toFloat<std::int32_t>(std::int32_t v) { return static_cast<float>(static_cast<double>(v) / 2147483648.0); }
template <> float toFloat<std::int64_t>(std::int64_t v) { return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0); }
template <> float toFloat<float>(float v) { return v; }
template <> float toFloat<double>(double v) { return static_cast<float>(v); }

// Converts frames [first, first + count) of f to interleaved float.
template <typename T>
void convert(const AVFrame* f, int channels, std::int64_t first, std::int64_t count, float* out, bool planar)
{
    if (!planar) {
        const T* src = reinterpret_cast<const T*>(f->extended_data[0]) + first * channels;
        const std::int64_t n = count * channels;
        for (std::int64_t i = 0; i < n; ++i) out[i] = toFloat<T>(src[i]);
        return;
    }
    // Mono and stereo are nearly every file: loops the compiler can vectorise.
    if (channels == 1) {
        const T* src = reinterpret_cast<const T*>(f->extended_data[0]) + first;
        for (std::int64_t i = 0; i < count; ++i) out[i] = toFloat<T>(src[i]);
    } else if (channels == 2) {
        const T* __restrict l = reinterpret_cast<const T*>(f->extended_data[0]) + first;
        const T* __restrict r = reinterpret_cast<const T*>(f->extended_data[1]) + first;
        float* __restrict o = out;
        for (std::int64_t i = 0; i < count; ++i) {
            o[2 * i] = toFloat<T>(l[i]);
            o[2 * i + 1] = toFloat<T>(r[i]);
        }
    } else {
        for (int c = 0; c < channels; ++c) {
            const T* src = reinterpret_cast<const T*>(f->extended_data[c]) + first;
            for (std::int64_t i = 0; i < count; ++i) out[i * channels + c] = toFloat<T>(src[i]);
        }
    }
}

bool canConvert(const AVFrame* f)
{
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(f->format))) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL: return true;
    default: return false;
    }
}

bool convertFrame(const AVFrame* f, int channels, std::int64_t first, std::int64_t count, float* out)
{
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const bool planar = av_sample_fmt_is_planar(fmt) != 0;
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8: convert<std::uint8_t>(f, channels, first, count, out, planar); return true;
    case AV_SAMPLE_FMT_S16: convert<std::int16_t>(f, channels, first, count, out, planar); return true;
    case AV_SAMPLE_FMT_S32: convert<std::int32_t>(f, channels, first, count, out, planar); return true;
    case AV_SAMPLE_FMT_S64: convert<std::int64_t>(f, channels, first, count, out, planar); return true;
    case AV_SAMPLE_FMT_FLT: convert<float>(f, channels, first, count, out, planar); return true;
    case AV_SAMPLE_FMT_DBL: convert<double>(f, channels, first, count, out, planar); return true;
    default: return false;
    }
}

} // namespace

std::unique_ptr<FileDecoder> FileDecoder::open(const std::filesystem::path& path, int& error, bool exactLength)
{
    // A file that will not open is reported through the error code; FFmpeg's own chatter
    // about damaged or oddly made files stays off the console.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    std::unique_ptr<FileDecoder> d(new FileDecoder());
    if (!d->init(path, error, exactLength)) return nullptr;
    error = kOk;
    return d;
}

FileDecoder::~FileDecoder()
{
    av_frame_free(&held_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&fmt_);
}

bool FileDecoder::init(const std::filesystem::path& path, int& error, bool exactLength)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = kErrorFileOpen;
        return false;
    }
    if (std::filesystem::file_size(path, ec) == 0 || ec) {
        error = ec ? kErrorFileOpen : kErrorFileFormat;
        return false;
    }
    // Taken before the file is opened, so that a file replaced meanwhile is not taken for this one.
    const std::optional<FileStamp> stamp = exactLength ? stampFile(path) : std::nullopt;
    const std::string name = path.string();
    // WAV holding 16-bit PCM is read ahead for hidden compressed data (about 1 MB, tens of
    // milliseconds) before its first packet comes out; a cue must start at once, so we skip that.
    AVDictionary* options = nullptr;
    {
        char head[12] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        if ((std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) && std::memcmp(head + 8, "WAVE", 4) == 0)
            av_dict_set(&options, "max_probe_packets", "0", 0);
    }
    int r = avformat_open_input(&fmt_, name.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = (r == AVERROR(ENOENT) || r == AVERROR(EACCES) || r == AVERROR(EISDIR)) ? kErrorFileOpen
                                                                                        : kErrorFileFormat;
        return false;
    }
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // FLAC's STREAMINFO header counts the samples exactly; taken before reading stream info could
    // put a guess in its place. (Its stream is not yet "found" here: the channels are not known.)
    std::vector<std::int64_t> flacSamples;
    if (std::strcmp(fmt_->iformat->name, "flac") == 0)
        for (unsigned i = 0; i < fmt_->nb_streams; ++i)
            flacSamples.push_back(fmt_->streams[i]->duration != AV_NOPTS_VALUE ? fmt_->streams[i]->duration : 0);
    // Reading stream info costs several milliseconds per open (WAV is probed for hidden
    // compressed data): only done when the header alone does not say what we need.
    bool needInfo = stream_ < 0;
    if (!needInfo) {
        const AVCodecParameters* p = fmt_->streams[stream_]->codecpar;
        needInfo = p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0 || p->codec_id == AV_CODEC_ID_NONE;
        if (!needInfo && !plausible(p->sample_rate, p->ch_layout.nb_channels)) {
            error = kErrorFileFormat;
            return false;
        }
    }
    infoRead_ = needInfo;
    ogg_ = std::strstr(fmt_->iformat->name, "ogg") != nullptr;
    mp4_ = std::strstr(fmt_->iformat->name, "mp4") != nullptr;
    path_ = name;
    if (needInfo) {
        if (avformat_find_stream_info(fmt_, nullptr) < 0) {
            error = kErrorFileFormat;
            return false;
        }
        stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (stream_ < 0) {
        error = kErrorFileFormat;
        return false;
    }
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;

    AVStream* st = fmt_->streams[stream_];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        error = kErrorCodec;
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_) {
        error = kErrorMemory;
        return false;
    }
    if (avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
        error = kErrorFileFormat;
        return false;
    }
    codec_->thread_count = 1;
    codec_->pkt_timebase = st->time_base;
    std::optional<OggVorbisLength> granules;
    if (ogg_ && st->codecpar->codec_id == AV_CODEC_ID_VORBIS) {
        // FFmpeg ends a Vorbis stream by its packets' durations, for some files short of where
        // the last granule says: its trimming of the end is left off, and reads end at the length.
        granules = oggVorbisLength(path);
        vorbisGranules_ = granules && granules->links == 1;
        if (vorbisGranules_) codec_->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    }
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        error = kErrorCodec;
        return false;
    }
    rate_ = codec_->sample_rate;
    channels_ = codec_->ch_layout.nb_channels;
    if (!plausible(rate_, channels_)) {
        error = kErrorFileFormat;
        return false;
    }
    pcm_ = isPcm(st->codecpar->codec_id);
    preroll_ = kSeekPreroll;
    // Ogg places the packets of its final page wrongly after a seek that lands there; pages
    // span up to a second, so seeks start at least two seconds early.
    if (std::strstr(fmt_->iformat->name, "ogg")) preroll_ += 2 * static_cast<std::int64_t>(rate_);

    if (pcm_) {
        // The data size bounds the header's claim: a truncated file plays what it holds.
        const std::int64_t dataStart = avio_tell(fmt_->pb);
        const std::int64_t size = avio_size(fmt_->pb);
        const int align = st->codecpar->block_align > 0
            ? st->codecpar->block_align
            : channels_ * std::max(1, av_get_bits_per_sample(st->codecpar->codec_id) / 8);
        std::int64_t avail = (size > dataStart && align > 0) ? (size - dataStart) / align : 0;
        std::int64_t claimed = st->duration != AV_NOPTS_VALUE && st->duration > 0
            ? av_rescale_q(st->duration, st->time_base, AVRational{1, rate_})
            : avail;
        length_ = size > 0 ? std::min(avail, claimed) : claimed;
    } else if (vorbisGranules_) {
        // Read from the pages' headers: cheaper than any estimate, and exact.
        length_ = granules->frames;
        if (stamp && stampFile(path) == stamp) LengthCache::shared().store(*stamp, length_);
    } else if (exactLength && static_cast<std::size_t>(stream_) < flacSamples.size() && flacSamples[static_cast<std::size_t>(stream_)] > 0) {
        // A FLAC file cut short keeps the header of the whole: the frame headers at its tail say
        // where its data ends. (An estimated length takes the header alone.)
        length_ = av_rescale_q(flacSamples[static_cast<std::size_t>(stream_)], st->time_base, AVRational{1, rate_});
        const std::optional<std::int64_t> known = stamp ? LengthCache::shared().find(*stamp) : std::nullopt;
        if (known) {
            length_ = *known;
        } else {
            const AVCodecParameters* p = st->codecpar;
            // Stream info: minimum and maximum block size first; equal, the frames are numbered.
            const int fixed = p->extradata_size >= 4 && AV_RB16(p->extradata) == AV_RB16(p->extradata + 2) ? AV_RB16(p->extradata) : 0;
            if (const std::optional<std::int64_t> end = flacDataEnd(path, fixed); end && *end < length_) length_ = *end;
            if (stamp && stampFile(path) == stamp) LengthCache::shared().store(*stamp, length_);
        }
    } else if (exactLength) {
        // Unchanged since the stamp was taken: the file opened is the one the stamp names.
        const auto unchanged = [&] { return stamp && stampFile(path) == stamp; };
        const std::optional<std::int64_t> known = stamp ? LengthCache::shared().find(*stamp) : std::nullopt;
        if (known && unchanged()) {
            length_ = *known;
            // (An Ogg file just opened is at its start, as it must be: see reopenInput.)
            if (!ogg_ && !rewind()) {
                error = kErrorFileFormat;
                return false;
            }
        } else {
            if (!scanLength()) {
                error = kErrorFileFormat;
                return false;
            }
            if (unchanged()) LengthCache::shared().store(*stamp, length_);
        }
    } else if (!estimateLength()) {
        if (!scanLength()) {
            error = kErrorFileFormat;
            return false;
        }
    }

    // Decode the first block now: it fixes the time origin and proves the file decodes.
    if (!decodeMore() && length_ > 0) {
        error = kErrorFileFormat;
        return false;
    }
    if (!haveOrigin_ && length_ > 0) {
        error = kErrorFileFormat;
        return false;
    }
    return true;
}

bool FileDecoder::scanLength()
{
    // Demuxes every packet (no decoding): the sum of the packet durations less the samples the
    // container marks for dropping is what the decoder delivers. Ogg gives its packets'
    // durations already cut to the end of the stream (only the start is dropped), and a Vorbis
    // decoder makes nothing of the first packet; any other codec in Ogg is decoded to be sure.
    AVStream* st = fmt_->streams[stream_];
    const AVCodecID id = st->codecpar->codec_id;
    // A chained Vorbis file is decoded through: FFmpeg's decoder carries one link's last block
    // into the next and trims only the first link's end, so no page arithmetic says what it gives.
    if (ogg_ && id == AV_CODEC_ID_VORBIS) return scanByDecoding();
    if (ogg_ && id != AV_CODEC_ID_VORBIS && id != AV_CODEC_ID_OPUS) return scanByDecoding();
    const std::int64_t stated = st->duration != AV_NOPTS_VALUE && st->duration > 0 ? st->duration : 0;
    std::int64_t total = 0; // in the stream's time base
    std::int64_t skipped = 0; // in samples
    std::int64_t packets = 0;
    bool doubtful = false;
    while (av_read_frame(fmt_, packet_) >= 0) {
        if (packet_->stream_index == stream_) {
            // A packet lasting less than nothing or longer than the whole stream is a wrong
            // figure, not a length.
            if (packet_->duration < 0 || (stated > 0 && packet_->duration > stated)) doubtful = true;
            else if (!(packets == 0 && id == AV_CODEC_ID_VORBIS && ogg_)) total += packet_->duration;
            ++packets;
            std::size_t size = 0;
            const std::uint8_t* sd = av_packet_get_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (sd && size >= 8)
                skipped += static_cast<std::int64_t>(AV_RL32(sd)) + (ogg_ ? 0 : static_cast<std::int64_t>(AV_RL32(sd + 4)));
        }
        av_packet_unref(packet_);
    }
    if (packets == 0) return false;
    if (doubtful) return restart() && scanByDecoding();
    if (total <= 0 && stated > 0) total = stated;
    length_ = std::max<std::int64_t>(0, av_rescale_q(total, st->time_base, AVRational{1, rate_}) - skipped);
    return restart();
}

bool FileDecoder::restart()
{
    // Ogg carries state from the end of the file through any seek: see reopenInput.
    if (ogg_) return reopenInput();
    return rewind();
}

bool FileDecoder::scanByDecoding()
{
    // The read path itself, to its end: the length is by definition what a full decode delivers.
    lengthExact_ = false;
    length_ = 0;
    std::vector<float> scratch(static_cast<std::size_t>(4096 * channels_));
    while (read(scratch.data(), 4096) > 0) {
    }
    const std::int64_t frames = next_;
    if (!reopenInput()) return false; // a fresh decoder too, whatever the format
    resetPending();
    next_ = 0;
    placedAt_ = 0;
    haveOrigin_ = false;
    inputEnded_ = false;
    drained_ = false;
    length_ = frames;
    lengthExact_ = true;
    return true;
}

std::int64_t FileDecoder::startTimestamp() const
{
    AVStream* st = fmt_->streams[stream_];
    std::int64_t ts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // MP4 keeps the encoder's priming packets before time 0: a seek to 0 lands after them and
    // the first frames come out silent, then fading in. From the first packet the demuxer marks
    // the priming samples for dropping, as at the first open.
    if (mp4_)
        if (const AVIndexEntry* first = avformat_index_get_entry(st, 0)) ts = std::min(ts, first->timestamp);
    return ts;
}

bool FileDecoder::rewind()
{
    if (av_seek_frame(fmt_, stream_, startTimestamp(), AVSEEK_FLAG_BACKWARD) < 0
        && avformat_seek_file(fmt_, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    return true;
}

bool FileDecoder::estimateLength()
{
    const AVStream* st = fmt_->streams[stream_];
    std::int64_t frames = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        frames = av_rescale_q(st->duration, st->time_base, AVRational{1, rate_});
    else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
        frames = av_rescale_q(fmt_->duration, AV_TIME_BASE_Q, AVRational{1, rate_});
    if (frames <= 0) return false;
    // Start from a seek to the start, as after a scan: only then do some demuxers (MP4) mark the
    // encoder's priming samples for dropping.
    if (av_seek_frame(fmt_, stream_, startTimestamp(), AVSEEK_FLAG_BACKWARD) < 0) return false;
    length_ = frames;
    lengthExact_ = false;
    return true;
}

void FileDecoder::decodingEnded()
{
    // The last block decoded ends the file, unless a seek went past it.
    std::int64_t end = next_;
    if (pendingStart_ >= 0 && blockFrames() > 0) end = std::min(end, pendingStart_ + blockFrames());
    length_ = end;
    next_ = end;
    lengthExact_ = true;
}

bool FileDecoder::reopenInput()
{
    AVFormatContext* fresh = nullptr;
    if (avformat_open_input(&fresh, path_.c_str(), nullptr, nullptr) < 0) return false;
    if ((infoRead_ && avformat_find_stream_info(fresh, nullptr) < 0) || static_cast<unsigned>(stream_) >= fresh->nb_streams) {
        avformat_close_input(&fresh);
        return false;
    }
    for (unsigned i = 0; i < fresh->nb_streams; ++i)
        if (static_cast<int>(i) != stream_) fresh->streams[i]->discard = AVDISCARD_ALL;
    avformat_close_input(&fmt_);
    fmt_ = fresh;
    return reopenCodec();
}

bool FileDecoder::reopenCodec()
{
    AVStream* st = fmt_->streams[stream_];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* fresh = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!fresh) return false;
    fresh->thread_count = 1;
    fresh->pkt_timebase = st->time_base;
    if (vorbisGranules_) fresh->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    if (avcodec_parameters_to_context(fresh, st->codecpar) < 0 || avcodec_open2(fresh, codec, nullptr) < 0) {
        avcodec_free_context(&fresh);
        return false;
    }
    avcodec_free_context(&codec_);
    codec_ = fresh;
    return true;
}

std::int64_t FileDecoder::blockFrames() const
{
    return heldFrames_ > 0 ? heldFrames_ : static_cast<std::int64_t>(pending_.size() / static_cast<std::size_t>(channels_));
}

std::int64_t FileDecoder::blockLeft() const
{
    return heldFrames_ > 0 ? heldFrames_ - heldPos_
                           : static_cast<std::int64_t>((pending_.size() - pendingPos_) / static_cast<std::size_t>(channels_));
}

void FileDecoder::setBlockOffset(std::int64_t frames)
{
    if (heldFrames_ > 0) heldPos_ = std::min(frames, heldFrames_);
    else pendingPos_ = std::min(pending_.size(), static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_));
}

void FileDecoder::dropHeld()
{
    if (held_) av_frame_unref(held_);
    heldFrames_ = 0;
    heldPos_ = 0;
}

void FileDecoder::resetPending()
{
    dropHeld();
    pending_.clear();
    pendingPos_ = 0;
    pendingStart_ = 0;
}

bool FileDecoder::receiveFrame()
{
    for (;;) {
        int r = avcodec_receive_frame(codec_, frame_);
        if (r == 0) {
            // MP4 ends the last packet early by its duration alone, where the encoder's padding
            // begins; the decoder would hand that padding out too.
            if (mp4_ && frame_->pkt_duration > 0) {
                const std::int64_t d = av_rescale_q(frame_->pkt_duration, fmt_->streams[stream_]->time_base, AVRational{1, rate_});
                if (d < frame_->nb_samples) frame_->nb_samples = static_cast<int>(d);
            }
            if (frame_->nb_samples > 0) return true;
            av_frame_unref(frame_);
            continue;
        }
        if (r == AVERROR_EOF) {
            drained_ = true;
            return false;
        }
        if (r != AVERROR(EAGAIN)) return false;
        if (inputEnded_) return false;
        r = av_read_frame(fmt_, packet_);
        if (r < 0) {
            inputEnded_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) {
            // A damaged packet is skipped; decoding goes on with the next one.
            avcodec_send_packet(codec_, packet_);
        }
        av_packet_unref(packet_);
    }
}

bool FileDecoder::decodeMore()
{
    if (!receiveFrame()) return false;
    placeFrame(frameIndex(frame_));
    return true;
}

std::int64_t FileDecoder::frameIndex(const AVFrame* f)
{
    const std::int64_t ts = f->best_effort_timestamp;
    const AVRational tb = fmt_->streams[stream_]->time_base;
    if (!haveOrigin_) {
        originTs_ = ts != AV_NOPTS_VALUE ? av_rescale_q(ts, tb, AVRational{1, rate_}) : 0;
        haveOrigin_ = true;
        return 0;
    }
    if (pendingStart_ < 0) {
        // First block after a seek: its time stamp places it.
        return ts != AV_NOPTS_VALUE ? av_rescale_q(ts, tb, AVRational{1, rate_}) - originTs_ : next_;
    }
    return pendingStart_ + blockFrames();
}

void FileDecoder::placeFrame(std::int64_t idx)
{
    const int n = frame_->nb_samples;
    dropHeld();
    placedAt_ = idx;
    if (idx <= next_ && canConvert(frame_) && (held_ || (held_ = av_frame_alloc()))) {
        // Kept as decoded: reads convert from it straight into their buffers, with no copy
        // in between.
        av_frame_move_ref(held_, frame_);
        heldFrames_ = n;
        heldPos_ = std::min<std::int64_t>(n, next_ - idx);
        pending_.clear();
        pendingPos_ = 0;
        pendingStart_ = idx;
        return;
    }
    pending_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels_));
    if (!convertFrame(frame_, channels_, 0, n, pending_.data())) std::fill(pending_.begin(), pending_.end(), 0.0f);
    av_frame_unref(frame_);
    pendingStart_ = idx;
    pendingPos_ = 0;
    if (idx < next_) {
        const std::int64_t skip = std::min<std::int64_t>(n, next_ - idx);
        pendingPos_ = static_cast<std::size_t>(skip) * static_cast<std::size_t>(channels_);
    } else if (idx > next_) {
        // A gap in the time stamps: silence stands in for the missing frames.
        const std::size_t gap = static_cast<std::size_t>(idx - next_) * static_cast<std::size_t>(channels_);
        pending_.insert(pending_.begin(), gap, 0.0f);
        pendingStart_ = next_;
    }
}

std::int64_t FileDecoder::read(float* dst, std::int64_t frames)
{
    std::int64_t produced = 0;
    // An estimated length bounds nothing: decoding goes on to wherever the file really ends.
    while (produced < frames && (next_ < length_ || !lengthExact_)) {
        const std::int64_t left = blockLeft();
        if (left <= 0) {
            if (drained_ || !decodeMore()) {
                // The decoder gave out here, before the length said if that was only an estimate
                // or the file was cut short: the file ends here either way.
                decodingEnded();
                break;
            }
            continue;
        }
        const std::int64_t n = std::min({left, frames - produced, lengthExact_ ? length_ - next_ : left});
        float* out = dst + produced * channels_;
        if (heldFrames_ > 0) {
            convertFrame(held_, channels_, heldPos_, n, out);
            heldPos_ += n;
        } else {
            const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(channels_);
            std::memcpy(out, pending_.data() + pendingPos_, count * sizeof(float));
            pendingPos_ += count;
        }
        produced += n;
        next_ += n;
    }
    // An estimate that fell short: the length is at least what has been delivered.
    if (!lengthExact_) length_ = std::max(length_, next_);
    return produced;
}

bool FileDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || frame > length_) return false;
    const auto ch = static_cast<std::size_t>(channels_);
    // Inside the block at hand: just move within it.
    if (pendingStart_ >= 0 && blockFrames() > 0 && frame >= pendingStart_ && frame < pendingStart_ + blockFrames()) {
        next_ = frame;
        setBlockOffset(frame - pendingStart_);
        return true;
    }
    // A short step forward is cheaper to decode than to seek.
    if (frame > next_ && frame - next_ <= kSeekPreroll && !drained_) {
        std::vector<float> scratch(4096 * ch);
        while (next_ < frame) {
            const std::int64_t got = read(scratch.data(), std::min<std::int64_t>(4096, frame - next_));
            if (got <= 0) break;
        }
        return next_ == frame;
    }
    return seekRaw(frame, pcm_ ? 0 : preroll_);
}

bool FileDecoder::seekRaw(std::int64_t frame, std::int64_t preroll)
{
    const AVRational tb = fmt_->streams[stream_]->time_base;
    const std::int64_t startTs = startTimestamp();
    if (inputEnded_ && ogg_) {
        // Ogg carries state from the end of the file through any seek: the packets that follow
        // come out misplaced, the last one short. A fresh open carries none.
        if (!reopenInput()) return false;
    } else if (inputEnded_) {
        // Other demuxers may place the first packets after a seek wrongly once they have hit
        // the end of the file; a rewind first puts them back in step.
        av_seek_frame(fmt_, stream_, startTs, AVSEEK_FLAG_BACKWARD);
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::int64_t target = std::max<std::int64_t>(0, frame - preroll);
        int r;
        if ((target == 0 || attempt == 3) && ogg_) {
            // A seek to the start of an Ogg file whose only page is also its last misplaces the
            // packets even before the end was reached; a fresh open never does.
            r = reopenInput() ? 0 : -1;
        } else if (target == 0 || attempt == 3) {
            r = av_seek_frame(fmt_, stream_, startTs, AVSEEK_FLAG_BACKWARD);
            if (r < 0) r = avformat_seek_file(fmt_, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
        } else {
            const std::int64_t ts = av_rescale_q(target + originTs_, AVRational{1, rate_}, tb);
            r = avformat_seek_file(fmt_, stream_, INT64_MIN, ts, ts, 0);
        }
        if (r < 0) {
            preroll = frame; // fall back to the start of the file
            continue;
        }
        const bool fromStart = target == 0 || attempt == 3;
        // From the start, a fresh decoder gives exactly what the first decode gave (a flushed
        // AAC decoder differs a little in its first blocks).
        if (!fromStart || !reopenCodec()) avcodec_flush_buffers(codec_);
        inputEnded_ = false;
        drained_ = false;
        resetPending();
        pendingStart_ = -1; // the next block is placed by its time stamp
        next_ = frame;
        if (fromStart) {
            // From the very start, the first block is frame 0 whatever its stamp says.
            pendingStart_ = 0;
            const std::int64_t saveNext = next_;
            next_ = 0;
            haveOrigin_ = false;
            const bool ok = decodeMore();
            next_ = saveNext;
            if (ok) {
                setBlockOffset(frame);
            }
            return true;
        }
        if (!decodeMore()) {
            if (frame >= length_) return true;
            preroll = preroll * 4 + 1;
            continue;
        }
        if (placedAt_ > frame) { // landed after the target: go further back
            preroll = preroll * 4 + 1;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace kv::audio
