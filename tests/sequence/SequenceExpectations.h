/*
 * Shared checks for the sequence tests. EmbeddedBytes reads a whole embedded picture stream into a
 * byte vector. ExpectEmptySequence asserts every field of a cleared sequence: the 17-node default
 * colon, zero endoscope nodes, view flags, empty file names and pictures, and the background and
 * font defaults.
 */
#pragma once
// What an empty sequence looks like, and reading a whole memory stream.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/StreamIO.h"
#include "foundation/StreamTestSupport.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

inline Bytes EmbeddedBytes(const ComPtr<IStream>& stream) { return BytesOf(*stream); }

// Every field at the value Clear gives it.
inline void ExpectEmptySequence(const TColonoscopySequence& s) {
  EXPECT_EQ(0, s.GetFrames().GetCount());
  // Clearing keeps a default 17-node colon, while the endoscope has no nodes at all.
  EXPECT_EQ(17, s.GetColonNodeCount());
  EXPECT_EQ(10, s.GetSidesPerRing());
  EXPECT_EQ(1, s.GetRingsPerSegment());
  EXPECT_EQ(0, s.GetEndoscopeNodeCount());
  EXPECT_EQ(0.025f, s.GetExtendedLength());
  EXPECT_EQ(0.025f, s.GetCompressedLength());
  EXPECT_TRUE(s.ViewAbdomen && s.ViewColon && s.ViewEndoscope && s.ViewMesenteries && s.ViewArrows && s.ViewPelvis);
  EXPECT_FALSE(s.ViewBackgroundBitmap || s.ViewFrameNumber);
  EXPECT_TRUE(s.UseCutaway);
  EXPECT_EQ("", s.EndoscopeFileName);
  EXPECT_EQ("", s.ColonWallTextureFileName);
  EXPECT_EQ("", s.MesenteryTextureFileName);
  EXPECT_EQ("", s.BackgroundBitmapFileName);
  EXPECT_FALSE(s.HasMesenteryTexture);
  EXPECT_FALSE(s.HasBackgroundBitmap);
  EXPECT_TRUE(EmbeddedBytes(s.GetColonWallTextureData()).empty());
  EXPECT_TRUE(EmbeddedBytes(s.GetMesenteryTextureData()).empty());
  EXPECT_TRUE(EmbeddedBytes(s.GetBackgroundBitmapData()).empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TColonoscopySequence::DefaultBackgroundCorners[i], s.BackgroundCorners[i]);
  EXPECT_FALSE(s.UseHostBackgroundColour);
  EXPECT_EQ(0x8080FFu, s.BackgroundColour);
  EXPECT_EQ("Verdana", s.Font.Name);
  EXPECT_EQ(20, s.Font.Height);
  EXPECT_FALSE(s.Font.Bold);
  EXPECT_TRUE(s.ShowButtonTips);
  const auto zero = std::make_unique<TColonTemplate>();
  // The template is compared byte for byte with a freshly value-initialised TColonTemplate, so any
  // template byte left over from an earlier load fails the check.
  EXPECT_EQ(0, std::memcmp(zero.get(), &s.GetColonTemplate(), sizeof(TColonTemplate)));
}

}  // namespace merivo::testing
