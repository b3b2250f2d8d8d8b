// The preview: the dialog as the viewer control's host, slot by slot; a
// preview run from the main window with the viewer in the dialog; the
// borderless and the sizeable window and the place the sizeable one keeps;
// a viewer control that cannot be made.

#include <QAction>
#include <QTest>

#include <cstdlib>

#include "EditorFixture.h"
#include "editor/preview/PreviewAnimationDialog.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "ui/Settings.h"
#include "viewer/AnimationViewer.h"
#include "viewer/control/MerivoViewer.h"

namespace merivo::testing {
namespace {

// Fill value for output arguments, so a test can see whether a call wrote them.
constexpr int32_t Garbage = 0x5A5A5A5A;
// A non-empty ID. As the start value of an output it makes a reset to TGUID{} visible, and as a
// class ID it names no registered class.
constexpr TGUID SomeID = MakeGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Writes a picture of Window beside the test's files, for people to look at.
void Picture(QWidget& Window, const char* Name) {
  // MERIVO_TEST_TMP chooses the folder; without it the picture goes to /tmp.
  const char* tmp = std::getenv("MERIVO_TEST_TMP");
  Window.grab().save(QString::fromStdString(std::string(tmp ? tmp : "/tmp") + "/" + Name));
}

TMerivoViewer& ViewerControl(TPreviewAnimationDialog& Dialog) {
  // The viewer module is taken to be a TMerivoViewer, and the static_cast makes no check.
  return *static_cast<TMerivoViewer*>(Dialog.GetViewerModule());
}

// Fixture that calls the dialog through its host interface alone. The dialog is made for a fresh
// window and is never shown.
class PreviewHost : public EditorWindow {
 protected:
  void SetUp() override {
    EditorWindow::SetUp();
    MakeWindow();
    dialog = std::make_unique<TPreviewAnimationDialog>(window.get());
    host = dialog.get();
  }
  void TearDown() override {
    // The dialog is destroyed first, while the window it was made with still exists.
    dialog.reset();
    EditorWindow::TearDown();
  }
  std::unique_ptr<TPreviewAnimationDialog> dialog;
  ITaskModuleHost1* host = nullptr;
};

TEST_F(PreviewHost, AnswersTheViewersQuestionsWithItsFixedValues) {
  std::u16string text = u"stale";
  // With no error recorded, the string is overwritten with an empty one instead of being left as
  // it was.
  EXPECT_EQ(host->GetErrorString(&text), S_OK);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(host->Reserved4(7), S_OK);

  int32_t colour = Garbage;
  EXPECT_EQ(host->GetHostColour(1, &colour), S_OK);
  EXPECT_EQ(colour, 0xD67A79);  // red 121, green 122, blue 214
  // Index 2 fails and leaves an error text, which the next GetErrorString call returns.
  EXPECT_EQ(host->GetHostColour(2, &colour), E_FAIL);
  EXPECT_EQ(host->GetErrorString(&text), S_OK);
  EXPECT_EQ(text, u"Enumeration out of range.");

  // Each option asked for is off, from index 0 up to 128.
  for (int32_t index : {0, 1, 128}) {
    WordBool value = WordTrue;
    EXPECT_EQ(host->GetHostOption(index, &value), S_OK);
    EXPECT_EQ(value, WordFalse) << index;
  }
  WordBool allowed = WordFalse;
  // The starting WordFalse is overwritten, so the answer comes from the host.
  EXPECT_EQ(host->CanStartTaskRun(&allowed), S_OK);
  EXPECT_EQ(allowed, WordTrue);

  TGUID task = SomeID;
  // The current task is reported as the null task.
  EXPECT_EQ(host->CurrentTask_GetID(&task), S_OK);
  EXPECT_EQ(task, TGUID{});
  text = u"stale";
  EXPECT_EQ(host->Reserved29(&text), S_OK);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(host->Reserved53(&text), S_OK);
  // Reserved29 clears the string, while Reserved53 answers with a fixed language tag.
  EXPECT_EQ(text, u"en-GB");

  // Run reports are taken and forgotten.
  EXPECT_EQ(host->CurrentTask_SetRunResult(3), S_OK);
  EXPECT_EQ(host->CurrentTask_RunFinished(), S_OK);
  EXPECT_EQ(host->CloseTaskVersion(SomeID), S_OK);
  // Without a viewer there is nothing to stop.
  EXPECT_EQ(host->RequestTerminate(), S_OK);
}

TEST_F(PreviewHost, HandsOverTheAnimationAsTheNewestVersionOfANullTask) {
  auto data = MakeComObject<TOleMemoryStream>();
  // The dialog holds its own reference to the stream it will hand over.
  dialog->AnimationData = ComPtr<IStream>(data.Get());
  TGUID version = SomeID;
  ComPtr<IStream> opened;
  // The null task ID is asked for, matching the null ID that CurrentTask_GetID reports.
  EXPECT_EQ(host->OpenLastTaskVersion(TGUID{}, &version, opened.Put()), S_OK);
  EXPECT_EQ(version, TGUID{});
  EXPECT_EQ(opened.Get(), static_cast<IStream*>(data.Get()));
  EXPECT_EQ(data->RefCount(), 3u);  // ours, the dialog's and the one handed out
}

TEST_F(PreviewHost, LendsItsOwnWindowAndTellsWhereTheMainWindowIs) {
  // A known main window geometry gives the expected position and size.
  window->setGeometry(40, 50, 900, 700);
  int32_t place[4] = {Garbage, Garbage, Garbage, Garbage};
  HWND parent = 0;
  // The four values are the left, top, width and height of the main window's frame, not of its
  // client area. The parent handle is the dialog's own window.
  EXPECT_EQ(host->GetHostDisplayInfo(&place[0], &place[1], &place[2], &place[3], &parent), S_OK);
  const QRect frame = window->frameGeometry();
  EXPECT_EQ(QRect(place[0], place[1], place[2], place[3]), frame);
  EXPECT_EQ(parent, static_cast<HWND>(dialog->winId()));
}

TEST_F(PreviewHost, DeclinesEverythingElseAndClearsWhatItWouldHaveHandedBack) {
  using I = ITaskModuleHost1;
  // Slots with nothing to hand back.
  const std::pair<int, HRESULT (I::*)()> plain[] = {
      {9, &I::Reserved9},   {13, &I::Reserved13}, {16, &I::Reserved16}, {19, &I::Reserved19},
      {21, &I::Reserved21}, {23, &I::Reserved23}, {24, &I::Reserved24}, {27, &I::Reserved27},
      {32, &I::Reserved32}, {37, &I::Reserved37}, {41, &I::Reserved41}, {43, &I::Reserved43},
      {45, &I::Reserved45}, {47, &I::Reserved47}, {48, &I::Reserved48}, {49, &I::Reserved49},
  };
  // The slot number streamed after each expectation names the call that failed.
  for (const auto& [slot, call] : plain) EXPECT_EQ((host->*call)(), E_NOTIMPL) << "slot " << slot;
  // Slots with one value to hand back: cleared.
  const std::pair<int, HRESULT (I::*)(int32_t*)> valued[] = {
      {20, &I::Reserved20}, {25, &I::Reserved25}, {26, &I::Reserved26}, {38, &I::Reserved38},
      {42, &I::Reserved42}, {46, &I::Reserved46}, {50, &I::Reserved50}, {51, &I::Reserved51},
      {52, &I::Reserved52}, {54, &I::Reserved54},
  };
  // Each valued slot starts at Garbage, so a zero shows that the call cleared it.
  for (const auto& [slot, call] : valued) {
    int32_t value = Garbage;
    EXPECT_EQ((host->*call)(&value), E_NOTIMPL) << "slot " << slot;
    EXPECT_EQ(value, 0) << "slot " << slot;
  }

  // Every output starts non-empty, so the checks show that each one is cleared even though the
  // call returns E_NOTIMPL.
  TGUID id = SomeID;
  std::u16string a = u"a", b = u"b", c = u"c";
  int32_t v1 = Garbage, v2 = Garbage, v3 = Garbage;
  EXPECT_EQ(host->GetUserInfo(&id, &a, &b, &v1), E_NOTIMPL);
  EXPECT_TRUE(id == TGUID{} && a.empty() && b.empty() && v1 == 0);
  // The comma expressions reset the outputs between calls.
  id = SomeID, a = u"a", b = u"b", v1 = Garbage;
  EXPECT_EQ(host->GetTaskInfo(SomeID, &id, &a, &b, &v1), E_NOTIMPL);
  EXPECT_TRUE(id == TGUID{} && a.empty() && b.empty() && v1 == 0);
  id = SomeID, a = u"a", b = u"b", v1 = Garbage;
  EXPECT_EQ(host->GetTaskRecordingInfo(SomeID, &id, &a, &c, &v1, &v2, &v3), E_NOTIMPL);
  EXPECT_TRUE(id == TGUID{} && a.empty() && c.empty() && v1 == 0 && v2 == 0 && v3 == 0);
  auto stream = MakeComObject<TOleMemoryStream>();
  IStream* data = stream.Get();
  // The pointer starts at a live stream, so a null after the call shows it was cleared; the stream
  // itself stays owned by the ComPtr.
  EXPECT_EQ(host->OpenTaskVersion(SomeID, &data), E_NOTIMPL);
  EXPECT_EQ(data, nullptr);

  WordBool flag = WordTrue;
  // Calls that only take inputs are declined.
  EXPECT_EQ(host->GetTaskList(nullptr, stream.Get()), E_NOTIMPL);
  EXPECT_EQ(host->GetTaskVersionList(SomeID, stream.Get()), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTask_GetRunInfo(1, &flag), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTask_GetNotePages(stream.Get()), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTask_SetLastVersion(stream.Get(), u"", WordFalse, WordFalse, nullptr), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTask_SetNewVersion(stream.Get(), u"", WordFalse, WordFalse, nullptr), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTask_DeleteVersion(SomeID), E_NOTIMPL);
  EXPECT_EQ(host->CurrentTaskRecording_GetID(&id), E_NOTIMPL);
}

TEST_F(PreviewHost, IsAHostByItsInterfaceButNotOwnedByItsReferences) {
  ComPtr<ITaskModuleHost1> asHost;
  EXPECT_EQ(host->QueryInterface(IID_ITaskModuleHost1, reinterpret_cast<void**>(asHost.Put())), S_OK);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.Put())), S_OK);
  void* module = nullptr;
  // Any other interface, here the module's, is refused, and the out pointer is left null.
  EXPECT_EQ(host->QueryInterface(IID_ITaskModule, &module), E_NOINTERFACE);
  EXPECT_EQ(module, nullptr);
  // Releasing both references does not end the dialog, whose lifetime stays with the unique_ptr,
  // as the title read shows.
  asHost.Reset();
  unknown.Reset();
  EXPECT_EQ(dialog->windowTitle(), "Preview Animation");  // still there
}

class Preview : public EditorWindow {
 protected:
  // Runs one preview through the Preview action. The fake dialog service calls the queued handler
  // when the dialog is run modally. The handler shows the dialog, lets events settle, runs
  // WhileOpen, hides it and returns Rejected, so trigger returns only after the checks have run.
  TPreviewAnimationDialog& RunPreview(const std::function<void(TPreviewAnimationDialog&)>& WhileOpen) {
    TPreviewAnimationDialog* shown = nullptr;
    dialogs->OnModal.push_back([&](QDialog& Dialog) {
      shown = &dynamic_cast<TPreviewAnimationDialog&>(Dialog);
      Dialog.show();
      Settle(100);
      WhileOpen(*shown);
      Dialog.hide();
      return int(QDialog::Rejected);
    });
    window->GetActions().Preview->trigger();
    // If no dialog reached the handler, the test fails here.
    EXPECT_NE(shown, nullptr) << "no preview was shown";
    // Callers read the returned dialog after its preview has ended.
    return *shown;
  }
};

TEST_F(Preview, PlaysTheAnimationInTheDialogAndLetsTheViewerGoWhenItCloses) {
  OpenDemo();
  // The frame count is read from the editor so the viewer can be checked for having loaded the
  // same sequence.
  const int frames = window->GetSequence().GetFrames().GetCount();
  ASSERT_TRUE(window->GetActions().Preview->isEnabled());
  bool escaped = false;
  TPreviewAnimationDialog& dialog = RunPreview([&](TPreviewAnimationDialog& Dialog) {
    TMerivoViewer& control = ViewerControl(Dialog);
    TAnimationViewer* viewer = control.GetViewer();
    // Inside the lambda, a failed ASSERT returns only from the lambda, not from the test.
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->IsLoaded());
    EXPECT_EQ(viewer->GetSequence().GetFrames().GetCount(), frames);
    EXPECT_EQ(viewer->parentWidget(), &Dialog);
    EXPECT_TRUE(viewer->isVisible());
    // The viewer fills the whole dialog.
    EXPECT_EQ(viewer->geometry(), Dialog.rect());
    EXPECT_EQ(control.GetHost(), static_cast<ITaskModuleHost1*>(&Dialog));
    // Without the sizeable option, the preview is borderless.
    EXPECT_TRUE(Dialog.windowFlags() & Qt::FramelessWindowHint);
    Picture(Dialog, "preview.png");

    // A request of the viewer to end stops it; the window stays open.
    EXPECT_EQ(Dialog.RequestTerminate(), S_OK);
    // The control has dropped its host and hidden its viewer.
    EXPECT_EQ(control.GetHost(), nullptr);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(Dialog.isVisible());

    // Esc is sent after the termination to show that the dialog still closes on its own key.
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    escaped = !Dialog.isVisible();
  });
  EXPECT_TRUE(escaped) << "Esc did not close the preview";
  // Closing releases the viewer module and the animation data, and no viewer control objects
  // remain.
  EXPECT_EQ(dialog.GetViewerModule(), nullptr);
  EXPECT_FALSE(dialog.AnimationData);
  EXPECT_EQ(TMerivoViewer::LiveObjectCount(), 0);
  // The streamed front() is evaluated only if the expectation fails, that is, only when the list
  // is not empty.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  // Previewing leaves the task unchanged.
  EXPECT_FALSE(window->TaskChanged);
}

TEST_F(Preview, ResizingTheWindowResizesTheViewer) {
  OpenDemo();
  // The option is set before the preview runs, so the dialog opens sizeable and can be resized.
  window->Options.UseSizeablePreview = true;
  RunPreview([&](TPreviewAnimationDialog& Dialog) {
    Dialog.resize(640, 480);
    Settle();
    // After settling, the viewer has the dialog's new size.
    EXPECT_EQ(ViewerControl(Dialog).GetViewer()->size(), QSize(640, 480));
  });
}

TEST_F(Preview, SizeablePreviewsKeepTheirPlaceAcrossPreviewsAndSessions) {
  OpenDemo();
  const QRect moved(70, 60, 700, 500);
  // A borderless preview still works out a sizeable place.
  TPreviewAnimationDialog& dialog = RunPreview([&](TPreviewAnimationDialog& Dialog) {
    EXPECT_FALSE(Dialog.IsSizeable());
    EXPECT_TRUE(Dialog.windowFlags() & Qt::FramelessWindowHint);
  });
  const QRect first = dialog.SizeablePlace;
  // The default sizeable place is 800 by 600; its position is not pinned.
  EXPECT_EQ(first.size(), QSize(800, 600));

  window->Options.UseSizeablePreview = true;
  RunPreview([&](TPreviewAnimationDialog& Dialog) {
    EXPECT_TRUE(Dialog.IsSizeable());
    EXPECT_FALSE(Dialog.windowFlags() & Qt::FramelessWindowHint);
    // The first sizeable preview opens at exactly the default place.
    EXPECT_EQ(QRect(Dialog.pos(), Dialog.size()), first);
    Picture(Dialog, "preview-sizeable.png");
    Dialog.move(moved.topLeft());
    Dialog.resize(moved.size());
  });
  // The moved place is kept for the next preview.
  RunPreview([&](TPreviewAnimationDialog& Dialog) { EXPECT_EQ(QRect(Dialog.pos(), Dialog.size()), moved); });

  window->Options.UseSizeablePreview = false;
  // A borderless preview in between does not reset the kept place.
  RunPreview([&](TPreviewAnimationDialog& Dialog) { EXPECT_FALSE(Dialog.IsSizeable()); });
  window->Options.UseSizeablePreview = true;
  RunPreview([&](TPreviewAnimationDialog& Dialog) { EXPECT_EQ(QRect(Dialog.pos(), Dialog.size()), moved); });

  // The next session's editor opens it there too.
  window.reset();
  MakeWindow();
  OpenDemo();
  RunPreview([&](TPreviewAnimationDialog& Dialog) {
    EXPECT_TRUE(Dialog.IsSizeable());  // the option was kept as well
    EXPECT_EQ(QRect(Dialog.pos(), Dialog.size()), moved);
  });
}

// The test treats a left and top of 30000 as lying off every screen.
TEST_F(Preview, AKeptPlaceOffEveryScreenIsNotTakenBack) {
  {
    // The settings object is flushed and destroyed before the window is made.
    auto settings = OpenSettingsFile(SettingsFile);
    settings->WriteInteger("Preview", "SizeableLeft", 30000);
    settings->WriteInteger("Preview", "SizeableTop", 30000);
    settings->WriteInteger("Preview", "SizeableWidth", 700);
    settings->WriteInteger("Preview", "SizeableHeight", 500);
    settings->Flush();
  }
  MakeWindow();
  // A dialog given no settings has the default place, and one given the off-screen place must end
  // up with the same place.
  TPreviewAnimationDialog dialog(window.get(), nullptr);
  auto settings = OpenSettingsFile(SettingsFile);
  TPreviewAnimationDialog fromSettings(window.get(), settings.get());
  EXPECT_EQ(fromSettings.SizeablePlace, dialog.SizeablePlace);
}

TEST_F(Preview, AViewerThatCannotBeMadeIsReportedAndNothingIsShown) {
  MakeWindow();
  // SomeID is passed as the viewer's class ID, and no factory serves it.
  TPreviewAnimationDialog dialog(window.get(), nullptr, SomeID);
  try {
    dialog.Execute();
    ADD_FAILURE() << "no failure";
  } catch (...) {
    EXPECT_EQ(GetExceptionMessage(std::current_exception()), "COM error. Class not registered.");
  }
  // The failure comes before any modal run, and no viewer module is kept.
  EXPECT_TRUE(dialogs->ModalDialogs.empty());
  EXPECT_EQ(dialog.GetViewerModule(), nullptr);

  // From the menu, the failure goes to the main window's handler.
  OpenDemo();
  // The factory throws on each creation, so the viewer class is found but cannot be made.
  auto failing = MakeComObject<TClassFactory>([]() -> ComPtr<IUnknown> { throw E_ORV_ObjectFailedToCreate(); });
  uint32_t cookie = 0;
  ASSERT_EQ(RegisterClassObject(MerivoViewerClass(), failing.Get(), &cookie), S_OK);
  window->GetActions().Preview->trigger();
  // The registration lasts only for the trigger call.
  RevokeClassObject(cookie);
  EXPECT_TRUE(dialogs->ModalDialogs.empty());
  // The failure reaches the user as one message instead of an exception out of trigger.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(Messages()[0].empty());
}

TEST_F(Preview, AnAnimationTheViewerCannotLoadIsReportedWhileThePreviewStaysOpen) {
  MakeWindow();
  TPreviewAnimationDialog dialog(window.get());
  auto junk = MakeComObject<TOleMemoryStream>();
  const char bytes[] = "not an animation block";
  // sizeof includes the terminating zero, so 23 bytes are written.
  junk->Write(bytes, sizeof bytes, nullptr);
  dialog.AnimationData = ComPtr<IStream>(junk.Get());
  bool stayedOpen = false;
  // The handler records whether the dialog is still visible after the viewer has had its chance to
  // load.
  dialogs->OnModal.push_back([&](QDialog& Dialog) {
    Dialog.show();
    Settle();
    stayedOpen = Dialog.isVisible();
    Dialog.hide();
    return int(QDialog::Rejected);
  });
  dialog.Execute();
  EXPECT_TRUE(stayedOpen);
  // The load failure is reported once, while the dialog stays up.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(Messages()[0].empty());
}

}  // namespace
}  // namespace merivo::testing
