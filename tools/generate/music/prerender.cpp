// Renders a MIDI file of ours once through our own instruments
// (tools/generate/music/instruments) into the FLAC file the game plays in its place,
// tagged with the MIDI file's digest:  prerender IN.mid OUT.flac
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/prerendered.h"
#include "instruments.h"

namespace {

// The first call allocates the entry's text. Appending with copy set to false hands that memory to
// the comment block, so it is not freed here and goes when the block is deleted.
void tag(FLAC__StreamMetadata* comments, const char* key, const std::string& value) {
  FLAC__StreamMetadata_VorbisComment_Entry entry;
  if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, key, value.c_str()) ||
      !FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false))
    throw std::runtime_error("cannot tag the FLAC file");
}

void writeFlac(const std::string& path, const audio::wave::Pcm& pcm, const std::string& midiDigest) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__StreamMetadata* comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
  if (!encoder || !comments) throw std::runtime_error("out of memory");
  tag(comments, audio::prerendered::kMidiTag, midiDigest);
  FLAC__StreamMetadata* metadata[] = {comments};
  FLAC__stream_encoder_set_channels(encoder, unsigned(pcm.channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, unsigned(pcm.sampleRate));
  FLAC__stream_encoder_set_compression_level(encoder, 8);
  // The encoder borrows this block and does not own it, so comments has to stay alive until the
  // encoder has finished and is deleted separately below.
  FLAC__stream_encoder_set_metadata(encoder, metadata, 1);
  bool ok =
      FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  // libFLAC takes one 32-bit integer per sample whatever the bit depth, hence the widened copy.
  // The count passed next is per channel: 88200 interleaved stereo values go in as 44100.
  const std::vector<FLAC__int32> samples(pcm.samples.begin(), pcm.samples.end());
  ok = ok && FLAC__stream_encoder_process_interleaved(encoder, samples.data(),
                                                      unsigned(samples.size() / std::size_t(pcm.channels)));
  // Finish stands first so that short-circuiting cannot skip it after an earlier failure. It
  // flushes the last block and can itself fail, so its result counts too.
  ok = FLAC__stream_encoder_finish(encoder) && ok;
  FLAC__stream_encoder_delete(encoder);
  FLAC__metadata_object_delete(comments);
  if (!ok) throw std::runtime_error(path + ": cannot write the FLAC file");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prerender IN.mid OUT.flac\n");
    return 2;
  }
  try {
    const std::string midi = argv[1];
    const auto midiDigest = audio::prerendered::digestOfFile(midi);
    if (!midiDigest) throw std::runtime_error(midi + ": cannot read it");
    // The render is an argument, so it completes before writeFlac opens the output; a MIDI file
    // that fails to render leaves an existing OUT.flac untouched.
    writeFlac(argv[2], instruments::renderFile(midi, audio::prerendered::kRate), *midiDigest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "prerender: %s\n", e.what());
    return 1;
  }
  return 0;
}
