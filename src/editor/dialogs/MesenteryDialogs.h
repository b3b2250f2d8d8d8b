#pragma once
// The two mesentery dialogs: how many anchors a new mesentery focus gets,
// and the spring constant of the selected mesenteries.

#include <cstdint>

#include "ui/ORVDialog.h"

namespace merivo {

class TEditInteger;
class TEditNumber;

class TCreateMesenteryFocusDialog : public TORVDialog {
 public:
  explicit TCreateMesenteryFocusDialog(QWidget* Owner = nullptr);
  // Count in: shown; out: the confirmed count (1 to 20).
  bool Execute(int32_t& Count);

  TEditInteger* NumMesenteriesControl = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};

class TMesenterySpringConstantDialog : public TORVDialog {
 public:
  explicit TMesenterySpringConstantDialog(QWidget* Owner = nullptr);
  // Without HasValue (the selected mesenteries differ) the field opens
  // empty and must be filled before OK.
  bool Execute(bool HasValue, double& Value);

  TEditNumber* SpringConstantControl = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};

}  // namespace merivo
