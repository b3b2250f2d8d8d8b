// The frame list block of the animation file, in every version it was
// written in. Only the newest is written.

#include <cstdint>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "sequence/ColonoscopySequenceNodes.h"

namespace merivo {

namespace {

struct TFrameListVersion {
  TGUID ID;
  // The two oldest versions stored node directions pointing the other way.
  bool DirectionsReversed;
  bool HasHidden;
  bool HasTaskCompleted;
};

constexpr TFrameListVersion FrameListVersions[] = {
    {MakeGUID("{A4586560-FE24-11D2-A910-0060087BDD26}"), true, false, false},
    {MakeGUID("{CBAE5120-3942-11D3-A910-0060087BDD26}"), true, true, false},
    {MakeGUID("{B5B11680-71D9-11D3-B613-0060087BDD26}"), false, true, false},
    {TColonoscopySequenceNodes::FormatID, false, true, true},
};

const TFrameListVersion& FindVersion(const TGUID& id) {
  for (const TFrameListVersion& version : FrameListVersions)
    if (version.ID == id) return version;
  throw E_ORV_UnrecognisedDataFormat();
}

// State, an empty text's count and the sixteen links, then the flags.
int64_t MinimumRecordSize(const TFrameListVersion& version) {
  return int64_t(sizeof(TFrameState)) + 4 + 4 * FrameLinkSlotCount + (version.HasHidden ? 1 : 0) +
         (version.HasTaskCompleted ? 1 : 0);
}

void ReverseDirections(TFrameState& state) {
  for (TPlacement& placement : state.ColonPlacements) placement = ReversePlacement(placement);
  for (TPlacement& placement : state.EndoscopePlacements) placement = ReversePlacement(placement);
}

}  // namespace

void TColonoscopySequenceNodes::LoadFromStream(IStream& Stream) {
  Clear();
  try {
    const TFrameListVersion& version = FindVersion(ReadGUID(Stream));
    const int32_t count = ReadInteger(Stream);
    ReserveForLoading(Stream, count, MinimumRecordSize(version));
    // A frame is made only when its record arrives: from a stream that
    // cannot tell its size, a count it cannot fill then costs no more than
    // the records it holds. Links may point forwards, so they are kept as
    // indices and resolved once every frame exists.
    std::vector<int32_t> targets;
    for (int32_t i = 0; i < count; ++i) {
      auto* added = new TColonoscopySequenceNode();
      try {
        Add(added);
      } catch (...) {
        delete added;
        throw;
      }
      TColonoscopySequenceNode& frame = *added;
      ReadBuffer(Stream, &frame.State, sizeof frame.State);
      frame.Text = ReadString(Stream);
      for (int32_t slot = 0; slot < FrameLinkSlotCount; ++slot) {
        const int32_t target = ReadInteger(Stream);
        if (target != -1 && (target < 0 || target >= count)) throw E_ORV_InvalidListItemIndex();
        targets.push_back(target);
      }
      if (version.DirectionsReversed) ReverseDirections(frame.State);
      if (version.HasHidden) frame.Hidden = ReadBoolean(Stream);
      if (version.HasTaskCompleted) frame.TaskCompleted = ReadBoolean(Stream);
    }
    for (int32_t i = 0; i < count; ++i) {
      TColonoscopySequenceNode& frame = *GetItem(i);
      for (int32_t slot = 0; slot < FrameLinkSlotCount; ++slot) {
        const int32_t target = targets[static_cast<size_t>(i) * FrameLinkSlotCount + static_cast<size_t>(slot)];
        frame.Links[slot] = target == -1 ? nullptr : GetItem(target);
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TColonoscopySequenceNodes::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, FormatID);
  WriteInteger(Stream, GetCount());
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TColonoscopySequenceNode& frame = *GetItem(i);
    WriteBuffer(Stream, &frame.State, sizeof frame.State);
    WriteString(Stream, frame.Text);
    for (const TColonoscopySequenceNode* link : frame.Links) {
      if (link == nullptr) {
        WriteInteger(Stream, -1);
      } else {
        // An index is only meaningful for a frame of this very list.
        if (link->GetOwner() != this) throw E_ORV_InvalidListItemIndex();
        WriteInteger(Stream, link->GetIndex());
      }
    }
    WriteBoolean(Stream, frame.Hidden);
    WriteBoolean(Stream, frame.TaskCompleted);
  }
}

}  // namespace merivo
