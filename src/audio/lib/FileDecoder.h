#pragma once
// Decodes an audio file with FFmpeg into interleaved float frames at the file's own rate and
// channel count, with sample-exact seeking and an exact length (the frames a full decode
// delivers), or, when asked for, the container's estimate of it (no pass over the whole file at
// open). A file that ends before its length said (cut short) ends where decoding does, and its
// length becomes that.
#include "audio/lib/SampleSource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace kv::audio {

class FileDecoder final : public SampleSource {
public:
    // Returns null and sets error (a library error code) when the file cannot be decoded.
    // Without exactLength, length() starts as the container's estimate (exact where the file
    // says so): reads go on to the true end of the file, where length() becomes exact.
    static std::unique_ptr<FileDecoder> open(const std::filesystem::path& path, int& error, bool exactLength = true);
    ~FileDecoder() override;

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::int64_t length() const override { return length_; }
    std::int64_t read(float* dst, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

    std::int64_t position() const { return next_; }

private:
    FileDecoder() = default;
    bool init(const std::filesystem::path& path, int& error, bool exactLength);
    bool scanLength();
    // Back to the start after a scan to the end of the file.
    bool restart();
    // Decodes the whole file once and starts again: the length is what was delivered.
    bool scanByDecoding();
    // Where a seek to the start aims, in the stream's time base.
    std::int64_t startTimestamp() const;
    // Back to the start as a scan leaves the decoder, whether or not one ran: some demuxers
    // (MP4) mark the encoder's priming samples for dropping only after a seek.
    bool rewind();
    // The container's own figure of the length; false when it gives none.
    bool estimateLength();
    // Reads have hit the end of the decoded data: its position is the true length (a file cut
    // short ends there, whatever its header said).
    void decodingEnded();
    // Decodes the next frame into the block at hand; false at the end of the file or on an error.
    bool decodeMore();
    // Leaves the next decoded frame (not empty) in frame_; false at the end of the file or on an error.
    bool receiveFrame();
    // The frame index the decoded frame f belongs at (the first one fixes the time origin).
    std::int64_t frameIndex(const AVFrame* f);
    // Makes frame_, placed at idx, the block at hand.
    void placeFrame(std::int64_t idx);
    bool seekRaw(std::int64_t frame, std::int64_t preroll);
    // The block at hand is held_ as decoded, or, after a gap or in a format we cannot convert
    // piecewise, pending_ as float.
    std::int64_t blockFrames() const;
    std::int64_t blockLeft() const;
    void setBlockOffset(std::int64_t frames);
    void dropHeld();
    void resetPending();
    bool reopenCodec();
    // Opens the file afresh, at its start, with a fresh decoder. The way back to the start for
    // Ogg, whose demuxer carries state from the end of the file (or from its only page) through
    // any seek.
    bool reopenInput();

    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    std::string path_;
    bool infoRead_ = false; // the first open needed the stream info read
    bool ogg_ = false;
    bool mp4_ = false;
    // An Ogg Vorbis file of one link: its granule positions give its length; the decoder's own
    // trimming of its end is off.
    bool vorbisGranules_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t length_ = 0;
    bool lengthExact_ = true; // false while length_ is only the container's estimate
    bool pcm_ = false;
    std::int64_t preroll_ = 0;
    std::int64_t originTs_ = 0;   // time stamp, in samples, of the first decoded sample
    bool haveOrigin_ = false;
    AVFrame* held_ = nullptr;     // the block at hand as decoded
    std::int64_t heldFrames_ = 0; // its length; 0 when the block at hand is pending_
    std::int64_t heldPos_ = 0;    // in frames
    std::vector<float> pending_;  // decoded frames not yet delivered
    std::size_t pendingPos_ = 0;  // in floats
    std::int64_t pendingStart_ = 0; // frame index of pending_[0]
    std::int64_t next_ = 0;       // frame index of the next frame delivered
    std::int64_t placedAt_ = 0;   // frame index the last decoded block was placed at
    bool inputEnded_ = false;
    bool drained_ = false;
};

} // namespace kv::audio
