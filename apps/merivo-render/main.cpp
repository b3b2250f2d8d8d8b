// merivo-render: a picture of one frame of an animation, drawn as the player
// shows it, without any display (a surfaceless EGL context).
//
//   merivo-render FILE --frame N --out PNG [--size WxH] [--angle DEGREES]
//
// Exit codes: 0 the picture was written; 1 the animation could not be drawn
// (the reason on standard error, and no picture); 2 the command line is wrong.

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/ExceptionMessages.h"
#include "graphics/AnimationFramePictures.h"

namespace {

using merivo::TAnimationFramePictures;

// Exit codes: 1 when the animation could not be drawn, 2 for a wrong command line; 0 is
// EXIT_SUCCESS.
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Printed for --help and after every command-line error.
constexpr const char* Usage =
    "usage: merivo-render FILE --frame N --out PNG [--size WxH] [--angle DEGREES]\n"
    "\n"
    "Draws frame N (0 is the root frame) of the animation FILE as the player\n"
    "shows it and writes the picture to PNG. No display is needed.\n"
    "\n"
    "  --frame N          the frame's index in the animation\n"
    "  --out PNG          the picture file to write (replaced only on success)\n"
    "  --size WxH         the picture's size in pixels (default 640x480, at most 8192 a side)\n"
    "  --angle DEGREES    the camera turned about the vertical axis (default 0,\n"
    "                     the front view; 90 looks from the side)\n"
    "  -h, --help         this text\n"
    "  -v, --version      the program's version\n";

struct TOptions {
  std::string File;
  // -1 means --frame was not given; ParseCommandLine insists on it, so -1 never reaches Render.
  int32_t Frame = -1;
  std::string Out;
  int32_t Width = 640;
  int32_t Height = 480;
  double AngleDegrees = 0;
};

// Thrown only while parsing; main prints its message with the usage and exits with 2.
struct TUsageError {
  std::string Message;
};

// Accepts digits only, so there is no sign, space or plus; at most 12 digits keeps the value under
// 10^12, far inside long long. "042" gives 42, while "" and "-5" give nothing.
std::optional<long long> ParseInteger(std::string_view Text) {
  if (Text.empty() || Text.size() > 12) return std::nullopt;
  long long value = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Whole is only quoted in the message; for "640x0" the second side is 0 and is refused.
int32_t ParseSide(std::string_view Text, const std::string& Whole) {
  const std::optional<long long> value = ParseInteger(Text);
  if (!value || *value < 1 || *value > TAnimationFramePictures::MaxPictureSide) {
    throw TUsageError{"--size takes WxH, each side 1.." + std::to_string(TAnimationFramePictures::MaxPictureSide) +
                      " pixels, not '" + Whole + "'"};
  }
  return static_cast<int32_t>(*value);
}

TOptions ParseCommandLine(int argc, char** argv) {
  TOptions options;
  bool haveFile = false, haveFrame = false, haveOut = false;
  // Options may come in any order, and a repeated option replaces the earlier value.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Moves i past the option's value, so the value is never read as an argument of its own; an
    // option given last throws.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw TUsageError{argument + " needs a value"};
      return argv[++i];
    };
    if (argument == "--frame") {
      const std::string text = value();
      const std::optional<long long> frame = ParseInteger(text);
      // The index must fit int32_t, so 3000000000 is refused here; whether the frame exists is
      // only found when rendering.
      if (!frame || *frame > INT32_MAX) throw TUsageError{"--frame takes a frame index (0 or more), not '" + text + "'"};
      options.Frame = static_cast<int32_t>(*frame);
      haveFrame = true;
    } else if (argument == "--out") {
      options.Out = value();
      if (options.Out.empty()) throw TUsageError{"--out needs a file name"};
      haveOut = true;
    } else if (argument == "--size") {
      const std::string text = value();
      // Split at the first 'x': "640x480x2" leaves "480x2" for the height, which is not a number
      // and is refused.
      const size_t x = text.find('x');
      if (x == std::string::npos) throw TUsageError{"--size takes WxH, for example 640x480, not '" + text + "'"};
      options.Width = ParseSide(std::string_view(text).substr(0, x), text);
      options.Height = ParseSide(std::string_view(text).substr(x + 1), text);
    } else if (argument == "--angle") {
      const std::string text = value();
      char* end = nullptr;
      const double angle = std::strtod(text.c_str(), &end);
      // strtod must use the whole text; NaN, infinities and magnitudes over 1e6 are refused.
      if (text.empty() || *end != '\0' || !std::isfinite(angle) || std::fabs(angle) > 1e6) {
        throw TUsageError{"--angle takes a number of degrees, not '" + text + "'"};
      }
      options.AngleDegrees = angle;
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw TUsageError{"unknown option " + argument};
    } else if (haveFile) {
      throw TUsageError{"only one animation file, not also '" + argument + "'"};
    } else {
      options.File = argument;
      haveFile = true;
    }
  }
  if (!haveFile) throw TUsageError{"no animation file given"};
  if (!haveFrame) throw TUsageError{"--frame is missing"};
  if (!haveOut) throw TUsageError{"--out is missing"};
  return options;
}

// Debug, info and warning messages are dropped; critical and fatal ones still reach standard
// error.
void KeepOnlyCriticalQtMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtCriticalMsg || Type == QtFatalMsg) std::cerr << Message.toStdString() << "\n";
}

int Render(const TOptions& Options, int argc, char** argv) {
  // The animation is loaded first, so a load failure ends with 1 before any Qt application exists.
  TAnimationFramePictures pictures(Options.Width, Options.Height);
  pictures.LoadFromFile(Options.File);
  // Text needs Qt's fonts, and so an application; it draws nowhere.
  std::optional<QGuiApplication> application;
  // The application is made only when the sequence's ViewFrameNumber is set and none exists yet. A
  // QT_QPA_PLATFORM the user already set is kept.
  if (pictures.GetSequence().ViewFrameNumber && !QGuiApplication::instance()) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Standard error carries our sentence only; Qt's notes about its
    // run-time folder and fonts are no concern of the user's.
    qInstallMessageHandler(KeepOnlyCriticalQtMessages);
    application.emplace(argc, argv);
  }
  // remainder brings the angle into -180..180 degrees: 450 gives 90, about 1.5708 radians, and 270
  // gives -90.
  const double radians = std::remainder(Options.AngleDegrees, 360.0) * std::numbers::pi / 180.0;
  const QImage picture = pictures.Render(Options.Frame, static_cast<float>(radians));
  // Written only after Render returned the picture; any throw on the way leaves main to exit with
  // 1.
  merivo::TOffscreenRenderer::SavePng(picture, Options.Out);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are looked for before parsing, so they win over other errors: "merivo-render
  // --bogus -h" prints the usage and exits with 0.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << Usage;
      return EXIT_SUCCESS;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::cout << "merivo-render " MERIVO_VERSION "\n";
      return EXIT_SUCCESS;
    }
  }
  TOptions options;
  try {
    options = ParseCommandLine(argc, argv);
  } catch (const TUsageError& error) {
    std::cerr << "merivo-render: " << error.Message << "\n" << Usage;
    return ExitUsage;
  }
  try {
    // Any exception from loading, drawing or saving is printed as one sentence and ends with
    // ExitFailed.
    return Render(options, argc, argv);
  } catch (...) {
    std::cerr << merivo::GetExceptionMessage() << "\n";
    return ExitFailed;
  }
}
