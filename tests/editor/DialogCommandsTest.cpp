// The main window's colon dialogs and endoscope editor as its menus run them.
#include <gmock/gmock.h>

#include <QAction>

#include "EditorFixture.h"
#include "colon/Colon.h"
#include "colon/Mesenteries.h"
#include "editor/EditorActions.h"
#include "editor/dialogs/ColonCharacteristicsDialog.h"
#include "editor/dialogs/MesenteryDialogs.h"
#include "editor/endoscope/EndoscopeEditor.h"
#include "ui/EditNumber.h"

namespace merivo::testing {
namespace {

TEST_F(EditorWindow, ColonDialogsChangeTheAnimationOnlyWhenConfirmed) {
  OpenSmall(1);
  const TEditorActions& a = window->GetActions();
  // The actions are triggered only after PrepareMenu has run on the menu that holds them.
  window->PrepareMenu(*a.ActionsMenu);
  ASSERT_FALSE(window->TaskChanged);
  // Each handler pushed on OnModal answers the next modal dialog; rejecting the characteristics
  // dialog must leave the task unchanged.
  dialogs->OnModal.push_back([](QDialog&) { return QDialog::Rejected; });
  a.ChangeColonCharacteristics->trigger();
  EXPECT_FALSE(window->TaskChanged);

  dialogs->OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TColonCharacteristicsDialog&>(d);
    // Lengths are typed as text into the dialog's number fields before accepting, and the extended
    // length is then read back from the sequence.
    dialog.CompressedLengthControl->setText("0.02");
    dialog.ExtendedLengthControl->setText("0.03");
    d.accept();
    return QDialog::Accepted;
  });
  a.ChangeColonCharacteristics->trigger();
  EXPECT_TRUE(window->TaskChanged);
  EXPECT_FLOAT_EQ(window->GetSequence().GetExtendedLength(), 0.03f);

  const int groups = window->GetSequence().GetColon().GetMesenteries().Count();
  // Accepting the focus dialog without editing it still adds exactly one mesentery group.
  dialogs->OnModal.push_back([](QDialog& d) {
    EXPECT_NE(dynamic_cast<TCreateMesenteryFocusDialog*>(&d), nullptr);
    return QDialog::Accepted;
  });
  a.CreateMesenteryFocus->trigger();
  EXPECT_EQ(window->GetSequence().GetColon().GetMesenteries().Count(), groups + 1);
}

TEST_F(EditorWindow, TheEndoscopeEditorRunsModallyOverTheWindow) {
  MakeWindow();
  const TEditorActions& a = window->GetActions();
  window->PrepareMenu(*a.OtherMenu);
  ASSERT_TRUE(a.RunEndoscopeEditor->isEnabled());
  QWidget* owner = nullptr;
  // The handler records the dialog's parent to check it is the main window; rejecting it leaves
  // the task unchanged.
  dialogs->OnModal.push_back([&](QDialog& d) {
    EXPECT_NE(dynamic_cast<TEndoscopeEditor*>(&d), nullptr);
    owner = d.parentWidget();
    return QDialog::Rejected;
  });
  a.RunEndoscopeEditor->trigger();
  EXPECT_EQ(owner, window.get());
  EXPECT_FALSE(window->TaskChanged);
}

}  // namespace
}  // namespace merivo::testing
