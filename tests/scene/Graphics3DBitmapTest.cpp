/*
 * Tests how a bitmap wrapper writes its picture to a stream, reads it back, copies from another
 * object and loads a named program resource. Saving writes the picture's own bitmap bytes and
 * nothing more, and loading has to stop right after them. Each load begins by clearing the bitmap,
 * so a failed load leaves an empty picture with transparency off and colour zero. A bitmap list
 * that is resized makes empty items that know their index.
 */
#include "scene/Graphics3DBitmap.h"

#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/StreamTestSupport.h"
#include "scene/BitmapResources.h"
#include "scene/Graphics3DScene.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

// 2 x 1 pixels: red, then blue.
TBitmapImage SmallPicture() {
  // Two RGBA pixels of four bytes each, for a picture 2 wide and 1 high.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
  return TBitmapImage::FromPixels(2, 1, rgba);
}

// Reference bytes: what the picture writes when saved on its own, used to show the wrapper adds
// nothing around it.
Bytes BmpBytes(const TBitmapImage& picture) {
  ComPtr<IStream> stream = CreateMemoryStream();
  picture.SaveToStream(*stream);
  return BytesOf(*stream);
}

TEST(Graphics3DBitmap, SavesAndLoadsThePictureByteForByte) {
  TGraphics3DBitmap bitmap;
  bitmap.Picture = SmallPicture();
  ComPtr<IStream> stream = CreateMemoryStream();
  bitmap.SaveToStream(*stream);
  // The trailing integer shows that the load reads exactly the picture and does not read on to the
  // end of the stream.
  WriteInteger(*stream, 1234);  // more data follows inside an animation file
  const Bytes saved = BytesOf(*stream);

  TGraphics3DBitmap loaded;
  loaded.Transparent = true;
  ComPtr<IStream> input = StreamWithBytes(saved);
  loaded.LoadFromStream(*input);
  EXPECT_EQ(bitmap.Picture, loaded.Picture);
  EXPECT_EQ(2, loaded.Picture.Width());
  EXPECT_FALSE(loaded.Transparent);        // loading starts from a cleared bitmap
  EXPECT_EQ(1234, ReadInteger(*input));    // and stops right after the image
  // Dropping the four bytes of the trailing integer leaves exactly the picture saved on its own.
  EXPECT_EQ(BmpBytes(SmallPicture()), Bytes(saved.begin(), saved.end() - 4));
}

TEST(Graphics3DBitmap, UnreadableStreamsAreLoadingErrorsThatLeaveTheBitmapCleared) {
  const Bytes picture = BmpBytes(SmallPicture());
  // An empty stream, a bare four-byte header start, the valid picture missing its last byte, and
  // 40 bytes of 0xFF.
  const Bytes cases[] = {
      {},
      {'B', 'M', 0, 0},
      Bytes(picture.begin(), picture.end() - 1),
      Bytes(40, 0xFF),
  };
  for (const Bytes& bad : cases) {
    TGraphics3DBitmap bitmap;
    bitmap.Picture = SmallPicture();
    bitmap.Transparent = true;
    bitmap.TransparentColour = 0x00FF00;
    ComPtr<IStream> stream = StreamWithBytes(bad);
    EXPECT_THROW(bitmap.LoadFromStream(*stream), E_ORV_LoadingError) << bad.size() << " bytes";
    EXPECT_TRUE(bitmap.Picture.IsEmpty());
    EXPECT_FALSE(bitmap.Transparent);
    EXPECT_EQ(0u, bitmap.TransparentColour);
  }
}

TEST(Graphics3DBitmap, AssignCopiesPictureAndTransparency) {
  TGraphics3DBitmap source;
  source.Picture = SmallPicture();
  source.SetTransparent(true);
  source.SetTransparentColour(0x0000FF);
  TGraphics3DBitmap copy;
  copy.Assign(source);
  EXPECT_EQ(source.Picture, copy.Picture);
  EXPECT_TRUE(copy.Transparent);
  EXPECT_EQ(0x0000FFu, copy.TransparentColour);
  // Assigning a bitmap to itself must keep the picture rather than clear it first.
  copy.Assign(copy);
  EXPECT_EQ(source.Picture, copy.Picture);
  TGraphics3DScene notABitmap;
  EXPECT_THROW(copy.Assign(notABitmap), E_ORV_InvalidObjectType);

  copy.Clear();
  EXPECT_TRUE(copy.Picture.IsEmpty());
  EXPECT_FALSE(copy.Transparent);
  EXPECT_EQ(0u, copy.TransparentColour);
}

TEST(Graphics3DBitmap, LoadsTheProgramsResourcesByName) {
  RegisterBitmapResource("TestArrowUp", BmpBytes(SmallPicture()));
  TGraphics3DBitmap bitmap;
  bitmap.Transparent = true;
  // The lower-case name finds the resource registered as "TestArrowUp", so the lookup ignores
  // case.
  bitmap.LoadFromResourceName("testarrowup");
  EXPECT_EQ(SmallPicture(), bitmap.Picture);
  EXPECT_FALSE(bitmap.Transparent);
  // A failed lookup still clears the picture loaded just before it.
  EXPECT_THROW(bitmap.LoadFromResourceName("NoSuchResource"), E_ORV_LoadingError);
  EXPECT_TRUE(bitmap.Picture.IsEmpty());
}

TEST(Graphics3DBitmap, ListsMakeAndOwnBitmaps) {
  TGraphics3DBitmaps bitmaps;
  bitmaps.SetCount(2);
  EXPECT_TRUE(bitmaps.GetItem(1)->Picture.IsEmpty());
  EXPECT_EQ(1, bitmaps.GetItem(1)->GetIndex());
}

}  // namespace
}  // namespace merivo
