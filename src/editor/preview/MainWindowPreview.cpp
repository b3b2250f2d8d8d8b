// The main window's "Pre&view": the animation, as it stands frame by frame,
// handed to the preview dialog for one trainee's run.

#include <QAction>

#include "editor/MainWindow.h"
#include "editor/preview/PreviewAnimationDialog.h"
#include "foundation/streams/MemoryStream.h"

namespace merivo {

void TMain::ConnectPreviewCommand() {
  PreviewDialog = new TPreviewAnimationDialog(this, Settings.get());
  QAction* preview = Actions.Preview;
  preview->setProperty("merivoPending", false);
  connect(preview, &QAction::triggered, this, [this] { RunCommand([this] { PreviewAnimation(); }); });
}

void TMain::PreviewAnimation() {
  if (!TaskOpen) return;
  // Changes of the live models not yet stored into their frame are not in
  // the stream: the preview shows what a save would write.
  auto data = MakeComObject<TOleMemoryStream>();
  SaveAnimationToStream(*data);
  PreviewDialog->AnimationData = ComPtr<IStream>(data.Get());
  PreviewDialog->UseSizeablePreview = Options.UseSizeablePreview;
  struct TDropData {
    TPreviewAnimationDialog& Dialog;
    ~TDropData() { Dialog.AnimationData.Reset(); }
  } drop{*PreviewDialog};
  PreviewDialog->Execute();
}

}  // namespace merivo
