/*
 * Plays a video file against the caller's clock, using FFmpeg to read and decode it.
 * MediaVideoOpen keeps one frame decoded ahead; each MediaVideoFrameAt call takes over the frames
 * that have come due, tops up the sound and converts only the newest frame to pixels. Both
 * decoders draw on one file through ReadPacket, so asking for either stream may deliver packets of
 * the other: video packets wait in a queue, while sound is decoded at once. Decoded sound reaches
 * the audio thread through the feed, under its mutex.
 */
#include "platform/media_video.h"

#include "platform/media_events.h"
#include "platform/media_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int64_t kSoundAheadMs = 500;         // sound decoded ahead of the mixer
constexpr size_t kMaxQueuedVideoPackets = 256;  // read-ahead limit while filling the sound
constexpr int64_t kSoundGraceMs = 1000;        // a stalled device does not hold a video open
// Frame length when the file gives no usable frame rate: 40 ms is 25 frames per second.
constexpr int64_t kFallbackFrameMs = 40;
// Counted over all channels, like every sample count of the feed: in stereo, 65536 samples are
// 32768 per channel.
constexpr size_t kCompactSamples = 65536;

// FFmpeg renamed this field, so the name depends on the libavutil version built against. The value
// is in the stream's time base, not milliseconds.
int64_t PacketDurationOf(const AVFrame* frame) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
  return frame->duration;
#else
  return frame->pkt_duration;
#endif
}

}  // namespace

struct MediaVideo {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  int videoStream = -1;
  int soundStream = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;  // decoded, not yet due
  AVFrame* shown = nullptr;    // the frame being shown
  AVFrame* soundFrame = nullptr;
  std::deque<AVPacket*> videoPackets;

  int width = 0;
  int height = 0;
  int64_t frameMs = kFallbackFrameMs;
  std::vector<uint32_t> pixels;
  int32_t cookie = 0;

  // The pending frame is the one decoded ahead; the shown frame is the last one that came due.
  // Their buffers mean something only while pendingValid and haveShown are set.
  bool pendingValid = false;
  int64_t pendingMs = 0;
  bool haveShown = false;
  bool shownDirty = false;
  int64_t shownMs = 0;
  int64_t shownEndMs = 0;
  int64_t shownNumber = -1;
  int64_t decodedCount = 0;

  // These flags are set in stages: demuxEnded when the file gives no more packets, videoFlushed
  // when the decoder has been told so, and videoDone when it gives no more frames. Frames can
  // still come out after the first two.
  bool demuxEnded = false;
  bool readError = false;
  bool videoFlushed = false;
  bool videoDone = false;
  bool started = false;
  bool eventQueued = false;

  // Sound.
  mutable media_internal::VideoSoundFeed feed;
  bool feedAttached = false;
  int outRate = 0;
  int outChannels = 0;
  // The input format that the resampler was built for; PrepareResampler compares each sound frame
  // with it.
  int inRate = 0;
  int inFormat = -1;
  AVChannelLayout inLayout{};
  std::vector<int16_t> converted;
  uint64_t pushedSamples = 0;

  ~MediaVideo() {
    // Must come first: until this returns, the audio thread may still read the feed, which is a
    // member of this object.
    if (feedAttached) media_internal::DetachVideoSound(&feed);
    for (AVPacket* p : videoPackets) av_packet_free(&p);
    // These calls accept null, so a video that MediaVideoOpen gave up halfway can be destroyed in
    // the same way.
    av_packet_free(&packet);
    av_frame_free(&pending);
    av_frame_free(&shown);
    av_frame_free(&soundFrame);
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_channel_layout_uninit(&inLayout);
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    avformat_close_input(&format);
  }
};

namespace {

AVCodecContext* OpenDecoder(AVStream* stream, const AVCodec* codec) {
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  // Gives the decoder the unit of the packet timestamps, which it needs when it has to adjust
  // them.
  context->pkt_timebase = stream->time_base;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Needs an attached feed, since both divisors are 0 without one. The count covers all channels:
// 48000 unread samples in stereo at 48000 Hz are 24000 per channel, so 500 ms.
int64_t QueuedSoundMs(MediaVideo* v) {
  std::lock_guard<std::mutex> lock(v->feed.mutex);
  size_t samples = v->feed.samples.size() - v->feed.read;
  return static_cast<int64_t>(samples / v->outChannels) * 1000 / v->outRate;
}

// (Re)builds the resampler when a sound frame's format differs from the last.
bool PrepareResampler(MediaVideo* v, const AVFrame* frame) {
  if (v->resampler && frame->sample_rate == v->inRate && frame->format == v->inFormat &&
      av_channel_layout_compare(&frame->ch_layout, &v->inLayout) == 0) {
    return true;
  }
  swr_free(&v->resampler);
  av_channel_layout_uninit(&v->inLayout);
  AVChannelLayout in{};
  // A track that gives only a channel count gets the usual layout for that count, such as stereo
  // for 2.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&in, frame->ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout out{};
  av_channel_layout_default(&out, v->outChannels);
  int result = swr_alloc_set_opts2(&v->resampler, &out, AV_SAMPLE_FMT_S16, v->outRate, &in,
                                   static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (result < 0 || swr_init(v->resampler) < 0) {
    swr_free(&v->resampler);
    return false;
  }
  v->inRate = frame->sample_rate;
  v->inFormat = frame->format;
  // Stores the frame's own layout, not the default put in its place above; otherwise the
  // comparison would fail on the next such frame and rebuild the resampler each time.
  av_channel_layout_copy(&v->inLayout, &frame->ch_layout);
  return true;
}

// Converts one decoded sound frame (or, with null, what the resampler still
// holds) and hands it to the mixer.
void PushSound(MediaVideo* v, const AVFrame* frame) {
  if (frame && !PrepareResampler(v, frame)) return;
  if (!v->resampler) return;
  int inSamples = frame ? frame->nb_samples : 0;
  // An upper bound that includes samples the resampler holds back from earlier calls, so the
  // output can exceed what this frame alone would give.
  int capacity = swr_get_out_samples(v->resampler, inSamples);
  if (capacity <= 0) return;
  v->converted.resize(static_cast<size_t>(capacity) * v->outChannels);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(v->converted.data())};
  int got = swr_convert(v->resampler, out, capacity, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                        inSamples);
  if (got <= 0) return;
  size_t count = static_cast<size_t>(got) * v->outChannels;
  // Locked only after the conversion, so that the audio thread waits no longer than the copying
  // takes.
  std::lock_guard<std::mutex> lock(v->feed.mutex);
  // Drop what the mixer has played, so a long sound track does not pile up.
  if (v->feed.read >= kCompactSamples && v->feed.read * 2 >= v->feed.samples.size()) {
    // The unread rest that moves to the front is never larger than the part erased. With 100000 of
    // 150000 samples played, 50000 move.
    v->feed.samples.erase(v->feed.samples.begin(), v->feed.samples.begin() + static_cast<std::ptrdiff_t>(v->feed.read));
    v->feed.read = 0;
  }
  v->feed.samples.insert(v->feed.samples.end(), v->converted.begin(), v->converted.begin() + count);
  v->pushedSamples += count;
}

void DecodeSound(MediaVideo* v, const AVPacket* packet) {
  // A null packet tells the decoder that the sound has ended. It goes on even when the send fails,
  // so that the remaining frames and the resampler's rest still come out.
  if (avcodec_send_packet(v->sound, packet) < 0 && packet) return;  // a damaged packet is skipped
  while (avcodec_receive_frame(v->sound, v->soundFrame) == 0) {
    PushSound(v, v->soundFrame);
    av_frame_unref(v->soundFrame);
  }
  if (!packet) PushSound(v, nullptr);
}

// Reads one packet: video packets wait in the queue, sound is decoded at once.
// False when the file has no more.
bool ReadPacket(MediaVideo* v) {
  if (v->demuxEnded) return false;
  int result = av_read_frame(v->format, v->packet);
  if (result < 0) {
    v->demuxEnded = true;
    v->readError = result != AVERROR_EOF;
    // Drained here so that once demuxEnded is set, all the sound is in the feed; SoundPlayedOut
    // relies on this.
    if (v->feedAttached) DecodeSound(v, nullptr);
    return false;
  }
  if (v->packet->stream_index == v->videoStream) {
    AVPacket* queued = av_packet_alloc();
    if (queued) {
      av_packet_move_ref(queued, v->packet);
      v->videoPackets.push_back(queued);
    }
  } else if (v->packet->stream_index == v->soundStream && v->feedAttached) {
    DecodeSound(v, v->packet);
  }
  // Releases packets that were decoded or ignored. After a move the packet is already blank and
  // this does nothing.
  av_packet_unref(v->packet);
  return true;
}

// Video packets met on the way stay queued for DecodeVideoFrame. If the sound track ends before
// the video, the 500 ms are never reached, and the packet limit stops the reading instead.
void TopUpSound(MediaVideo* v) {
  if (!v->feedAttached) return;
  while (!v->demuxEnded && v->videoPackets.size() < kMaxQueuedVideoPackets && QueuedSoundMs(v) < kSoundAheadMs) {
    ReadPacket(v);
  }
}

bool DecodeVideoFrame(MediaVideo* v, AVFrame* out) {
  for (;;) {
    int result = avcodec_receive_frame(v->video, out);
    if (result == 0) return true;
    // EAGAIN asks for another packet. AVERROR_EOF is the normal end; other errors also end the
    // video, but make its event MEDIA_EVENT_ABORT.
    if (result != AVERROR(EAGAIN)) {
      if (result != AVERROR_EOF) v->readError = true;
      return false;
    }
    if (v->videoFlushed) return false;
    // One read may yield only sound, so this goes on until a video packet arrives or the file
    // ends.
    while (v->videoPackets.empty() && ReadPacket(v)) {
    }
    if (v->videoPackets.empty()) {
      avcodec_send_packet(v->video, nullptr);  // drain the frames the decoder still holds
      v->videoFlushed = true;
      continue;
    }
    AVPacket* packet = v->videoPackets.front();
    v->videoPackets.pop_front();
    avcodec_send_packet(v->video, packet);  // a damaged packet is skipped
    av_packet_free(&packet);
  }
}

// Milliseconds from the stream's own start, never before the shown frame. With a time base of
// 1/90000 and a start of 9000, timestamp 189000 gives 180000 / 90000 s, so 2000 ms. A frame
// without a timestamp follows directly on the end of the shown one.
int64_t FrameTimeMs(MediaVideo* v, const AVFrame* frame) {
  const AVStream* stream = v->format->streams[v->videoStream];
  int64_t earliest = v->haveShown ? v->shownMs : 0;
  int64_t timestamp = frame->best_effort_timestamp;
  if (timestamp == AV_NOPTS_VALUE) return v->haveShown ? v->shownEndMs : 0;
  int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  int64_t ms = av_rescale_q(timestamp - origin, stream->time_base, AVRational{1, 1000});
  return std::max(ms, earliest);
}

int64_t FrameLengthMs(MediaVideo* v, const AVFrame* frame) {
  int64_t duration = PacketDurationOf(frame);
  if (duration <= 0) return v->frameMs;
  int64_t ms = av_rescale_q(duration, v->format->streams[v->videoStream]->time_base, AVRational{1, 1000});
  // A duration that rounds to 0 ms would give the frame no time on screen, so the usual length
  // takes its place.
  return ms > 0 ? ms : v->frameMs;
}

void TakePending(MediaVideo* v) {
  // The move overwrites its target without releasing it, so the old frame must go first.
  av_frame_unref(v->shown);
  av_frame_move_ref(v->shown, v->pending);
  v->pendingValid = false;
  v->haveShown = true;
  v->shownDirty = true;
  v->shownMs = v->pendingMs;
  v->shownEndMs = v->shownMs + FrameLengthMs(v, v->shown);
  // Only one frame is decoded ahead, so the count already includes this one: the first frame has
  // count 1 and number 0.
  v->shownNumber = v->decodedCount - 1;
}

// Call only after the previous frame has been taken: FrameTimeMs measures against the shown frame,
// and a frame still pending would be overwritten.
bool DecodePending(MediaVideo* v) {
  if (!DecodeVideoFrame(v, v->pending)) return false;
  v->pendingValid = true;
  v->pendingMs = FrameTimeMs(v, v->pending);
  ++v->decodedCount;
  return true;
}

void ConvertShown(MediaVideo* v) {
  AVFrame* f = v->shown;
  // The scaler is rebuilt only when the frame's size or format changes. The output keeps the size
  // found at opening, so a change within the stream still fits the pixel buffer.
  v->scaler = sws_getCachedContext(v->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), v->width,
                                   v->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!v->scaler) return;
  uint8_t* destination[4] = {reinterpret_cast<uint8_t*>(v->pixels.data()), nullptr, nullptr, nullptr};
  int pitches[4] = {v->width * 4, 0, 0, 0};
  sws_scale(v->scaler, f->data, f->linesize, 0, f->height, destination, pitches);
}

bool SoundPlayedOut(MediaVideo* v, int64_t clockMs) {
  if (!v->feedAttached) return true;
  if (!v->demuxEnded) return false;
  if (QueuedSoundMs(v) == 0) return true;
  int64_t soundMs = static_cast<int64_t>(v->pushedSamples / v->outChannels) * 1000 / v->outRate;
  // Stops waiting once the clock is 1000 ms past the length of all the sound handed over: 480000
  // stereo samples at 48000 Hz last 5000 ms, so at 6000 ms the video may end with samples still
  // unread.
  return clockMs >= soundMs + kSoundGraceMs;
}

void AttachSound(MediaVideo* v) {
  const AVCodec* codec = nullptr;
  int stream = av_find_best_stream(v->format, AVMEDIA_TYPE_AUDIO, -1, v->videoStream, &codec, 0);
  if (stream < 0) return;
  v->sound = OpenDecoder(v->format->streams[stream], codec);
  if (!v->sound) return;
  if (!media_internal::AttachVideoSound(&v->feed, &v->outRate, &v->outChannels)) {
    avcodec_free_context(&v->sound);
    return;
  }
  // Set only on success. A silent video keeps -1 here, so MediaVideoOpen discards its sound stream
  // too.
  v->soundStream = stream;
  v->feedAttached = true;
}

}  // namespace

MediaVideo* MediaVideoOpen(const char* path, int32_t cookie, bool playSound) {
  if (!path || !*path) return nullptr;
  // Owned here until the release at the end, so each early return frees whatever has been opened.
  auto v = std::make_unique<MediaVideo>();
  v->cookie = cookie;
  if (avformat_open_input(&v->format, path, nullptr, nullptr) < 0) return nullptr;
  if (avformat_find_stream_info(v->format, nullptr) < 0) return nullptr;

  const AVCodec* codec = nullptr;
  v->videoStream = av_find_best_stream(v->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (v->videoStream < 0) return nullptr;
  AVStream* stream = v->format->streams[v->videoStream];
  v->video = OpenDecoder(stream, codec);
  if (!v->video) return nullptr;
  v->width = v->video->width;
  v->height = v->video->height;
  if (v->width <= 0 || v->height <= 0 || v->width > 16384 || v->height > 16384) return nullptr;
  AVRational rate = av_guess_frame_rate(v->format, stream, nullptr);
  // 30000/1001 frames per second give 1000 * 1001 / 30000, rounded to 33 ms. The minimum of 1
  // covers rates whose frames round to 0 ms.
  if (rate.num > 0 && rate.den > 0) v->frameMs = std::max<int64_t>(1, av_rescale(1000, rate.den, rate.num));

  if (playSound) AttachSound(v.get());
  for (unsigned i = 0; i < v->format->nb_streams; ++i) {
    if (static_cast<int>(i) != v->videoStream && static_cast<int>(i) != v->soundStream) {
      // The demuxer then drops these packets itself. Must follow AttachSound, which decides
      // whether the sound stream is wanted.
      v->format->streams[i]->discard = AVDISCARD_ALL;
    }
  }

  v->packet = av_packet_alloc();
  v->pending = av_frame_alloc();
  v->shown = av_frame_alloc();
  v->soundFrame = av_frame_alloc();
  if (!v->packet || !v->pending || !v->shown || !v->soundFrame) return nullptr;
  v->pixels.assign(static_cast<size_t>(v->width) * v->height, 0xFF000000u);

  if (!DecodePending(v.get())) return nullptr;  // no frame can be decoded
  // Fills the feed ahead, so that the mixer has sound ready when the first MediaVideoFrameAt call
  // sets it running.
  TopUpSound(v.get());
  return v.release();
}

void MediaVideoClose(MediaVideo* video) { delete video; }

int MediaVideoWidth(const MediaVideo* video) { return video ? video->width : 0; }
int MediaVideoHeight(const MediaVideo* video) { return video ? video->height : 0; }
bool MediaVideoHasSound(const MediaVideo* video) { return video && video->feedAttached; }

MediaVideoState MediaVideoFrameAt(MediaVideo* v, int64_t clockMs, MediaVideoFrame* frame) {
  if (!v) {
    if (frame) *frame = MediaVideoFrame{};
    return MEDIA_VIDEO_ENDED;
  }
  if (!v->started) {
    v->started = true;
    if (v->feedAttached) {
      std::lock_guard<std::mutex> lock(v->feed.mutex);
      v->feed.running = true;
    }
  }
  for (;;) {
    if (!v->pendingValid && !v->videoDone && !DecodePending(v)) v->videoDone = true;
    // The first frame is taken whatever its time. With frames due at 0, 40 and 80 and a clock of
    // 85, all three are taken in turn, the one at 120 stays pending, and only the one at 80 is
    // converted.
    if (v->pendingValid && (!v->haveShown || v->pendingMs <= clockMs)) {
      TakePending(v);
      continue;
    }
    break;
  }
  TopUpSound(v);
  if (v->shownDirty) {
    ConvertShown(v);
    v->shownDirty = false;
  }
  if (frame) {
    frame->pixels = v->haveShown ? v->pixels.data() : nullptr;
    frame->width = v->width;
    frame->height = v->height;
    frame->pitch = v->width * 4;
    frame->timeMs = v->shownMs;
    frame->number = v->shownNumber;
  }
  // The last frame also has to stay for its own length, and the sound has to run out, before the
  // video counts as ended.
  bool ended = v->videoDone && (!v->haveShown || clockMs >= v->shownEndMs) && SoundPlayedOut(v, clockMs);
  if (!ended) return MEDIA_VIDEO_PLAYING;
  if (!v->eventQueued) {
    v->eventQueued = true;
    // Channel -1 makes MediaPollEvent skip its check for a current run and pass on this cookie;
    // the serial 0 is not looked at.
    media_internal::QueueEvent({v->readError ? MEDIA_EVENT_ABORT : MEDIA_EVENT_COMPLETE, -1, 0, v->cookie});
  }
  return MEDIA_VIDEO_ENDED;
}

int64_t MediaVideoSoundPlayedMs(const MediaVideo* v) {
  if (!v || !v->feedAttached) return -1;
  std::lock_guard<std::mutex> lock(v->feed.mutex);
  return static_cast<int64_t>(v->feed.playedSamples / v->outChannels) * 1000 / v->outRate;
}
