// info FILE: what the file holds, for a person to read.
#include <iomanip>

#include "colon/Colon.h"
#include "foundation/StreamIO.h"
#include "merivo-tool/BlockFiles.h"
#include "sequence/TraineeActions.h"

namespace merivo::tool {

namespace {

// No escaping, so a name holding quotes is printed as it is.
std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

// Indent lets the same lines stand at the top for an endoscope file ("  ") and nested under an
// animation's endoscope line ("    "). setprecision(4) stays on the stream for every later
// floating-point value.
void DescribeEndoscope(std::ostream& Out, const TEndoscope& Endoscope, const std::string& Indent) {
  const TEndoscopeParameters& p = Endoscope.GetParameters();
  const TBitmapImage& strip = Endoscope.GetTextureStrip();
  Out << Indent << "links: " << p.NumLinks << " (" << p.NumAngulationSectionLinks
      << " in the angulation section), length " << std::setprecision(4) << Endoscope.GetLength() << " m\n";
  Out << Indent << "texture strip: ";
  if (strip.IsEmpty())
    Out << "none\n";
  else
    Out << strip.Width() << " x " << strip.Height() << " pixels, " << strip.BitCount() << " bits per pixel ("
        << strip.Width() / strip.Height() << " tiles)\n";
}

// When Present is false the stream is not measured, but a stored file name is still printed,
// giving "none, from "name"".
void DescribeEmbedded(std::ostream& Out, const char* What, bool Present, const std::string& FileName,
                      IStream& Data) {
  Out << "  " << What << ": ";
  if (!Present)
    Out << "none";
  else
    Out << GetStreamSize(Data) << " bytes";
  if (!FileName.empty()) Out << ", from " << Quoted(FileName);
  Out << "\n";
}

// One pass over the frames totals the hidden frames, the task-completing ones and the link slots
// that are set; a frame linked from two slots counts as two links.
void DescribeAnimation(std::ostream& Out, TColonoscopySequence& Animation) {
  const TColonoscopySequenceNodes& frames = Animation.GetFrames();
  int32_t hidden = 0, completing = 0, links = 0;
  for (int32_t i = 0; i < frames.GetCount(); ++i) {
    const TColonoscopySequenceNode& frame = *frames.GetFrame(i);
    hidden += frame.Hidden;
    completing += frame.TaskCompleted;
    for (const TColonoscopySequenceNode* link : frame.Links) links += link != nullptr;
  }
  if (!Animation.TaskVersionDescription.empty())
    Out << "  description: " << Quoted(Animation.TaskVersionDescription) << "\n";
  Out << "  frames: " << frames.GetCount() << " (" << hidden << " hidden, " << completing << " completing the task), "
      << links << " links\n";
  const TMesenteryGroups& groups = Animation.GetColon().GetMesenteries();
  int32_t mesenteries = 0;
  // Mesenteries are summed over every group, so the line shows both the group count and the total.
  for (int g = 0; g < groups.Count(); ++g) mesenteries += groups.GetItem(g).Count();
  Out << "  colon: " << Animation.GetColonNodeCount() << " nodes, " << Animation.GetRingsPerSegment()
      << " rings per segment, " << Animation.GetSidesPerRing() << " sides per ring, " << groups.Count()
      << " mesentery groups (" << mesenteries << " mesenteries)\n";
  Out << "  endoscope: " << Animation.GetEndoscopeNodeCount() << " nodes stored per frame";
  if (!Animation.EndoscopeFileName.empty()) Out << ", from " << Quoted(Animation.EndoscopeFileName);
  Out << "\n";
  DescribeEndoscope(Out, Animation.GetEndoscope(), "    ");
  // The wall texture is passed as always present; the other two pictures go by their flags.
  DescribeEmbedded(Out, "colon wall texture", true, Animation.ColonWallTextureFileName,
                   *Animation.GetColonWallTextureData());
  DescribeEmbedded(Out, "mesentery texture", Animation.HasMesenteryTexture, Animation.MesenteryTextureFileName,
                   *Animation.GetMesenteryTextureData());
  DescribeEmbedded(Out, "background bitmap", Animation.HasBackgroundBitmap, Animation.BackgroundBitmapFileName,
                   *Animation.GetBackgroundBitmapData());
  // The root line is written only when the animation has a root frame.
  if (const TColonoscopySequenceNode* root = frames.GetRoot()) Out << "  root frame: " << Quoted(root->Text) << "\n";
}

// Kind picks which of block's pointers is read; the version shown is the one read from the file,
// and the note says whether it is the newest.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const std::string& fileName = Arguments.Positional(0);
  TLoadedBlock block = LoadBlockFile(fileName, IO);
  const bool endoscope = block.Kind == TBlockKind::Endoscope;
  IO.Out << fileName << ": " << (endoscope ? "endoscope" : "animation") << ", version " << FormatGUID(block.Version)
         << (block.IsNewestVersion() ? " (newest)" : " (older; upgrade writes the newest)") << "\n";
  if (endoscope)
    DescribeEndoscope(IO.Out, *block.Endoscope, "  ");
  else
    DescribeAnimation(IO.Out, *block.Animation);
}

}  // namespace

// Built once on the first call and shared; one positional, FILE.
const TToolCommand& InfoCommand() {
  static const TToolCommand command{
      "info",
      "what an animation or endoscope file holds",
      "Names the kind of block the file holds and its version GUID, and counts what it holds:\n"
      "frames, links, colon nodes, mesenteries, the endoscope and the embedded pictures.\n",
      {{"FILE"}, {}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
