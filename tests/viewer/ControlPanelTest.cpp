// The control panel: its looks, which buttons it enables, and how presses
// and held rotations reach its owner.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "viewer/ControlPanel.h"

namespace merivo {
namespace {

// Looks 0 and 1 share the small positions and 30-pixel buttons, and look 2 uses the large
// positions and 54-pixel buttons. The panel's size follows the look.
TEST(ControlPanel, EachLookPlacesAndSizesEveryButtonAsItsTableSays) {
  struct {
    int32_t type, buttonSize, width, height;
  } looks[] = {{0, 30, 136, 224}, {1, 30, 136, 224}, {2, 54, 240, 458}};
  TControlPanel panel;
  for (const auto& look : looks) {
    panel.SetControlPanelType(look.type);
    EXPECT_EQ(panel.GetControlPanelType(), look.type);
    EXPECT_EQ(panel.size(), QSize(look.width, look.height)) << look.type;
    for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
      const TPanelPoint at = look.type == 2 ? ControlPanelButtons[i].LargePosition : ControlPanelButtons[i].SmallPosition;
      EXPECT_EQ(panel.Button(i).geometry(), QRect(at.Left, at.Top, look.buttonSize, look.buttonSize))
          << "look " << look.type << ", button " << i;
      // Every button lies inside the panel.
      EXPECT_TRUE(QRect(QPoint(0, 0), panel.size()).contains(panel.Button(i).geometry())) << i;
    }
  }
  // Spot checks of the table against the trainee's familiar layout.
  panel.SetControlPanelType(2);
  // Spot checks of single positions, one in each table.
  EXPECT_EQ(panel.Button(7).pos(), QPoint(8, 387));
  panel.SetControlPanelType(0);
  EXPECT_EQ(panel.Button(11).pos(), QPoint(98, 80));
}

TEST(ControlPanel, ATypeOutsideTheLooksIsRefusedAndChangesNothing) {
  TControlPanel panel;
  panel.SetControlPanelType(2);
  // Each bad type throws E_ORV before anything changes, so the type and size remain those of look
  // 2.
  for (int32_t bad : {-1, 3, 1000}) {
    try {
      panel.SetControlPanelType(bad);
      FAIL() << bad;
    } catch (const E_ORV& failure) {
      EXPECT_EQ(std::string(failure.what()), "Invalid control panel type");
    }
    EXPECT_EQ(panel.GetControlPanelType(), 2);
    EXPECT_EQ(panel.size(), QSize(240, 458));
  }
}

// Each button has a fixed hint text. Switching hints off clears every tooltip, and switching them
// back on restores the texts.
TEST(ControlPanel, HintsAreTheTraineesTextsAndCanBeSwitchedOff) {
  TControlPanel panel;
  EXPECT_EQ(panel.Button(7).toolTip(), "Pull back with anti clockwise twist");
  EXPECT_EQ(panel.Button(9).toolTip(), "Deangulate");
  EXPECT_EQ(panel.Button(16).toolTip(), "Lateral view");
  panel.SetShowHints(false);
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) EXPECT_TRUE(panel.Button(i).toolTip().isEmpty()) << i;
  panel.SetShowHints(true);
  EXPECT_EQ(panel.Button(0).toolTip(), "Push in");
}

// The enabled state of each button in index order, so whole panels can be compared as vectors.
std::vector<bool> Enabled(TControlPanel& panel) {
  std::vector<bool> enabled;
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) enabled.push_back(panel.Button(i).isEnabled());
  return enabled;
}

TEST(ControlPanel, ActionsAreEnabledByTheFramesLinksUnlessTheRunIsOver) {
  TControlPanel panel;
  // Made disabled, all of them.
  EXPECT_EQ(Enabled(panel), std::vector<bool>(ControlPanelButtonCount, false));

  TColonoscopySequenceNode frame, target;
  // Buttons 0 to 11 are the trainee actions, each enabled only by a link in its own slot. Buttons
  // from 12 on are on whenever the buttons have been updated, even without links.
  panel.UpdateButtons(&frame);
  std::vector<bool> expected(ControlPanelButtonCount, false);
  for (int32_t i = 12; i < ControlPanelButtonCount; ++i) expected[i] = true;
  EXPECT_EQ(Enabled(panel), expected) << "a frame without links";

  frame.Links[0] = frame.Links[5] = frame.Links[11] = &target;
  // Button 13 was already on, so this link changes nothing.
  frame.Links[13] = &target;  // a slot no action uses
  panel.UpdateButtons(&frame);
  expected[0] = expected[5] = expected[11] = true;
  EXPECT_EQ(Enabled(panel), expected);

  panel.SetTaskRunCompleted(true);
  // A completed run turns off only the action buttons.
  panel.UpdateButtons(&frame);
  expected[0] = expected[5] = expected[11] = false;
  EXPECT_EQ(Enabled(panel), expected) << "a completed run";

  panel.SetTaskRunCompleted(false);
  // With no frame, the action buttons stay off and the others stay on. Only the panel as
  // constructed has every button off.
  panel.UpdateButtons(nullptr);
  EXPECT_EQ(Enabled(panel), expected) << "no frame";
}

// Records each callback as text, so a test can check what a press produced and in what order. The
// rotate callbacks also record whether the panel counts the button as held when it calls back.
struct TPressLog {
  std::vector<std::string> Events;
  void Connect(TControlPanel& panel) {
    panel.OnClick = [this](TControlPanel&, int32_t index) { Events.push_back("action " + std::to_string(index)); };
    panel.OnResetClick = [this](TControlPanel&) { Events.push_back("reset"); };
    panel.OnRotateToAPViewClick = [this](TControlPanel&) { Events.push_back("AP"); };
    panel.OnRotateToLateralViewClick = [this](TControlPanel&) { Events.push_back("lateral"); };
    panel.OnRotateLeftClick = [this](TControlPanel& sender) {
      Events.push_back(sender.IsRotateLeftHeld() ? "left held" : "left");
    };
    panel.OnRotateRightClick = [this](TControlPanel& sender) {
      Events.push_back(sender.IsRotateRightHeld() ? "right held" : "right");
    };
  }
};

// Buttons 12 to 16 call their own callbacks instead of OnClick, and the rotate buttons already
// count as held when their callback runs.
TEST(ControlPanel, APressActsWhenTheMouseGoesDown) {
  TControlPanel panel;
  TColonoscopySequenceNode frame, target;
  // Every slot is linked, so every action button is enabled.
  for (auto*& link : frame.Links) link = &target;
  panel.UpdateButtons(&frame);
  panel.show();
  TPressLog log;
  log.Connect(panel);
  const struct {
    int32_t button;
    const char* event;
  } cases[] = {{0, "action 0"},  {7, "action 7"}, {11, "action 11"}, {12, "reset"},
               {13, "left held"}, {14, "right held"}, {15, "AP"}, {16, "lateral"}};
  for (const auto& c : cases) {
    log.Events.clear();
    QTest::mousePress(&panel.Button(c.button), Qt::LeftButton);
    EXPECT_EQ(log.Events, std::vector<std::string>{c.event}) << "before the release, button " << c.button;
    QTest::mouseRelease(&panel.Button(c.button), Qt::LeftButton);
    EXPECT_EQ(log.Events.size(), 1u) << "the release does nothing more";
  }
  // Other mouse buttons do not press.
  log.Events.clear();
  // A right-button press calls nothing.
  QTest::mousePress(&panel.Button(0), Qt::RightButton);
  EXPECT_TRUE(log.Events.empty());
  // A disabled button does not either.
  panel.UpdateButtons(nullptr);
  QTest::mousePress(&panel.Button(0), Qt::LeftButton);
  EXPECT_TRUE(log.Events.empty());
}

// A held rotation ends on a release over any button: here the press is on rotate left and the
// release is sent to button 2.
TEST(ControlPanel, ARotationIsHeldUntilTheMouseIsReleasedOverAnyButton) {
  TControlPanel panel;
  TColonoscopySequenceNode frame, target;
  frame.Links[2] = &target;
  panel.UpdateButtons(&frame);
  panel.show();
  QTest::mousePress(&panel.Button(cbRotateLeft), Qt::LeftButton);
  EXPECT_TRUE(panel.IsRotateLeftHeld());
  EXPECT_FALSE(panel.IsRotateRightHeld());
  QTest::mouseMove(&panel.Button(2));
  EXPECT_TRUE(panel.IsRotateLeftHeld()) << "moving does not release";
  QTest::mouseRelease(&panel.Button(2), Qt::LeftButton);
  EXPECT_FALSE(panel.IsRotateLeftHeld());

  QTest::mousePress(&panel.Button(cbRotateRight), Qt::LeftButton);
  EXPECT_TRUE(panel.IsRotateRightHeld());
  QTest::mouseRelease(&panel.Button(cbRotateRight), Qt::LeftButton);
  EXPECT_FALSE(panel.IsRotateRightHeld());

  // Keys hold and release the same way.
  panel.PressDown(cbRotateRight);
  EXPECT_TRUE(panel.IsRotateRightHeld());
  // Release takes no button index and ends whichever rotation is held.
  panel.Release();
  EXPECT_FALSE(panel.IsRotateRightHeld());
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
  // The widgets need a QApplication to exist before any test creates a panel.
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
