/*
 * Tests the frame-list stream format through TColonoscopySequenceNodes. Blocks written by the test
 * helper in each format version are loaded, and the newest version must save back to the same
 * bytes. Links are stored as frame indices and resolved on load, including links to later frames
 * and loads from a stream that cannot seek. Bad blocks must throw a specific exception type and
 * leave the list empty, even if it held a frame before the load.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "SequenceTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/MemoryStream.h"
#include "sequence/ColonoscopySequenceNodes.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::FrameListVersionGUIDs;
using testing::MakeTestState;
using testing::StreamWithBytes;
using testing::TTestFrame;
using testing::WriteFrameList;

// Frame 0 links to frames 1 and 2, frame 1 back to frame 0, and frame 2 to itself through slot 15.
// Only frame 1 is hidden and only frame 2 completes the task.
std::vector<TTestFrame> ThreeFrames() {
  std::vector<TTestFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].State = MakeTestState(65, 33, 0.1f * i);
    frames[i].State.EndoscopeFromColon = 1;
    frames[i].State.Reserved2[1] = 0x5A;  // stored byte for byte, whatever it holds
    frames[i].Text = "Frame " + std::to_string(i);
  }
  frames[0].Links[taPushIn] = 1;
  frames[0].Links[taDeflate] = 2;
  frames[1].Links[taPullBack] = 0;
  frames[2].Links[15] = 2;  // slots without an action are kept too
  frames[1].Hidden = true;
  frames[2].TaskCompleted = true;
  return frames;
}

// Saves through a block writer and returns the bytes it collected.
Bytes Save(const TColonoscopySequenceNodes& frames) {
  testing::TBlockWriter w;
  frames.SaveToStream(*w);
  return w.Take();
}

TEST(FrameListFormat, NewestVersionLoadsAndSavesTheSameBytes) {
  const Bytes block = WriteFrameList(testing::NewestFrameListVersion, ThreeFrames());
  TColonoscopySequenceNodes frames;
  auto stream = StreamWithBytes(block);
  frames.LoadFromStream(*stream);

  ASSERT_EQ(3, frames.GetCount());
  EXPECT_EQ(frames.GetFrame(1), frames.GetFrame(0)->Links[taPushIn]);
  EXPECT_EQ(frames.GetFrame(2), frames.GetFrame(0)->Links[taDeflate]);
  EXPECT_EQ(frames.GetFrame(0), frames.GetFrame(1)->Links[taPullBack]);
  EXPECT_EQ(frames.GetFrame(2), frames.GetFrame(2)->Links[15]);
  // A slot that was not set loads as null.
  EXPECT_EQ(nullptr, frames.GetFrame(1)->Links[taPushIn]);
  EXPECT_EQ("Frame 1", frames.GetFrame(1)->Text);
  EXPECT_TRUE(frames.GetFrame(1)->Hidden);
  EXPECT_TRUE(frames.GetFrame(2)->TaskCompleted);
  EXPECT_EQ(Bytes(block), Save(frames));
}

// What each version holds: the two oldest stored directions reversed, the
// second added Hidden, the newest TaskCompleted.
TEST(FrameListFormat, ReadsEveryOlderVersion) {
  const std::vector<TTestFrame> written = ThreeFrames();
  for (int version = 0; version < 4; ++version) {
    SCOPED_TRACE(version);
    TColonoscopySequenceNodes frames;
    auto stream = StreamWithBytes(WriteFrameList(version, written));
    frames.LoadFromStream(*stream);
    ASSERT_EQ(3, frames.GetCount());
    EXPECT_EQ(0, GetStreamRemaining(*stream));

    const bool reversed = version < 2;
    for (int i = 0; i < 3; ++i) {
      const TFrameState& expected = written[i].State;
      const TFrameState& loaded = frames.GetFrame(i)->State;
      for (int n = 0; n < FrameColonNodeCapacity; ++n) {
        const TPlacement& e = expected.ColonPlacements[n];
        EXPECT_EQ(reversed ? ReversePlacement(e) : e, loaded.ColonPlacements[n]);
      }
      for (int n = 0; n < FrameEndoscopeNodeCapacity; ++n) {
        const TPlacement& e = expected.EndoscopePlacements[n];
        EXPECT_EQ(reversed ? ReversePlacement(e) : e, loaded.EndoscopePlacements[n]);
      }
      EXPECT_EQ(0, std::memcmp(expected.ColonNodeStates, loaded.ColonNodeStates, sizeof expected.ColonNodeStates));
      EXPECT_EQ(expected.Inflation, loaded.Inflation);
      EXPECT_EQ(written[i].Text, frames.GetFrame(i)->Text);
      EXPECT_EQ(version >= 1 && written[i].Hidden, frames.GetFrame(i)->Hidden);
      EXPECT_EQ(version >= 3 && written[i].TaskCompleted, frames.GetFrame(i)->TaskCompleted);
    }
    EXPECT_EQ(frames.GetFrame(1), frames.GetFrame(0)->Links[taPushIn]);
  }
}

// A stream that cannot seek, as a host's stream may be: a loader cannot
// learn how much is left.
class TForwardOnlyStream : public TOleMemoryStream {
 public:
  // Refusing every seek means a loader cannot ask the stream for its size or position.
  HRESULT Seek(int64_t, DWORD, uint64_t*) override { return E_NOTIMPL; }
};

// The bytes are written and rewound through the base class's Seek, because the override refuses
// seeking.
ComPtr<IStream> ForwardOnlyStreamWith(const Bytes& bytes) {
  auto* raw = new TForwardOnlyStream;
  ComPtr<IStream> stream(raw);
  ULONG written = 0;
  raw->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  raw->TOleMemoryStream::Seek(0, STREAM_SEEK_SET, nullptr);
  return stream;
}

class TCountingFrames : public TColonoscopySequenceNodes {
 public:
  int32_t FramesMade = 0;

 protected:
  // Counts the frames the list adds while loading, then passes the notification on.
  void Notify(TORVObject* Item, int32_t Action) override {
    if (Action == TORVList::Added) ++FramesMade;
    TColonoscopySequenceNodes::Notify(Item, Action);
  }
};

// Frame 0's link to frame 2 still resolves, although frame 2's record comes after frame 0's.
TEST(FrameListFormat, FromAStreamThatCannotSeekFramesAreMadeOnlyAsTheirRecordsArrive) {
  const Bytes block = WriteFrameList(testing::NewestFrameListVersion, ThreeFrames());
  TColonoscopySequenceNodes frames;
  auto stream = ForwardOnlyStreamWith(block);
  frames.LoadFromStream(*stream);
  ASSERT_EQ(3, frames.GetCount());
  EXPECT_EQ(frames.GetFrame(2), frames.GetFrame(0)->Links[taDeflate]);  // a link forwards
  EXPECT_EQ(Bytes(block), Save(frames));

  // A count of a million with one record behind it: one frame, not a million.
  TCountingFrames counted;
  // The block claims 1,000,000 frames but holds one record. Loading throws and leaves the list
  // empty, and at most two frames were ever made, so frames are not created from the count alone.
  auto hostile = ForwardOnlyStreamWith(WriteFrameList(testing::NewestFrameListVersion, {ThreeFrames()[0]}, 1'000'000));
  EXPECT_THROW(counted.LoadFromStream(*hostile), E_ORV_LoadingError);
  EXPECT_EQ(0, counted.GetCount());
  EXPECT_LE(counted.FramesMade, 2);
}

// A link to a frame of another list has no index in this list, so saving throws.
TEST(FrameListFormat, LinksToFramesOfAnotherListAreNotSaved) {
  TColonoscopySequenceNodes frames, others;
  frames.Add(new TColonoscopySequenceNode());
  others.Add(new TColonoscopySequenceNode());
  frames.GetFrame(0)->Links[0] = others.GetFrame(0);
  EXPECT_THROW(Save(frames), E_ORV_InvalidListItemIndex);
}

struct BadFrameList {
  const char* name;
  std::function<Bytes()> block;
  std::function<bool(const std::exception&)> isExpected;
};

template <class E>
bool Is(const std::exception& e) {
  return dynamic_cast<const E*>(&e) != nullptr;
}

// Each case starts with one frame in the list, and a failed load must remove it too. With three
// frames, a link of 3 is one past the end. Counts and cuts that run past the data give
// LoadingError, while out-of-range indices and a negative count give InvalidListItemIndex.
TEST(FrameListFormat, BadBlocksFailAndLeaveTheListEmpty) {
  auto withLink = [](int32_t value) {
    return [value] {
      std::vector<TTestFrame> frames = ThreeFrames();
      frames[2].Links[4] = value;
      return WriteFrameList(testing::NewestFrameListVersion, frames);
    };
  };
  auto cut = [](size_t keep) {
    return [keep] {
      Bytes block = WriteFrameList(testing::NewestFrameListVersion, ThreeFrames());
      block.resize(keep);
      return block;
    };
  };
  const BadFrameList cases[] = {
      {"unknown GUID",
       [] {
         Bytes block = WriteFrameList(testing::NewestFrameListVersion, ThreeFrames());
         // Flipping one bit of the first byte makes the leading format GUID unrecognised.
         block[0] ^= 1;
         return block;
       },
       Is<E_ORV_UnrecognisedDataFormat>},
      {"link beyond the list", withLink(5), Is<E_ORV_InvalidListItemIndex>},
      {"link to the count", withLink(3), Is<E_ORV_InvalidListItemIndex>},
      {"negative link", withLink(-2), Is<E_ORV_InvalidListItemIndex>},
      {"negative count", [] { return WriteFrameList(3, {}, -1); }, Is<E_ORV_InvalidListItemIndex>},
      {"count beyond the data", [] { return WriteFrameList(3, ThreeFrames(), 4); }, Is<E_ORV_LoadingError>},
      {"huge count", [] { return WriteFrameList(3, {}, 0x7FFFFFF); }, Is<E_ORV_LoadingError>},
      {"cut inside a state", cut(20 + 100), Is<E_ORV_LoadingError>},
      {"cut inside the links", cut(20 + 3616 + 4 + 7 + 10), Is<E_ORV_LoadingError>},
      {"cut before the last flag", [] {
         Bytes block = WriteFrameList(testing::NewestFrameListVersion, ThreeFrames());
         block.pop_back();
         return block;
       },
       Is<E_ORV_LoadingError>},
  };
  for (const BadFrameList& c : cases) {
    SCOPED_TRACE(c.name);
    TColonoscopySequenceNodes frames;
    frames.Add(new TColonoscopySequenceNode());
    auto stream = StreamWithBytes(c.block());
    try {
      frames.LoadFromStream(*stream);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_TRUE(c.isExpected(e)) << typeid(e).name();
    }
    EXPECT_EQ(0, frames.GetCount());
  }
}

}  // namespace
}  // namespace merivo
