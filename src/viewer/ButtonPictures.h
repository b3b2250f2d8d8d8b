#pragma once
// The pictures of the control panel's buttons: our own drawings, made by
// code and registered at start-up as the program's bitmap resources under
// the names the panel loads them by (the marble look's name, "_S" appended
// for the small look, "_L" for the large one).
//
// Each picture is a key: a rounded face (stone for the marble look, steel
// blue for the others) carrying the button's symbol. The corners are the
// picture's transparent colour, that of its bottom-left pixel, as picture
// buttons have always taken it.

#include <QImage>

#include <cstdint>
#include <string>

namespace merivo {

// "BBPushIn", "BBPushIn_S", "BBPushIn_L", ... Look 0..2, Button 0..16.
std::string ButtonPictureResourceName(int32_t Look, int32_t Button);

// The picture of one button in one look, the look's button size square.
// Look or Button out of range raise E_ORV_InvalidArg.
QImage DrawButtonPicture(int32_t Look, int32_t Button);

// Registers the pictures of every look and button whose resource name
// nothing has registered yet, so that a deliverable may ship its own.
void RegisterButtonPictureResources();

// A registered picture as a glyph with an alpha channel: the pixels of the
// bottom-left pixel's colour become transparent. A missing or unreadable
// resource raises E_ORV_LoadingError.
QImage LoadButtonGlyph(const std::string& ResourceName);

// The disabled look of a glyph: grey, with its contrast halved.
QImage DisabledGlyph(const QImage& Glyph);

// The stone of the marble look: veined, seamless enough for a key face,
// the same for the same Seed.
QImage MarbleTexture(int32_t Width, int32_t Height, uint32_t Seed);

}  // namespace merivo
