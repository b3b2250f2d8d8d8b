/*
 * Builds animations in code on top of the sequence's own New animation. NewAnimationFromAssets
 * writes the scope and pictures to a scratch folder, lets the sequence load them, then renames the
 * asset references. TDemoBuilder uses it, then edits the sequence in a fixed order: it grows and
 * shapes the colon, lays the root along a course and adds mesenteries from the applied root. It
 * then copies the root into station and side frames and links them by trainee actions. Every frame
 * edit applies the frame to the live colon and endoscope, changes them and captures them back.
 */
#include "samples/SampleAnimations.h"

#include <cmath>
#include <string>
#include <vector>

#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/ColonoscopySimulation.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "maths/Rotations.h"
#include "samples/ColonPath.h"
#include "samples/GeneratedPictures.h"
#include "samples/SampleEndoscopes.h"
#include "samples/internal/ScratchFolder.h"
#include "sequence/TraineeActions.h"

namespace merivo::samples {

namespace {

// ---- The demo's make-up ----

constexpr int32_t DemoColonNodes = FrameColonNodeCapacity;  // 65: 1.6 m of colon
constexpr float InflatedRadius = 0.025f;
constexpr float DeflatedRadius = 0.012f;
constexpr float CollapsedInflation = 0.25f;
constexpr float TwistAngle = 0.6f;         // radians, clockwise seen from the operator
constexpr float SteeredAngulation = 0.8f;  // of -1 .. 1
constexpr int32_t SteeringUpdates = 40;    // simulation updates that let the tip bend
constexpr float MesenteryDepth = 0.06f;    // anchors behind the colon
constexpr double MesenterySpringConstant = 50;
constexpr int32_t MesenterySide = 5;  // of 10: the ring side facing -Up, towards the anchors

struct TStation {
  float Depth;  // insertion depth in metres
  const char* Caption;
};

// From the rectum to the caecum. The caecum station asks for more than the
// scope's 1.525 m, so the whole scope is inside.
constexpr TStation Stations[] = {
    {0.04f, "The endoscope has entered the rectum. Push in to advance it, or deflate the colon to see it collapse."},
    {0.20f, "The tip is in the sigmoid colon. Push in to follow the bend; twist clockwise to see the scope turn."},
    {0.40f, "The tip is half way round the sigmoid colon. Push in, or push in with a clockwise twist; angulate to steer the tip."},
    {0.55f, "Leaving the sigmoid colon."},
    {0.65f, "The tip is in the descending colon. Push in to go on to the splenic flexure."},
    {0.76f, "The tip is at the splenic flexure. Push in to turn into the transverse colon."},
    {0.95f, "The tip is in the transverse colon. Push in to go on."},
    {1.12f, "The tip is near the end of the transverse colon. Push in to reach the hepatic flexure."},
    {1.24f, "The tip is at the hepatic flexure. Push in to turn into the ascending colon."},
    {1.40f, "The tip is in the ascending colon. Push in to reach the caecum."},
    {1.60f, "The tip has reached the caecum. Task completed."},
};
constexpr int32_t StationCount = static_cast<int32_t>(std::size(Stations));
constexpr int32_t HiddenStation = 3;
constexpr int32_t TwistStation = 1;
constexpr int32_t SteeringStation = 2;

class TDemoBuilder {
 public:
  explicit TDemoBuilder(TColonoscopySequence& Sequence) : Sequence(Sequence), Frames(Sequence.GetFrames()) {}

  TDemoFrames Build() {
    const TBitmapImage mesenteryTexture = MakeMesenteryTexture();
    NewAnimationFromAssets(Sequence, *MakeDemoEndoscope(), MakeColonWallTexture(), &mesenteryTexture);
    Sequence.TaskVersionDescription = "Merivo demo: insertion from the rectum to the caecum";
    // Nodes are inserted one at a time until the colon has 65; a failed insert throws instead of
    // looping forever.
    while (Sequence.GetColonNodeCount() < DemoColonNodes) {
      if (!Sequence.InsertColonNode(Sequence.GetColonNodeCount() - 2)) throw E_ORV_ProgramError("Demo colon nodes.");
    }
    Sequence.SetColonSegmentShape(ColonSegmentShapeHaustralFolds, InflatedRadius);
    Sequence.BuildRingProfiles(DeflatedRadius, InflatedRadius);
    Sequence.ApplyColonTemplate();

    TColonoscopySequenceNode& root = *Frames.GetRoot();
    // The course starts at the root's first colon node, so the laid colon begins where the
    // template put it.
    LayColonAlongCourse(root.State, DemoColonNodes, Sequence.GetCompressedLength(), root.State.ColonPlacements[0].Position);
    root.State.Inflation = 1;
    // The root must be applied here, because AddMesenteries reads node positions from the live
    // colon.
    Sequence.ApplyFrame(root);
    AddMesenteries();

    TDemoFrames result;
    std::vector<TColonoscopySequenceNode*> stations;
    // Station 0 is the root itself. Every other station is a fresh copy of the root, so each fit
    // starts from the same colon and not from the previous station.
    for (int32_t s = 0; s < StationCount; ++s) {
      TColonoscopySequenceNode& frame = s == 0 ? root : AddFrame(root);
      FitEndoscope(frame, Stations[s].Depth);
      frame.Text = Stations[s].Caption;
      stations.push_back(&frame);
    }
    // Push in walks forward through the 11 stations and Pull back walks back.
    for (int32_t s = 0; s + 1 < StationCount; ++s) {
      stations[s]->Links[taPushIn] = stations[s + 1];
      stations[s + 1]->Links[taPullBack] = stations[s];
    }
    // The shortcut goes from the steering station, 2, straight to station 4, skipping the hidden
    // station 3, and comes back the same way.
    stations[HiddenStation]->Hidden = true;
    Link(*stations[SteeringStation], taPushInWithClockwiseTwist, *stations[HiddenStation + 1],
         taPullBackWithAntiClockwiseTwist);
    stations.back()->TaskCompleted = true;

    // The deflated frame keeps the root's endoscope and only lowers the inflation to 0.25.
    TColonoscopySequenceNode& deflated = AddFrame(root);
    deflated.State.Inflation = CollapsedInflation;
    deflated.Text = "The colon has collapsed around the endoscope. Inflate it to open the way again.";
    Link(root, taDeflate, deflated, taInflate);

    TColonoscopySequenceNode& twisted = AddFrame(*stations[TwistStation]);
    Twist(twisted, TwistAngle);
    twisted.Text = "The endoscope is twisted clockwise; its depth marks have turned. Twist anticlockwise to undo it.";
    Link(*stations[TwistStation], taClockwiseTwist, twisted, taAntiClockwiseTwist);

    TColonoscopySequenceNode& angulated = AddFrame(*stations[SteeringStation]);
    Steer(angulated, SteeredAngulation);
    angulated.Text = "The tip is angulated and bends towards the wall. Unangulate to straighten it.";
    Link(*stations[SteeringStation], taAngulate, angulated, taUnangulate);

    // Steer and FitEndoscope leave other frames applied, so the root is applied again at the end.
    Sequence.ApplyFrame(root);
    // The root is taken to be at index 0; the other frames are looked up by their address.
    result.Root = 0;
    result.Deflated = Frames.FindFrame(&deflated);
    result.Twisted = Frames.FindFrame(&twisted);
    result.Angulated = Frames.FindFrame(&angulated);
    result.Hidden = Frames.FindFrame(stations[HiddenStation]);
    result.Caecum = Frames.FindFrame(stations.back());
    return result;
  }

 private:
  // A new frame at the end with Source's snapshot.
  TColonoscopySequenceNode& AddFrame(const TColonoscopySequenceNode& Source) {
    // The node joins the frame list first and then takes Source's snapshot.
    auto* frame = new TColonoscopySequenceNode();
    Frames.Add(frame);
    frame->Assign(Source);
    return *frame;
  }

  // Links both ways: Action leads from From to To, and Back leads from To to From.
  static void Link(TColonoscopySequenceNode& From, int32_t Action, TColonoscopySequenceNode& To, int32_t Back) {
    From.Links[Action] = &To;
    To.Links[Back] = &From;
  }

  // What the editor's "Calculate endoscope from colon" does to a frame.
  void FitEndoscope(TColonoscopySequenceNode& Frame, float Depth) {
    // The frame is applied first so the fit works on its colon. The depth is stored in the frame,
    // and the fitted scope is captured back into it.
    Sequence.ApplyFrame(Frame);
    Frame.State.InsertionDepth = Depth;
    TColonoscopy::CalculateEndoscopeFromColon(Sequence.GetEndoscope(), Sequence.GetColon(), Depth);
    Frame.State.EndoscopeFromColon = 1;
    Sequence.CaptureFrame(Frame);
  }

  // Every node of the scope turned about its own axis.
  void Twist(TColonoscopySequenceNode& Frame, float Angle) const {
    // Only the Up vectors change: each is rotated about its node's Direction by Angle. Positions
    // stay put, so the scope keeps its path while its marks turn.
    for (int32_t i = 0; i < Sequence.GetEndoscopeNodeCount(); ++i) {
      TPlacement& p = Frame.State.EndoscopePlacements[i];
      p.Up = RotateAboutAxis(p.Up, p.Direction, Angle);
    }
  }

  // The tip steered and the scope left to settle inside the colon, as an
  // author would with the endoscope simulation on.
  void Steer(TColonoscopySequenceNode& Frame, float Angulation) {
    // The frame is applied, angulated and simulated for 40 endoscope-only updates, then captured,
    // so it holds the settled scope and not just the angulation.
    Sequence.ApplyFrame(Frame);
    Sequence.GetEndoscope().SetAngulationX(Angulation);
    for (int32_t update = 0; update < SteeringUpdates; ++update)
      SimulateUpdate(Sequence.GetColon(), Sequence.GetEndoscope(), smEndoscope);
    Sequence.CaptureFrame(Frame);
  }

  // The sigmoid and transverse mesocolons: every other node of each section
  // tied to an anchor behind it, at rest where it lies.
  void AddMesenteries() {
    TColon& colon = Sequence.GetColon();
    const auto sections = ColonSections();
    // Maps a fraction of the colon's length to a node: 0.5 gives lround(0.5 × 64) = 32.
    const auto nodeAt = [](float Fraction) { return static_cast<int32_t>(std::lround(Fraction * (DemoColonNodes - 1))); };
    for (int32_t section : {1, 4}) {  // sigmoid colon, transverse colon
      // Takes every other node strictly between the previous section's end and this one's. If
      // those ends fell at 0.1 and 0.3, the bounds would be nodes 6 and 19, and nodes 7, 9, ...,
      // 17 would get six mesenteries.
      const int32_t first = nodeAt(sections[section - 1].End) + 1, last = nodeAt(sections[section].End) - 1;
      std::vector<int32_t> nodes;
      for (int32_t node = first; node <= last; node += 2) nodes.push_back(node);
      TMesenteryGroup& group = colon.AddMesenteryGroup(static_cast<int32_t>(nodes.size()), true);
      group.Side = MesenterySide;
      for (int32_t m = 0; m < group.Count(); ++m) {
        TMesentery& mesentery = group.GetItem(m);
        const TVector3D position = colon.GetNodePlacement(nodes[m]).Position;
        mesentery.NodeIndex = nodes[m];
        // The anchor lies 0.06 m straight down in Z from its node, and the rest length equals that
        // distance, so each spring starts unstretched.
        mesentery.Anchor = {position.X, position.Y, position.Z - MesenteryDepth};
        mesentery.RestLength = MesenteryDepth;
        mesentery.SpringConstant = MesenterySpringConstant;
        mesentery.Active = true;
      }
    }
  }

  TColonoscopySequence& Sequence;
  TColonoscopySequenceNodes& Frames;
};

void SavePicture(const std::filesystem::path& Path, const TBitmapImage& Picture) {
  SaveObjectToFile(Path.string(), FileShareMode::Exclusive, [&](IStream& stream) { Picture.SaveToStream(stream); });
}

}  // namespace

void NewAnimationFromAssets(TColonoscopySequence& Sequence, const TEndoscope& Endoscope,
                            const TBitmapImage& ColonWallTexture, const TBitmapImage* MesenteryTexture,
                            const TAssetNames& Names) {
  // The folder lasts until the function returns, and its destructor deletes the files after
  // NewAnimation has used them. This also happens when the function throws.
  internal::TScratchFolder folder;
  const std::filesystem::path scope = folder.Path() / "endoscope.end", wall = folder.Path() / "wall.bmp",
                              mesentery = folder.Path() / "mesentery.bmp";
  SaveObjectToFile(scope.string(), FileShareMode::Exclusive, [&](IStream& stream) { Endoscope.SaveToStream(stream); });
  SavePicture(wall, ColonWallTexture);
  if (MesenteryTexture != nullptr) SavePicture(mesentery, *MesenteryTexture);
  const TSequenceOutcome outcome =
      Sequence.NewAnimation(scope.string(), wall.string(), MesenteryTexture != nullptr ? mesentery.string() : "");
  // The outcome's detail, when there is one, is appended to the message after a space.
  if (!outcome) throw E_ORV(outcome.Detail.empty() ? outcome.Message : outcome.Message + " " + outcome.Detail);
  // The scratch paths are replaced by the names in Names; the mesentery name is cleared when there
  // is no mesentery texture.
  Sequence.EndoscopeFileName = Names.Endoscope;
  Sequence.ColonWallTextureFileName = Names.ColonWallTexture;
  Sequence.MesenteryTextureFileName = MesenteryTexture != nullptr ? Names.MesenteryTexture : "";
}

TDemoFrames BuildDemoAnimation(TColonoscopySequence& Sequence) { return TDemoBuilder(Sequence).Build(); }

}  // namespace merivo::samples
