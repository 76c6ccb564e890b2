/*
 * Makes the media the tests play: a PCM tone, files of given bytes, and short encoded videos whose
 * pixels are known in advance. ExpectedPixel describes the picture for both sides, since the
 * writer encodes it and a test can compare decoded frames with it, so a change there moves both
 * together. VideoWriter opens the encoders and streams first, then the output and its header, then
 * writes frames with the sound due beside them, flushes the encoders and ends with the trailer. A
 * failing step of a video comes back as false, and the destructor releases whatever had been set
 * up by then.
 */
#pragma once
// Media files made by the tests themselves: a tone as a WAV file written byte
// by byte, and short videos encoded with libavcodec.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace media_test {

constexpr double kPi = 3.14159265358979323846;

// A folder of its own under the system's temporary folder, removed again.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders of one process apart.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("ostravo_media_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload taking an error code does not throw for file errors; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Appends the low `bytes` bytes of the value, lowest first: 22050 (0x5622) in 4 bytes gives 22 56
// 00 00. At most 4 bytes, as a longer shift would pass the width of the value.
inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit PCM WAV file holding `ms` milliseconds of a 440 Hz tone.
inline void WriteToneWav(const std::string& path, int ms, int rate = 22050) {
  // The product is taken in 64 bits so that a long tone does not overflow, and a part of a sample
  // is dropped: 100 ms at 22050 Hz is 2205 samples.
  uint32_t samples = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
  uint32_t dataBytes = samples * 2;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);        // format chunk size
  PutLe(out, 1, 2);         // PCM
  PutLe(out, 1, 2);         // one channel
  PutLe(out, rate, 4);      // sample rate
  PutLe(out, rate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);         // bytes per sample frame
  PutLe(out, 16, 2);        // bits per sample
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    double value = 8000.0 * std::sin(2.0 * kPi * 440.0 * i / rate);
    // Going through int16_t keeps the two's complement bits of negative samples: -2 is written as
    // FE FF.
    PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xFFFF, 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps newline bytes as they are, and writing the string by its own length keeps
  // zero bytes inside it.
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

// The picture of test video frame k: a red 16 x 16 square on a blue ground,
// moving 4 pixels right per frame and back to the left after frame 10.
constexpr int kVideoWidth = 64;
// Both sizes are even, so the half-size colour planes cover the picture exactly.
constexpr int kVideoHeight = 48;
constexpr int kSquareSize = 16;
constexpr int kSquareTop = 16;
// Frame 0 starts at 4 and frame 10 at 44, so the right edge reaches 60 at most and stays inside
// the 64 columns. The left edge is always even, as is the top, so no 2 x 2 colour block mixes red
// and blue.
inline int SquareLeft(int frame) { return 4 + 4 * (frame % 11); }
inline bool InSquare(int frame, int x, int y) {
  return x >= SquareLeft(frame) && x < SquareLeft(frame) + kSquareSize && y >= kSquareTop &&
         y < kSquareTop + kSquareSize;
}
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
inline uint32_t ExpectedPixel(int frame, int x, int y) { return InSquare(frame, x, y) ? kRed : kBlue; }

// The tests fill this by position in braces, so the order of the fields matters.
struct VideoSpec {
  const char* container;  // libavformat's short name
  AVCodecID codec;
  int frames = 10;
  int fps = 25;
  int soundMs = 0;  // 0 = no sound track; else that much of a tone, mono 22050 Hz
};

// One object writes one file: a second Write would overwrite pointers that the destructor frees
// just once.
class VideoWriter {
 public:
  // The free calls accept null, so this also cleans up after a Write that stopped early. The file
  // is closed before the format context goes, because freeing the context does not close it; the
  // streams go with the context.
  ~VideoWriter() {
    avcodec_free_context(&video_);
    avcodec_free_context(&sound_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    if (format_) {
      if (format_->pb) avio_closep(&format_->pb);
      avformat_free_context(format_);
    }
  }

  bool Write(const std::string& path, const VideoSpec& spec) {
    if (avformat_alloc_output_context2(&format_, nullptr, spec.container, path.c_str()) < 0) return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    // The streams must exist before the header is written, and the sound stream is added when a
    // sound length is given.
    if (!OpenVideo(spec) || (spec.soundMs > 0 && !OpenSound()) || avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(format_, nullptr) < 0) {
      return false;
    }
    // The product is an int, so soundMs must not exceed 97391.
    int soundSamples = 22050 * spec.soundMs / 1000;
    int soundWritten = 0;
    for (int k = 0; k < spec.frames; ++k) {
      if (!WriteVideoFrame(k)) return false;
      // Sound is written up to the end of the frame just written, to keep the two streams close
      // together in the file: at 25 fps, 882 samples after frame 0 and 1764 after frame 1.
      int soundDue = std::min(soundSamples, 22050 * (k + 1) / spec.fps);
      while (sound_ && soundWritten < soundDue) {
        int count = std::min(1024, soundDue - soundWritten);
        if (!WriteSoundFrame(soundWritten, count)) return false;
        soundWritten += count;
      }
    }
    // Writes the sound that outlasts the picture. Ten frames at 25 fps with 1000 ms of sound leave
    // 13230 samples, written as 12 blocks of 1024 and one of 942.
    while (sound_ && soundWritten < soundSamples) {
      int count = std::min(1024, soundSamples - soundWritten);
      if (!WriteSoundFrame(soundWritten, count)) return false;
      soundWritten += count;
    }
    // A null frame tells an encoder that its input is over, so the packets it still holds come out
    // before the trailer closes the file.
    if (!Drain(video_, videoStream_, nullptr) || (sound_ && !Drain(sound_, soundStream_, nullptr))) return false;
    return av_write_trailer(format_) == 0;
  }

 private:
  bool OpenVideo(const VideoSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder(spec.codec);
    if (!codec) return false;
    videoStream_ = avformat_new_stream(format_, nullptr);
    video_ = avcodec_alloc_context3(codec);
    if (!videoStream_ || !video_) return false;
    video_->width = kVideoWidth;
    video_->height = kVideoHeight;
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame's timestamp is simply its index.
    video_->time_base = AVRational{1, spec.fps};
    video_->framerate = AVRational{spec.fps, 1};
    video_->gop_size = 4;
    // Without B-frames the packets leave the encoder in display order.
    video_->max_b_frames = 0;
    if (spec.codec == AV_CODEC_ID_MPEG4) {
      // Asks for a fixed fine quantiser instead of a bit rate, which keeps the decoded colours
      // near the expected ones.
      video_->flags |= AV_CODEC_FLAG_QSCALE;
      video_->global_quality = FF_QP2LAMBDA * 2;
    }
    // Containers with this flag keep the codec's headers in the file header. It has to be set
    // before the encoder opens, and the parameters are copied after that, when the headers exist.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video_, codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0) return false;
    videoStream_->time_base = video_->time_base;
    return true;
  }

  bool OpenSound() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!codec) return false;
    soundStream_ = avformat_new_stream(format_, nullptr);
    sound_ = avcodec_alloc_context3(codec);
    if (!soundStream_ || !sound_) return false;
    sound_->sample_rate = 22050;
    sound_->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&sound_->ch_layout, 1);
    sound_->time_base = AVRational{1, 22050};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) sound_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(sound_, codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(soundStream_->codecpar, sound_) < 0) return false;
    soundStream_->time_base = sound_->time_base;
    return true;
  }

  // Limited-range conversion that ignores alpha: red becomes (82, 90, 240) and blue (41, 240,
  // 110).
  static void Yuv(uint32_t argb, uint8_t* y, uint8_t* u, uint8_t* v) {
    double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    *y = static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    *u = static_cast<uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    *v = static_cast<uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
  }

  bool WriteVideoFrame(int k) {
    // The encoder may still hold the last buffer, so each frame gets a new one. The unref also
    // clears the fields, so they are set again before the buffer is requested.
    av_frame_unref(frame_);
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = kVideoWidth;
    frame_->height = kVideoHeight;
    if (av_frame_get_buffer(frame_, 0) < 0) return false;
    for (int y = 0; y < kVideoHeight; ++y) {
      for (int x = 0; x < kVideoWidth; ++x) {
        uint8_t Y, U, V;
        Yuv(ExpectedPixel(k, x, y), &Y, &U, &V);
        // A row in memory may be longer than the picture is wide, so rows are found by linesize.
        frame_->data[0][y * frame_->linesize[0] + x] = Y;
        if (x % 2 == 0 && y % 2 == 0) {
          frame_->data[1][(y / 2) * frame_->linesize[1] + x / 2] = U;
          frame_->data[2][(y / 2) * frame_->linesize[2] + x / 2] = V;
        }
      }
    }
    frame_->pts = k;
    return Drain(video_, videoStream_, frame_);
  }

  bool WriteSoundFrame(int first, int count) {
    av_frame_unref(frame_);
    frame_->format = AV_SAMPLE_FMT_S16;
    frame_->sample_rate = 22050;
    frame_->nb_samples = count;
    av_channel_layout_default(&frame_->ch_layout, 1);
    if (av_frame_get_buffer(frame_, 0) < 0) return false;
    int16_t* samples = reinterpret_cast<int16_t*>(frame_->data[0]);
    // The phase counts from the start of the track, so the tone runs on without a jump between
    // blocks.
    for (int i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * kPi * 440.0 * (first + i) / 22050));
    frame_->pts = first;
    return Drain(sound_, soundStream_, frame_);
  }

  // Sends one frame, or null to flush, and writes every packet that is ready. Needing more input
  // and having reached the end both count as success.
  bool Drain(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
      int result = avcodec_receive_packet(codec, packet_);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return false;
      // Writing the header may have changed the stream's time base: in a container that counts
      // milliseconds, frame 3 at 25 fps becomes 120.
      av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
      packet_->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      if (av_interleaved_write_frame(format_, packet_) < 0) return false;
    }
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* soundStream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};

inline bool WriteTestVideo(const std::string& path, const VideoSpec& spec) {
  // The writer is destroyed on return, so the file is closed before the caller opens it.
  VideoWriter writer;
  return writer.Write(path, spec);
}

}  // namespace media_test
