// What the author sees: the demo in edit colon mode, drawn by the software
// renderer and kept as a picture beside the test's files.

#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "EditorFixture.h"
#include "editor/EditorView.h"

namespace merivo::testing {
namespace {

// How many different colours a part of the picture holds.
size_t Colours(const QImage& Picture, const QRect& Part) {
  std::set<QRgb> colours;
  for (int y = Part.top(); y <= Part.bottom(); y += 2)
    for (int x = Part.left(); x <= Part.right(); x += 2) colours.insert(Picture.pixel(x, y));
  return colours.size();
}

TEST_F(EditorWindow, TheDemoInEditColonModeShowsColonOverlayAndFrames) {
  OpenDemo();
  window->SetEditMode(emEditColon);
  window->showNormal();
  window->resize(TMain::DesignedClientWidth, 700);
  Settle(300);
  const QImage picture = window->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  picture.save(QString::fromStdString((folder / "editor-edit-colon.png").string()));

  const QPoint client = window->centralWidget()->mapTo(window.get(), QPoint(0, 0));
  const QRect left = window->GetLeftView().geometry().translated(client);
  const QRect right = window->GetRightView().geometry().translated(client);
  // Both views show more than their background and a placeholder.
  EXPECT_GT(Colours(picture, left), 20u);
  EXPECT_GT(Colours(picture, right), 20u);
  // The overlay draws the nodes in red over the left view.
  bool red = false;
  for (int y = left.top(); y <= left.bottom() && !red; ++y)
    for (int x = left.left(); x <= left.right() && !red; ++x) red = picture.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(red);
  EXPECT_GT(window->GetGrid().Model().GridRowCount(), 5);
}

}  // namespace
}  // namespace merivo::testing
