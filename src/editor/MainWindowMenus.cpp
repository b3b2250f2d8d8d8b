// The main window's menus, the views' and the grid's pop-up menus, and the
// enabling of their commands each time a menu opens.

#include <QApplication>
#include <QMenuBar>

#include "colon/Colon.h"
#include "editor/MainWindow.h"
#include "foundation/TimeStamps.h"
#include "sequence/ColonoscopySequence.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"

namespace merivo {

namespace {
// A command whose window comes with a later piece of the editor: in its
// menu, but never enabled.
QAction* AddPending(QMenu* Menu, const char* Caption) {
  // The property is what PrepareMenu and PrepareGridMenu read to keep the item disabled.
  // ConnectDialogCommands clears it on the actions it connects, so they become enabled.
  QAction* action = Menu->addAction(Caption);
  action->setEnabled(false);
  action->setProperty("merivoPending", true);
  return action;
}

// An action that was never given the property reads as false, which means not pending.
bool IsPending(const QAction* Action) { return Action->property("merivoPending").toBool(); }

QAction* AddCheck(QMenu* Menu, const char* Caption) {
  QAction* action = Menu->addAction(Caption);
  action->setCheckable(true);
  return action;
}

}  // namespace

void TMain::BuildMenus() {
  TEditorActions& a = Actions;
  QMenuBar* bar = menuBar();

  a.FileMenu = bar->addMenu("&File");
  a.New = AddPending(a.FileMenu, "New");
  a.New->setShortcut(QKeySequence("Ctrl+N"));
  a.Open = AddPending(a.FileMenu, "&Open");
  a.Open->setShortcut(QKeySequence("Ctrl+O"));
  a.TaskVersions = AddPending(a.FileMenu, "Task &versions");
  a.TaskVersionInfo = AddPending(a.FileMenu, "Task version &info");
  a.ReopenMenu = a.FileMenu->addMenu("&Reopen");
  a.Save = AddPending(a.FileMenu, "&Save");
  a.Save->setShortcut(QKeySequence("Ctrl+S"));
  a.SaveAs = AddPending(a.FileMenu, "Save &as");
  a.ImportMenu = a.FileMenu->addMenu("I&mport");
  a.ImportFromHost = AddPending(a.ImportMenu, "From host");
  a.ImportFromFile = AddPending(a.ImportMenu, "From file");
  a.Export = AddPending(a.FileMenu, "&Export");
  a.Close = AddPending(a.FileMenu, "&Close");
  a.FileMenu->addSeparator();
  a.Preview = AddPending(a.FileMenu, "Pre&view");
  a.Preview->setShortcut(QKeySequence("Ctrl+V"));
  a.FileMenu->addSeparator();
  a.About = a.FileMenu->addAction("Abou&t");
  connect(a.About, &QAction::triggered, this, [this] { ShowAbout(); });
  a.FileMenu->addSeparator();
  a.Exit = a.FileMenu->addAction("E&xit");
  connect(a.Exit, &QAction::triggered, this, [this] { close(); });

  a.ViewMenu = bar->addMenu("&View");
  // Each row pairs a check item with a pointer to a bool member of the sequence, so one loop
  // connects every item to its own flag.
  const struct {
    QAction** Action;
    const char* Caption;
    bool TColonoscopySequence::*Flag;
  } views[] = {
      {&a.ViewAbdomen, "Abdomen", &TColonoscopySequence::ViewAbdomen},
      {&a.ViewColon, "Colon", &TColonoscopySequence::ViewColon},
      {&a.ViewEndoscope, "Endoscope", &TColonoscopySequence::ViewEndoscope},
      {&a.ViewMesenteries, "Mesenteries", &TColonoscopySequence::ViewMesenteries},
      {&a.ViewArrows, "Insertion arrows", &TColonoscopySequence::ViewArrows},
      {&a.ViewPelvis, "Pelvis", &TColonoscopySequence::ViewPelvis},
      {&a.ViewBackgroundBitmap, "Background bitmap", &TColonoscopySequence::ViewBackgroundBitmap},
      {&a.ViewFrameNumber, "View frame number", &TColonoscopySequence::ViewFrameNumber},
      {&a.UseCutaway, "Use cutaway", &TColonoscopySequence::UseCutaway},
  };
  for (const auto& view : views) {
    *view.Action = AddCheck(a.ViewMenu, view.Caption);
    // The member pointer is copied into the lambda, so each connection keeps its own flag after
    // the table goes out of scope.
    const auto flag = view.Flag;
    // The frame number is a setting of the player's display alone.
    const bool marksChange = flag != &TColonoscopySequence::ViewFrameNumber;
    connect(*view.Action, &QAction::triggered, this,
            [this, flag, marksChange] { ToggleViewFlag((*Sequence).*flag, marksChange); });
  }

  a.ModeMenu = bar->addMenu("&Mode");
  a.ModeNone = AddCheck(a.ModeMenu, "None");
  a.ModeEditColon = AddCheck(a.ModeMenu, "Edit colon");
  a.ModeEditEndoscope = AddCheck(a.ModeMenu, "Edit endoscope");
  // Each row pairs an item with the edit mode it selects; PrepareModeMenu checks the item whose
  // mode equals EditMode.
  const std::pair<QAction*, int32_t> modes[] = {
      {a.ModeNone, emNone}, {a.ModeEditColon, emEditColon}, {a.ModeEditEndoscope, emEditEndoscope}};
  for (const auto& [action, mode] : modes) {
    // RefreshAll follows SetEditMode so that the views are drawn again in the new mode.
    connect(action, &QAction::triggered, this, [this, mode] {
      SetEditMode(mode);
      RefreshAll();
    });
  }

  a.ActionsMenu = bar->addMenu("&Actions");
  a.CreateMesenteryFocus = AddPending(a.ActionsMenu, "Create mesentery focus");
  a.CalculateEndoscopeFromColon = a.ActionsMenu->addAction("Calculate endoscope from colon");
  // The animation is marked changed every time this runs, whether or not the calculation altered
  // anything.
  connect(a.CalculateEndoscopeFromColon, &QAction::triggered, this, [this] {
    CalculateEndoscopeFromColon();
    TaskChanged = true;
  });
  a.ChangeColonSegmentShape = AddPending(a.ActionsMenu, "Change colon segment shape");
  a.DeleteUnusedFrames = a.ActionsMenu->addAction("Delete unused frames");
  connect(a.DeleteUnusedFrames, &QAction::triggered, this, [this] { DeleteUnusedNodesActionExecute(); });
  a.ChangeColonCharacteristics = AddPending(a.ActionsMenu, "Change colon characteristics");
  a.ChangeEndoscope = AddPending(a.ActionsMenu, "Change endoscope");
  a.ChangeColonWallTexture = AddPending(a.ActionsMenu, "Change colon wall texture");
  a.ChangeMesenteryTexture = AddPending(a.ActionsMenu, "Change mesentery texture");
  a.ChangeBackgroundBitmap = AddPending(a.ActionsMenu, "Change background bitmap");
  a.ChangeBackgroundCorners = AddPending(a.ActionsMenu, "Change background bitmap corner positions");
  a.ChangeDisplayOptions = AddPending(a.ActionsMenu, "Change display options");
  a.ClearEmbeddedNames = AddPending(a.ActionsMenu, "Clear embedded folder and file names");

  a.OptionsMenu = bar->addMenu("&Options");
  a.BackgroundColour = a.OptionsMenu->addAction("Background colour");
  connect(a.BackgroundColour, &QAction::triggered, this, [this] { ChooseBackgroundColour(); });
  a.UseLightingEffects = AddCheck(a.OptionsMenu, "Use lighting effects");
  // Lighting passes true as ToggleOption's CleanUp argument, and the wireframe colon passes false.
  connect(a.UseLightingEffects, &QAction::triggered, this, [this] { ToggleOption(Options.UseLightingEffects, true); });
  a.UseWireframeColon = AddCheck(a.OptionsMenu, "Use wireframe colon");
  connect(a.UseWireframeColon, &QAction::triggered, this, [this] { ToggleOption(Options.UseWireframeColon, false); });
  a.UseSizeablePreview = AddCheck(a.OptionsMenu, "Use sizeable preview");
  // The sizeable preview option is flipped here directly; its check mark is set from the option
  // each time the menu opens.
  connect(a.UseSizeablePreview, &QAction::triggered, this, [this] { Options.UseSizeablePreview = !Options.UseSizeablePreview; });
  a.OptionsMenu->addSeparator();
  a.SetDefaultOptions = a.OptionsMenu->addAction("Set default options");
  connect(a.SetDefaultOptions, &QAction::triggered, this, [this] { SetDefaultOptions(); });

  a.OtherMenu = bar->addMenu("&Other");
  a.RunEndoscopeEditor = AddPending(a.OtherMenu, "Run endoscope editor");

  // Each menu's items are enabled and checked just before it is shown, from the state of that
  // moment.
  for (QMenu* menu : {a.FileMenu, a.ViewMenu, a.ModeMenu, a.ActionsMenu, a.OptionsMenu, a.OtherMenu})
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PrepareMenu(*menu); });

  // These calls come after every action above exists, as they connect to them and may clear their
  // pending mark, as ConnectDialogCommands does.
  ConnectFileCommands();
  ConnectTaskCommands();
  BuildViewerMenu();
  BuildGridMenu();
  ConnectDialogCommands();
  ConnectPreviewCommand();
  // Shortcuts of the window's menus work wherever the focus is in it.
  for (QMenu* menu : {a.FileMenu, a.ViewMenu, a.ModeMenu, a.ActionsMenu, a.OptionsMenu, a.OtherMenu})
    PrepareMenu(*menu);
}

void TMain::BuildViewerMenu() {
  TEditorActions& a = Actions;
  // The menu is parented to the window, so it is deleted along with it.
  ViewerMenu = new QMenu(this);
  a.NoSimulation = AddCheck(ViewerMenu, "No simulation");
  a.SimulateEndoscope = AddCheck(ViewerMenu, "Simulate endoscope");
  a.SimulateColon = AddCheck(ViewerMenu, "Simulate colon");
  a.SimulateEndoscopeAndColon = AddCheck(ViewerMenu, "Simulate endoscope and colon");
  const std::pair<QAction*, int32_t> simulations[] = {{a.NoSimulation, smNone},
                                                      {a.SimulateEndoscope, smEndoscope},
                                                      {a.SimulateColon, smColon},
                                                      {a.SimulateEndoscopeAndColon, smEndoscopeAndColon}};
  // Each simulation item passes its own mode to SetSimulationMode; PrepareViewerMenu sets the
  // check marks from SimulationMode.
  for (const auto& [action, mode] : simulations)
    connect(action, &QAction::triggered, this, [this, mode] { SetSimulationMode(mode); });
  ViewerMenu->addSeparator();
  a.Free = ViewerMenu->addAction("Free");
  a.FixedPosition = ViewerMenu->addAction("Fixed position");
  a.FixedPositionAndOrientation = ViewerMenu->addAction("Fixed position and orientation");
  // The fixing numbers are handed unchanged to the colon's SetFixingOfSelection, and its result
  // goes through ViewerMenuCommand.
  const std::pair<QAction*, uint8_t> fixings[] = {
      {a.Free, 0}, {a.FixedPosition, 1}, {a.FixedPositionAndOrientation, 2}};
  for (const auto& [action, fixing] : fixings) {
    connect(action, &QAction::triggered, this,
            [this, fixing] { ViewerMenuCommand(Sequence->GetColon().SetFixingOfSelection(fixing)); });
  }
  ViewerMenu->addSeparator();
  a.Insert = ViewerMenu->addAction("Insert");
  connect(a.Insert, &QAction::triggered, this, [this] { ViewerMenuInsert(); });
  a.Delete = ViewerMenu->addAction("Delete");
  connect(a.Delete, &QAction::triggered, this, [this] { ViewerMenuDelete(); });
  a.Disconnect = ViewerMenu->addAction("Disconnect");
  connect(a.Disconnect, &QAction::triggered, this, [this] {
    // Outside edit colon mode a trigger does nothing, even though the item was reached.
    if (EditMode == emEditColon) ViewerMenuCommand(Sequence->GetColon().DisconnectSelection());
  });
  ViewerMenu->addSeparator();
  a.SetMesenterySpringConstant = AddPending(ViewerMenu, "Set mesentery spring constant");
  a.SetMesenteryDefaultLength = ViewerMenu->addAction("Set mesentery default length");
  connect(a.SetMesenteryDefaultLength, &QAction::triggered, this, [this] {
    // The rest lengths of the selection are set and the animation is marked changed, with no
    // redraw requested here.
    Sequence->GetColon().SetSelectedRestLengths();
    TaskChanged = true;
  });
  ViewerMenu->addSeparator();
  a.Visible = AddCheck(ViewerMenu, "Visible");
  connect(a.Visible, &QAction::triggered, this, [this](bool Checked) {
    // Checking flips the mark first: Checked is the opposite of the old mark.
    ViewerMenuCommand(Sequence->GetColon().SetSelectedGroupsVisible(Checked));
  });
}

void TMain::BuildGridMenu() {
  TEditorActions& a = Actions;
  GridMenu = new QMenu(this);
  // The link and copy items only arm GridMode or act on the selected slot; the copy-to and
  // copy-from work is done by the next cell selection in GridSelectCell.
  a.LinkToExistingFrame = GridMenu->addAction("Link to existing frame");
  connect(a.LinkToExistingFrame, &QAction::triggered, this, [this] { LinkToExistingNodeActionExecute(); });
  a.LinkToNewFrame = GridMenu->addAction("Link to new frame");
  connect(a.LinkToNewFrame, &QAction::triggered, this, [this] { LinkToNewNodeActionExecute(); });
  a.Unlink = GridMenu->addAction("Unlink");
  connect(a.Unlink, &QAction::triggered, this, [this] { UnlinkActionExecute(); });
  a.CopyToFrame = GridMenu->addAction("Copy to frame");
  connect(a.CopyToFrame, &QAction::triggered, this, [this] { GridMode = gmCopyTo; });
  a.CopyFromFrame = GridMenu->addAction("Copy from frame");
  connect(a.CopyFromFrame, &QAction::triggered, this, [this] { GridMode = gmCopyFrom; });
  a.InsertFrameBefore = GridMenu->addAction("Insert frame before");
  connect(a.InsertFrameBefore, &QAction::triggered, this, [this] { InsertSequenceNode(false); });
  a.InsertFrameAfter = GridMenu->addAction("Insert frame after");
  connect(a.InsertFrameAfter, &QAction::triggered, this, [this] { InsertSequenceNode(true); });
  a.DeleteFrame = GridMenu->addAction("Delete frame");
  connect(a.DeleteFrame, &QAction::triggered, this, [this] { DeleteSequenceNodeActionExecute(); });
  a.EditFrameText = AddPending(GridMenu, "Edit frame text");
  a.CopySelectedColonNodesToFrame = GridMenu->addAction("Copy selected colon nodes to frame");
  connect(a.CopySelectedColonNodesToFrame, &QAction::triggered, this, [this] { GridMode = gmCopySelectedColonNodes; });
  a.Hidden = AddCheck(GridMenu, "Hidden");
  connect(a.Hidden, &QAction::triggered, this, [this] { ToggleHidden(); });
  a.TaskCompleted = AddCheck(GridMenu, "Task completed");
  connect(a.TaskCompleted, &QAction::triggered, this, [this] { ToggleTaskCompleted(); });
}

// The menu-specific preparation runs first; the closing loop then turns pending items off again,
// whatever that preparation enabled.
void TMain::PrepareMenu(QMenu& Menu) {
  const TEditorActions& a = Actions;
  if (&Menu == a.FileMenu) {
    PrepareFileMenu();
  } else if (&Menu == a.ViewMenu) {
    PrepareViewMenu();
  } else if (&Menu == a.ModeMenu) {
    PrepareModeMenu();
  } else if (&Menu == a.ActionsMenu) {
    // Every item here is enabled on TaskOpen alone, pending ones included, which the loop below
    // disables again.
    for (QAction* action : a.ActionsMenu->actions()) action->setEnabled(TaskOpen);
  } else if (&Menu == a.OptionsMenu) {
    PrepareOptionsMenu();
  }
  for (QAction* action : Menu.actions())
    if (IsPending(action)) action->setEnabled(false);
}

void TMain::PrepareFileMenu() {
  const TEditorActions& a = Actions;
  // Hosted, the Open, Reopen and Save as items are hidden, while Task versions, Import and Export
  // are shown; standalone it is the other way round.
  a.Open->setVisible(!Hosted);
  a.ReopenMenu->menuAction()->setVisible(!Hosted);
  a.ReopenMenu->setEnabled(RecentFiles.GetCount() > 0);
  // The submenu is rebuilt at each opening, so it lists the recent files as they stand now.
  BuildReopenMenu();
  a.TaskVersions->setVisible(Hosted);
  a.TaskVersions->setEnabled(TaskOpen);
  a.TaskVersionInfo->setVisible(Hosted);
  a.TaskVersionInfo->setEnabled(TaskOpen);
  a.Save->setEnabled(TaskOpen);
  a.SaveAs->setVisible(!Hosted);
  a.SaveAs->setEnabled(TaskOpen);
  a.ImportMenu->menuAction()->setVisible(Hosted);
  a.Export->setVisible(Hosted);
  a.Export->setEnabled(TaskOpen);
  a.Close->setEnabled(TaskOpen);
  a.Preview->setEnabled(TaskOpen);
  DisableHiddenMenuItems(*a.FileMenu);
}

void TMain::BuildReopenMenu() {
  QMenu& menu = *Actions.ReopenMenu;
  // One of the old items may be the one being triggered: it goes once its
  // signal has returned.
  for (QAction* old : menu.actions()) {
    menu.removeAction(old);
    old->deleteLater();
  }
  for (int32_t i = 0; i < RecentFiles.GetCount(); ++i) {
    // The index becomes the item's accelerator: index 2 gives "&2 " followed by the file name.
    const QString caption = "&" + QString::number(i) + " " + QString::fromStdString(RecentFiles[i]);
    QAction* item = menu.addAction(caption);
    // The index is captured by value, and RunCommand sends a failed reopen to the window's
    // handler.
    connect(item, &QAction::triggered, this, [this, i] { RunCommand([this, i] { Reopen(i); }); });
  }
}

void TMain::PrepareViewMenu() {
  const TEditorActions& a = Actions;
  const TColonoscopySequence& s = *Sequence;
  const std::pair<QAction*, bool> views[] = {
      {a.ViewAbdomen, s.ViewAbdomen},         {a.ViewColon, s.ViewColon},
      {a.ViewEndoscope, s.ViewEndoscope},     {a.ViewMesenteries, s.ViewMesenteries},
      {a.ViewArrows, s.ViewArrows},           {a.ViewPelvis, s.ViewPelvis},
      {a.ViewBackgroundBitmap, s.ViewBackgroundBitmap}, {a.ViewFrameNumber, s.ViewFrameNumber},
      {a.UseCutaway, s.UseCutaway}};
  // With no task open every view flag is shown disabled and unchecked, whatever the sequence
  // holds.
  for (const auto& [action, flag] : views) {
    action->setEnabled(TaskOpen);
    action->setChecked(TaskOpen && flag);
  }
}

void TMain::PrepareModeMenu() {
  const TEditorActions& a = Actions;
  const std::pair<QAction*, int32_t> modes[] = {
      {a.ModeNone, emNone}, {a.ModeEditColon, emEditColon}, {a.ModeEditEndoscope, emEditEndoscope}};
  for (const auto& [action, mode] : modes) {
    action->setEnabled(TaskOpen);
    // Exactly one mode item is checked, the one equal to EditMode, even when no task is open.
    action->setChecked(EditMode == mode);
  }
}

void TMain::PrepareOptionsMenu() {
  Actions.UseLightingEffects->setChecked(Options.UseLightingEffects);
  Actions.UseWireframeColon->setChecked(Options.UseWireframeColon);
  Actions.UseSizeablePreview->setChecked(Options.UseSizeablePreview);
}

void TMain::PrepareViewerMenu() {
  const TEditorActions& a = Actions;
  TColon& colon = Sequence->GetColon();
  // The colon's selection kind decides the fixing items and the mesentery and visibility items.
  const uint8_t kind = colon.GetSelectionKind();
  for (QAction* action : {a.Free, a.FixedPosition, a.FixedPositionAndOrientation})
    action->setEnabled(TaskOpen && kind == cskNodes);
  const bool editColon = EditMode == emEditColon;
  a.Insert->setEnabled(editColon && TaskOpen && colon.CanInsert());
  a.Delete->setEnabled(editColon && TaskOpen && colon.HasSelection());
  a.Disconnect->setEnabled(editColon && TaskOpen && kind == cskMesenteries);
  a.SetMesenterySpringConstant->setEnabled(editColon && TaskOpen && kind == cskMesenteries);
  a.SetMesenteryDefaultLength->setEnabled(editColon && TaskOpen && kind == cskMesenteries);
  a.Visible->setEnabled(editColon && TaskOpen && (kind == cskMesenteries || kind == cskLink));
  bool visible = false;
  // The mark shows only when the colon reports an answer and that answer is visible; visible is
  // read only when the call returns true.
  a.Visible->setChecked(TaskOpen && colon.GetSelectedGroupsVisible(visible) && visible);
  a.NoSimulation->setEnabled(TaskOpen);
  a.SimulateColon->setEnabled(TaskOpen);
  // In edit colon mode only the colon simulation and none stay available; the endoscope
  // simulations are disabled.
  a.SimulateEndoscope->setEnabled(TaskOpen && !editColon);
  a.SimulateEndoscopeAndColon->setEnabled(TaskOpen && !editColon);
  a.NoSimulation->setChecked(SimulationMode == smNone);
  a.SimulateEndoscope->setChecked(SimulationMode == smEndoscope);
  a.SimulateColon->setChecked(SimulationMode == smColon);
  a.SimulateEndoscopeAndColon->setChecked(SimulationMode == smEndoscopeAndColon);
}

void TMain::PrepareGridMenu() {
  TColonoscopySequenceNode* frame = TaskOpen ? SelectedFrame() : nullptr;
  // Every non-pending grid item is enabled on TaskOpen alone, whether or not a frame is selected.
  for (QAction* action : GridMenu->actions()) action->setEnabled(TaskOpen && !IsPending(action));
  // frame is null when no task is open or the selected row holds no frame, and then both marks are
  // cleared.
  Actions.Hidden->setChecked(frame && frame->Hidden);
  Actions.TaskCompleted->setChecked(frame && frame->TaskCompleted);
}

void TMain::ShowAbout() {
  std::string stamp;
  // A failure to read the program file's time stamp shows "unknown" instead of stopping the About
  // box.
  try {
    stamp = FileTimeStamp(QApplication::applicationFilePath().toStdString());
  } catch (...) {
    stamp = "unknown";
  }
  ShowMessage(this, QString("Merivo Editor\n\nApplication UTC time stamp: ") + QString::fromStdString(stamp), "About");
}

}  // namespace merivo
