/*
 * Builds the demo animation once and keeps its saved bytes for all later calls, fills a version's
 * content from data and a description, and gives each host test a task store on a file in its
 * scratch folder, which Reopen closes and opens again.
 */
#include "HostTestSupport.h"

#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "samples/SampleAnimations.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

QByteArray DemoAnimation() {
  // The lambda runs on the first call only, so every later call returns the same bytes.
  static const QByteArray bytes = [] {
    TColonoscopySequence sequence;
    samples::BuildDemoAnimation(sequence);
    ComPtr<IStream> stream = CreateMemoryStream();
    sequence.SaveToStream(*stream);
    const int32_t size = GetStreamSize(*stream);
    // Reading starts from the stream's beginning, so it is rewound after saving.
    RewindStream(*stream);
    QByteArray data(size, Qt::Uninitialized);
    ReadBuffer(*stream, data.data(), static_cast<uint32_t>(size));
    return data;
  }();
  return bytes;
}

TVersionContent Content(const QByteArray& Data, const QString& Description) {
  TVersionContent content;
  content.Data = Data;
  content.Description = Description;
  return content;
}

void THostTest::SetUp() {
  TScratchFolderTest::SetUp();
  StoreFile = Path("tasks.sqlite");
  Store = std::make_unique<TTaskStore>(StoreFile);
}

void THostTest::TearDown() {
  Store.reset();
  TScratchFolderTest::TearDown();
}

void THostTest::Reopen() {
  // The old store is released before the new one opens the same file, so the two never hold it at
  // once.
  Store.reset();
  Store = std::make_unique<TTaskStore>(StoreFile);
}

}  // namespace merivo::testing
