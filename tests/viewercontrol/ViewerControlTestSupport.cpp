/*
 * Builds the sample animation into a sequence, lets the caller's Adjust change it if one is given,
 * and saves it to a memory stream. It then rewinds the stream and copies its bytes out as version
 * data that the test hosts serve. RemoveCompletionFrames is one such Adjust.
 */
#include "ViewerControlTestSupport.h"

#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "samples/SampleAnimations.h"

namespace merivo::testing {

std::vector<uint8_t> DemoAnimationBytes(const std::function<void(TColonoscopySequence&)>& Adjust) {
  TColonoscopySequence sequence;
  samples::BuildDemoAnimation(sequence);
  if (Adjust) Adjust(sequence);
  ComPtr<IStream> stream = CreateMemoryStream();
  sequence.SaveToStream(*stream);
  uint64_t size = 0;
  stream->Seek(0, 2, &size);
  RewindStream(*stream);
  std::vector<uint8_t> bytes(size);
  ReadBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

void RemoveCompletionFrames(TColonoscopySequence& Sequence) {
  TColonoscopySequenceNodes& frames = Sequence.GetFrames();
  // Clears TaskCompleted on every frame, so that no frame ends a run.
  for (int32_t i = 0; i < frames.GetCount(); ++i) frames.GetFrame(i)->TaskCompleted = false;
}

}  // namespace merivo::testing
