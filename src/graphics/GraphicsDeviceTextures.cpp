// Device objects: textures from pictures, depth and colour buffers, and
// reading and copying pictures out of them.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "foundation/streams/IMemoryStreamAccess.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsErrors.h"
#include "graphics/internal/DeviceObjects.h"
#include "graphics/internal/PictureDecoding.h"

namespace merivo {

// ---------------------------------------------------------------------------
// Resources

TGraphicsResource::TGraphicsResource(TGraphicsDevice* Device) : Device(Device) {
  // Registering lets the device reach every live resource; the destructor undoes it, and Orphan
  // cuts the link from this side.
  if (Device) Device->RegisterResource(this);
}

// Unregisters only while a device is still attached; after Orphan, Device is null and this is
// skipped.
TGraphicsResource::~TGraphicsResource() {
  if (Device) Device->UnregisterResource(this);
}

// ForgetObject runs while Device is still set; clearing Device afterwards makes the destructors
// skip every GL call and the unregistration.
void TGraphicsResource::Orphan() noexcept {
  ForgetObject();
  Device = nullptr;
}

// A destructor must not throw, so if the device's context cannot be made current the exception is
// swallowed and the texture name is not deleted.
TGraphicsTexture::~TGraphicsTexture() {
  if (GetDevice() && Name != 0) {
    try {
      GetDevice()->MakeCurrent();
    } catch (...) {
      return;
    }
    DeleteObject();
  }
}

void TGraphicsTexture::DeleteObject() noexcept {
  // Name is zeroed after deletion, so a second call passes 0, which glDeleteTextures ignores.
  glDeleteTextures(1, &Name);
  Name = 0;
}

TGraphicsSurface::~TGraphicsSurface() {
  // Surfaces of kind Framebuffer are skipped; the other kinds hold a renderbuffer name, which
  // DeleteObject releases.
  if (GetDevice() && Name != 0 && Kind != TSurfaceKind::Framebuffer) {
    try {
      GetDevice()->MakeCurrent();
    } catch (...) {
      return;
    }
    DeleteObject();
  }
}

void TGraphicsSurface::DeleteObject() noexcept {
  // The device is told first, while Name still holds the renderbuffer's value.
  GetDevice()->ForgetSurface(Name);
  glDeleteRenderbuffers(1, &Name);
  Name = 0;
}

// ---------------------------------------------------------------------------
// Textures

namespace {

// The bytes from the stream's position to its end: in place for the
// system's memory stream, read otherwise. Empty when the stream fails.
bool StreamBytes(IStream& stream, std::vector<uint8_t>& copy, std::span<const uint8_t>& bytes) {
  // The current position is saved, the end is found by seeking there, then the position is
  // restored, so the Read below starts where the caller left the stream.
  uint64_t position = 0, end = 0;
  if (FAILED(stream.Seek(0, STREAM_SEEK_CUR, &position)) || FAILED(stream.Seek(0, STREAM_SEEK_END, &end)) ||
      FAILED(stream.Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr))) {
    return false;
  }
  // An empty remainder counts as failure, so LoadTexture reports it as a failed load.
  if (end <= position) return false;
  const uint64_t size = end - position;
  ComPtr<IMemoryStreamAccess> access;
  // When the stream exposes its whole buffer and that buffer's size equals the end, the span
  // points into it with no copy; position 10 and end 100 give the 90 bytes from memory + 10.
  if (SUCCEEDED(stream.QueryInterface(IID_IMemoryStreamAccess, reinterpret_cast<void**>(access.Put())))) {
    const void* memory = nullptr;
    int32_t total = 0;
    if (SUCCEEDED(access->GetMemory(&memory, &total)) && memory && uint64_t(total) == end) {
      bytes = {static_cast<const uint8_t*>(memory) + position, static_cast<size_t>(size)};
      return true;
    }
  }
  // Otherwise the bytes are read into copy, capped at 2^30 bytes so the size fits the ULONG count;
  // a short read fails.
  if (size > uint64_t{1} << 30) return false;
  copy.resize(static_cast<size_t>(size));
  ULONG read = 0;
  if (FAILED(stream.Read(copy.data(), static_cast<ULONG>(size), &read)) || read != size) return false;
  // bytes views copy, so the caller must keep copy alive for as long as it uses bytes.
  bytes = copy;
  return true;
}

}  // namespace

// Format, Usage and Pool are ignored and every texture is RGBA8; an unreadable stream and a failed
// decode both raise FailedToLoadTexture.
ComPtr<TGraphicsTexture> TGraphicsDevice::LoadTexture(IStream& Stream, int32_t /*Format*/, bool GenerateMipMaps,
                                                      int32_t /*Usage*/, int32_t /*Pool*/, uint32_t ColourKey) {
  RequireGraphics();
  std::vector<uint8_t> copy;
  std::span<const uint8_t> bytes;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!StreamBytes(Stream, copy, bytes) || !internal::DecodePicture(bytes, width, height, rgba)) {
    throw E_ORV_Graphics_FailedToLoadTexture();
  }
  return MakeTexture(width, height, rgba, GenerateMipMaps, ColourKey);
}

ComPtr<TGraphicsTexture> TGraphicsDevice::LoadTextureFromGraphic(const TBitmapImage& Graphic, int32_t /*Format*/,
                                                                 bool GenerateMipMaps, int32_t /*Usage*/,
                                                                 int32_t /*Pool*/, uint32_t ColourKey) {
  // The picture is decoded already: no need to write it out and read it back.
  RequireGraphics();
  if (Graphic.IsEmpty()) throw E_ORV_Graphics_FailedToLoadTexture();
  // The pixels are copied because MakeTexture may overwrite them for the colour key.
  std::vector<uint8_t> rgba = Graphic.Pixels();
  return MakeTexture(Graphic.Width(), Graphic.Height(), rgba, GenerateMipMaps, ColourKey);
}

ComPtr<TGraphicsTexture> TGraphicsDevice::CreateTextureFromPixels(int32_t Width, int32_t Height,
                                                                  std::vector<uint8_t> Rgba, bool GenerateMipMaps,
                                                                  uint32_t ColourKey) {
  // The buffer must hold exactly 4 bytes per pixel, so 3 x 2 needs 24 bytes; the product is taken
  // in size_t so large sizes do not overflow int.
  if (Width <= 0 || Height <= 0 || Rgba.size() != size_t(Width) * size_t(Height) * 4) {
    throw E_ORV_Graphics_FailedToLoadTexture();
  }
  return MakeTexture(Width, Height, Rgba, GenerateMipMaps, ColourKey);
}

ComPtr<TGraphicsTexture> TGraphicsDevice::MakeTexture(int32_t Width, int32_t Height, std::vector<uint8_t>& Rgba,
                                                      bool GenerateMipMaps, uint32_t ColourKey) {
  if (!Context || !Objects) throw E_ORV_Graphics_FailedToLoadTexture("The graphics device is not initialized.");
  MakeCurrent();
  // A key of 0 turns keying off. Key 0xFF00FF00 gives a = 255, r = 0, g = 255, b = 0, so opaque
  // green pixels become 0,0,0,0, while green with alpha 254 is kept.
  if (ColourKey != 0) {
    // The key is ARGB: pixels of exactly that colour and alpha become transparent black.
    const uint8_t a = uint8_t(ColourKey >> 24), r = uint8_t(ColourKey >> 16), g = uint8_t(ColourKey >> 8),
                  b = uint8_t(ColourKey);
    for (size_t i = 0; i + 3 < Rgba.size(); i += 4) {
      if (Rgba[i] == r && Rgba[i + 1] == g && Rgba[i + 2] == b && Rgba[i + 3] == a) {
        std::memset(&Rgba[i], 0, 4);
      }
    }
  }
  // With mipmaps, one level is added per halving of the longer side down to 1: 256 x 64 visits
  // 256, 128, 64, 32, 16, 8, 4 and 2, giving 9 levels.
  int32_t levels = 1;
  if (GenerateMipMaps) {
    for (int32_t size = std::max(Width, Height); size > 1; size /= 2) ++levels;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  // Creating the texture rebinds stage 0 behind the state cache's back; the binding is restored
  // below.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows top-down: the first row is the texture's v = 0, as the meshes expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, Rgba.data());
  // MAX_LEVEL limits sampling to the levels that exist, so a single-level texture is complete
  // without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  if (levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
  // The error is read before the rebind, so it reflects the upload and the mipmap generation.
  const GLenum error = glGetError();
  // Stage 0 keeps what the cache says it holds.
  const TGraphicsTexture* bound = CurrentState ? CurrentState->Textures[0].Get() : nullptr;
  glBindTexture(GL_TEXTURE_2D, bound ? bound->GetName() : 0);
  // The new name is deleted only after stage 0 has been rebound, so no binding to it is left.
  if (error != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    throw E_ORV_Graphics_FailedToLoadTexture(OpenGLErrorText(OpenGLErrorCode(error)));
  }
  return MakeComObject<TGraphicsTexture>(this, name, Width, Height, levels);
}

// ---------------------------------------------------------------------------
// Surfaces

ComPtr<TGraphicsSurface> TGraphicsDevice::CreateDepthBuffer(int32_t Width, int32_t Height, int32_t Format,
                                                            int32_t /*MultiSample*/, int32_t /*MultiSampleQuality*/,
                                                            bool /*Discard*/) {
  // Every failure raises the same exception naming size and format; the lambda builds the text
  // only when a throw happens.
  auto failure = [&] {
    return E_ORV_Graphics_FailedToCreateDepthBuffer("Width=" + std::to_string(Width) + ", Height=" +
                                                    std::to_string(Height) + ", Format=" + FormatName(Format) + ".");
  };
  GLenum internalFormat;
  // Only the listed formats are accepted, and any other format fails before any GL call.
  switch (Format) {
    case FormatD24X8: internalFormat = GL_DEPTH_COMPONENT24; break;
    case FormatD24S8: internalFormat = GL_DEPTH24_STENCIL8; break;
    case FormatD16:
    case 70: internalFormat = GL_DEPTH_COMPONENT16; break;
    case FormatD32: internalFormat = GL_DEPTH_COMPONENT32; break;
    case FormatD32FLockable: internalFormat = GL_DEPTH_COMPONENT32F; break;
    default: throw failure();
  }
  if (!Context || !Objects || Width <= 0 || Height <= 0) throw failure();
  MakeCurrent();
  // Sizes above the driver's largest renderbuffer side are rejected before allocation rather than
  // left to a GL error.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (Width > largest || Height > largest) throw failure();
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, Width, Height);
  // A failed allocation deletes the name, so nothing is left behind.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteRenderbuffers(1, &name);
    throw failure();
  }
  return MakeComObject<TGraphicsSurface>(this, TSurfaceKind::DepthBuffer, name, Width, Height, Format);
}

ComPtr<TGraphicsSurface> TGraphicsDevice::CreateColourBuffer(int32_t Width, int32_t Height) {
  // Unlike the depth path, failures raise InvalidCall or InvalidArg, or for a GL error whatever
  // CheckHResult raises for the mapped code.
  if (!Context || !Objects) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  MakeCurrent();
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (Width <= 0 || Height <= 0 || Width > largest || Height > largest) {
    throw E_ORV_InvalidArg("Colour buffer of " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels.");
  }
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    glDeleteRenderbuffers(1, &name);
    CheckHResult(OpenGLErrorCode(error));
  }
  return MakeComObject<TGraphicsSurface>(this, TSurfaceKind::ColourBuffer, name, Width, Height, FormatA8R8G8B8);
}

// Returns width * height * 4 RGBA bytes, top row first; only colour buffers of this device are
// accepted.
std::vector<uint8_t> TGraphicsDevice::ReadPixels(TGraphicsSurface& Surface) {
  if (!Context || !Objects || Surface.GetKind() != TSurfaceKind::ColourBuffer || Surface.GetDevice() != this) {
    throw E_ORV_InvalidArg("Only a colour buffer of this device can be read.");
  }
  MakeCurrent();
  // Waits for all queued drawing to finish before the read.
  glFinish();
  const int32_t width = Surface.GetWidth(), height = Surface.GetHeight();
  // The renderbuffer is read through a temporary framebuffer with it attached as colour 0.
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Surface.GetName());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Each row is width * 4 bytes, a multiple of 4, so the default pack alignment adds no padding
  // and the buffer size matches.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> bottomUp(row * size_t(height));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // The tracked framebuffer is rebound on the read target before the temporary is deleted, then on
  // both targets, so GL matches Objects->BoundFramebuffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Objects->BoundFramebuffer);
  glDeleteFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, Objects->BoundFramebuffer);
  // GL errors from the read are raised only after the bindings have been restored.
  CheckOpenGLError();
  // OpenGL counts rows from the bottom; pictures from the top.
  std::vector<uint8_t> topDown(bottomUp.size());
  // With height 3, top-down row 0 comes from bottom-up row 2, and row 2 from row 0.
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(&topDown[row * size_t(y)], &bottomUp[row * size_t(height - 1 - y)], row);
  }
  return topDown;
}

// Copies the colour buffer into framebuffer Target of size Width x Height, aligned at the top and
// cut to the smaller size in each direction.
void TGraphicsDevice::CopySurfaceToFramebuffer(const TGraphicsSurface& Surface, uint32_t Target, int32_t Width,
                                               int32_t Height) {
  GLuint source = 0;
  glGenFramebuffers(1, &source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Surface.GetName());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Target);
  // Blits are clipped by the scissor test, so it is turned off to copy the whole rectangle.
  glDisable(GL_SCISSOR_TEST);
  // Both count rows from the bottom: the top rows of the two pictures meet.
  const GLint sourceTop = Surface.GetHeight(), targetTop = Height;
  // Source height 120 and target height 80 give 80 rows: source rows 40 to 120 land on target rows
  // 0 to 80, and the bottom 40 source rows are dropped.
  const GLint rows = std::min(sourceTop, targetTop), columns = std::min(Surface.GetWidth(), Width);
  glBlitFramebuffer(0, sourceTop - rows, columns, sourceTop, 0, targetTop - rows, columns, targetTop,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Target is left bound for both reading and drawing before the temporary source is deleted.
  glBindFramebuffer(GL_FRAMEBUFFER, Target);
  glDeleteFramebuffers(1, &source);
  CheckOpenGLError();
}

void TGraphicsDevice::Flush() {
  // Without a context there is nothing to wait for; otherwise glFinish blocks until GL has
  // finished all work.
  if (!Context) return;
  MakeCurrent();
  glFinish();
}

}  // namespace merivo
