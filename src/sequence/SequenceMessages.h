/*
 * Every sentence the sequence code reports to the user, as constant C strings that can be handed
 * straight to TSequenceOutcome::Failure or to a loading error. These are the exact words shown, so
 * any change here changes what users read.
 */
#pragma once
// The sentences the sequence operations report to the user.

namespace merivo::sequence_messages {

inline constexpr const char* NoMoreColonNodes = "No more colon nodes may be created.";
inline constexpr const char* EntryColonNodeCannotBeDeleted = "The entry node of the colon cannot be deleted.";
inline constexpr const char* ColonNeedsTwoNodes = "A colon must keep at least two nodes.";
inline constexpr const char* FailedToLoadEndoscopeFile = "Failed to load endoscope file.";
inline constexpr const char* FailedToLoadColonWallTextureFile = "Failed to load colon wall texture file.";
inline constexpr const char* FailedToLoadMesenteryTextureFile = "Failed to load mesentery texture file.";
inline constexpr const char* FailedToLoadBackgroundBitmapFile = "Failed to load background bitmap file.";
// The limit is 32 links because a scope with n links fills n + 1 frame nodes, and the record holds
// 33.
inline constexpr const char* EndoscopeHasTooManyLinks =
    "The endoscope has more than 32 links; an animation frame holds at most 33 endoscope nodes.";
inline constexpr const char* InvalidRingCount = "Invalid number of rings per segment - 1, 8 or 12 supported.";
inline constexpr const char* ErrorCopyingSelection = "Error copying selection.";
// ReadBlock raises this when the frame list loads empty, because loading always ends by applying
// the root frame.
inline constexpr const char* AnimationHasNoFrames = "The animation has no frames.";

}  // namespace merivo::sequence_messages
