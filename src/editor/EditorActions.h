/*
 * Holds pointers to the editor's menus and commands, grouped as the menu bar lays them out, with
 * the commands of the two pop-up menus last. Every pointer starts null and stays so until the
 * menus are built.
 */
#pragma once
// The commands of the editor's menus, each one QAction shared by its menu
// item and its shortcut. Commands whose window has not been built yet stay
// in the menus, disabled.

#include <QAction>
#include <QMenu>

namespace merivo {

// A plain bundle of pointers with no behaviour. Code that reads a member before the menus exist
// gets null, so such code must check the pointer or run only after the build.
struct TEditorActions {
  // File
  QMenu* FileMenu = nullptr;
  QAction* New = nullptr;
  QAction* Open = nullptr;
  QAction* TaskVersions = nullptr;
  QAction* TaskVersionInfo = nullptr;
  // ReopenMenu and ImportMenu are QMenu pointers inside the File group, so they hold menus of
  // their own beside the plain commands.
  QMenu* ReopenMenu = nullptr;
  QAction* Save = nullptr;
  QAction* SaveAs = nullptr;
  QMenu* ImportMenu = nullptr;
  QAction* ImportFromHost = nullptr;
  QAction* ImportFromFile = nullptr;
  QAction* Export = nullptr;
  QAction* Close = nullptr;
  QAction* Preview = nullptr;
  QAction* About = nullptr;
  QAction* Exit = nullptr;

  // View: the sequence's display switches
  QMenu* ViewMenu = nullptr;
  QAction* ViewAbdomen = nullptr;
  QAction* ViewColon = nullptr;
  QAction* ViewEndoscope = nullptr;
  QAction* ViewMesenteries = nullptr;
  QAction* ViewArrows = nullptr;
  QAction* ViewPelvis = nullptr;
  QAction* ViewBackgroundBitmap = nullptr;
  QAction* ViewFrameNumber = nullptr;
  // UseCutaway sits with the view switches. The window sets the sequence's UseCutaway to true when
  // it is created.
  QAction* UseCutaway = nullptr;

  // Mode
  QMenu* ModeMenu = nullptr;
  QAction* ModeNone = nullptr;
  QAction* ModeEditColon = nullptr;
  QAction* ModeEditEndoscope = nullptr;

  // Actions
  QMenu* ActionsMenu = nullptr;
  QAction* CreateMesenteryFocus = nullptr;
  QAction* CalculateEndoscopeFromColon = nullptr;
  QAction* ChangeColonSegmentShape = nullptr;
  QAction* DeleteUnusedFrames = nullptr;
  QAction* ChangeColonCharacteristics = nullptr;
  QAction* ChangeEndoscope = nullptr;
  QAction* ChangeColonWallTexture = nullptr;
  QAction* ChangeMesenteryTexture = nullptr;
  QAction* ChangeBackgroundBitmap = nullptr;
  QAction* ChangeBackgroundCorners = nullptr;
  QAction* ChangeDisplayOptions = nullptr;
  QAction* ClearEmbeddedNames = nullptr;

  // Options
  QMenu* OptionsMenu = nullptr;
  // These commands share their names with the fields of TEditorOptions and with the window's
  // ChooseBackgroundColour and SetDefaultOptions.
  QAction* BackgroundColour = nullptr;
  QAction* UseLightingEffects = nullptr;
  QAction* UseWireframeColon = nullptr;
  QAction* UseSizeablePreview = nullptr;
  QAction* SetDefaultOptions = nullptr;

  // Other
  QMenu* OtherMenu = nullptr;
  QAction* RunEndoscopeEditor = nullptr;

  // The views' pop-up menu
  QAction* NoSimulation = nullptr;
  QAction* SimulateEndoscope = nullptr;
  QAction* SimulateColon = nullptr;
  QAction* SimulateEndoscopeAndColon = nullptr;
  QAction* Free = nullptr;
  QAction* FixedPosition = nullptr;
  QAction* FixedPositionAndOrientation = nullptr;
  QAction* Insert = nullptr;
  QAction* Delete = nullptr;
  QAction* Disconnect = nullptr;
  QAction* SetMesenterySpringConstant = nullptr;
  QAction* SetMesenteryDefaultLength = nullptr;
  QAction* Visible = nullptr;

  // The grid's pop-up menu
  QAction* LinkToExistingFrame = nullptr;
  QAction* LinkToNewFrame = nullptr;
  QAction* Unlink = nullptr;
  QAction* CopyToFrame = nullptr;
  QAction* CopyFromFrame = nullptr;
  QAction* InsertFrameBefore = nullptr;
  QAction* InsertFrameAfter = nullptr;
  QAction* DeleteFrame = nullptr;
  QAction* EditFrameText = nullptr;
  QAction* CopySelectedColonNodesToFrame = nullptr;
  QAction* Hidden = nullptr;
  QAction* TaskCompleted = nullptr;
};

}  // namespace merivo
