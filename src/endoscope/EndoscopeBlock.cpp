// The endoscope block: what animation files embed and what alone makes up an
// endoscope file (".end").
//
//   current  GUID, parameters (104), AngulationX and AngulationY (doubles),
//            129 nodes (112 each), 128 links (132 each), the strip as a BMP
//   older    GUID, the same values with every real as a double (read only)
//
// Nodes and links are stored as the raw memory of the fixed arrays, used or
// not; velocities, forces and curves are taken as they stand and the shape is
// invalidated, so the curves are rebuilt before use.

#include <cstring>
#include <exception>

#include "endoscope/Endoscope.h"
#include "endoscope/internal/ChainLimits.h"
#include "endoscope/internal/OlderEndoscopeBlock.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

const TGUID TEndoscope::FormatGUID = MakeGUID("{3261F260-71DC-11D3-B613-0060087BDD26}");
const TGUID TEndoscope::OlderFormatGUID = MakeGUID("{CAC74C40-E1FD-11D2-9EE0-9762BF0ACE6A}");

namespace {

constexpr uint32_t kNodesSize = sizeof(TEndoscopeNode) * EndoscopeNodeCapacity;
constexpr uint32_t kLinksSize = sizeof(TEndoscopeLink) * EndoscopeLinkCapacity;
static_assert(kNodesSize == 14448 && kLinksSize == 16896);
static_assert(sizeof(TEndoscopeParameters) + 16 + kNodesSize + kLinksSize == 31464);

// Whatever goes wrong inside the picture is a loading error to our callers.
void ReadPicture(IStream& Stream, TBitmapImage& Picture) {
  try {
    Picture.LoadFromStream(Stream);
  } catch (const E_ORV_LoadingError&) {
    throw;
  } catch (const E_ORV& error) {
    throw E_ORV_LoadingError(error.Message);
  } catch (const std::exception& error) {
    throw E_ORV_LoadingError(error.what());
  }
}

}  // namespace

void TEndoscope::LoadFromStream(IStream& Stream) {
  Clear();
  try {
    const TGUID format = ReadGUID(Stream);
    if (format == FormatGUID) {
      ReadBuffer(Stream, &Parameters, sizeof Parameters);
      if (const char* reason = endoscope_internal::CheckChainLimits(Parameters)) throw E_ORV_LoadingError(reason);
      AngulationX = ReadDouble(Stream);
      AngulationY = ReadDouble(Stream);
      ReadBuffer(Stream, Nodes.data(), kNodesSize);
      ReadBuffer(Stream, Links.data(), kLinksSize);
      // The padding of a node means nothing; it is kept zero.
      for (TEndoscopeNode& node : Nodes) std::memset(node.Padding, 0, sizeof node.Padding);
    } else if (format == OlderFormatGUID) {
      endoscope_internal::ReadOlderEndoscopeBlock(Stream, {Parameters, AngulationX, AngulationY, Nodes, Links});
    } else {
      throw E_ORV_UnrecognisedDataFormat();
    }
    InvalidateShape();
    ReadPicture(Stream, TextureStrip);
    InvalidateTextures();
  } catch (...) {
    Clear();
    throw;
  }
}

void TEndoscope::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, FormatGUID);
  WriteBuffer(Stream, &Parameters, sizeof Parameters);
  WriteDouble(Stream, AngulationX);
  WriteDouble(Stream, AngulationY);
  WriteBuffer(Stream, Nodes.data(), kNodesSize);
  WriteBuffer(Stream, Links.data(), kLinksSize);
  TextureStrip.SaveToStream(Stream);
}

void TEndoscope::SaveTextureToStream(IStream& Stream) const { TextureStrip.SaveToStream(Stream); }

void TEndoscope::LoadTextureFromStream(IStream& Stream) {
  ReadPicture(Stream, TextureStrip);
  InvalidateTextures();
}

}  // namespace merivo
