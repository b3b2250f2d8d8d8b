#pragma once
// Pictures that Merivo draws for itself, so that a demo animation and a new
// endoscope need no outside files: the colon wall and mesentery textures and
// the depth-mark strip of an endoscope. Every picture is the same on every
// run.

#include <cstdint>

#include "endoscope/EndoscopeParameters.h"
#include "foundation/BitmapImage.h"

namespace merivo::samples {

// Side of one depth-mark tile, in pixels.
inline constexpr int32_t DepthMarkTileSize = 128;

// A mucosa-coloured texture with fine blood vessels that tiles seamlessly
// (128 x 128, 24 bits).
TBitmapImage MakeColonWallTexture();

// A yellowish fat texture for the mesenteries that tiles seamlessly
// (64 x 64, 24 bits).
TBitmapImage MakeMesenteryTexture();

// The endoscope's depth marks, drawn as the textures dialog draws them: a
// row of TextureCount black tiles of 128 x 128, tile k showing the number
// FirstNumber + Interval * k (its last two digits) in white, with white bars
// along the middle; even tiles show the number twice, odd tiles once in the
// middle with its digits split over the edges. 4 bits per pixel. A count of
// 0 gives the empty picture.
TBitmapImage MakeDepthMarkStrip(int32_t TextureCount, int32_t FirstNumber = 20, int32_t Interval = 10);

// How many 0.1 m pieces the bending section of a scope with these
// parameters is drawn in (one tile each), and the number in centimetres of
// the first whole 0.1 m mark on it.
int32_t DepthMarkTextureCount(const TEndoscopeParameters& Parameters);
int32_t FirstDepthMark(const TEndoscopeParameters& Parameters);

// The strip that marks every piece of a scope with these parameters.
TBitmapImage MakeDepthMarkStripFor(const TEndoscopeParameters& Parameters);

}  // namespace merivo::samples
