#pragma once
// Device objects that the rest of the program holds: textures and surfaces
// (colour buffers, depth buffers, the context's own framebuffer). They are
// reference counted like the interfaces they stand for. Each lives no
// longer than the context it was made in: when the device cleans up, an
// object still referenced is reported and loses its OpenGL name.

#include <cstdint>

#include "platform/ComObject.h"

namespace merivo {

class TGraphicsDevice;

// The base of every device object: knows its device, and is told when the
// device's context goes away.
class TGraphicsResource : public TComObject<IUnknown> {
 public:
  TGraphicsDevice* GetDevice() const { return Device; }
  // Called by the device when its context is destroyed: the OpenGL object
  // is gone with it.
  void Orphan() noexcept;

 protected:
  explicit TGraphicsResource(TGraphicsDevice* Device);
  ~TGraphicsResource() override;
  // Deletes the OpenGL object; the device's context is current.
  virtual void DeleteObject() noexcept = 0;
  // Forgets the OpenGL name without deleting.
  virtual void ForgetObject() noexcept = 0;

 private:
  TGraphicsDevice* Device;
};

class TGraphicsTexture final : public TGraphicsResource {
 public:
  TGraphicsTexture(TGraphicsDevice* Device, uint32_t Name, int32_t Width, int32_t Height, int32_t Levels)
      : TGraphicsResource(Device), Name(Name), Width(Width), Height(Height), Levels(Levels) {}
  uint32_t GetName() const { return Name; }
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }
  int32_t GetLevels() const { return Levels; }

 protected:
  ~TGraphicsTexture() override;
  void DeleteObject() noexcept override;
  void ForgetObject() noexcept override { Name = 0; }

 private:
  uint32_t Name;
  int32_t Width, Height, Levels;
};

enum class TSurfaceKind {
  Framebuffer,   // a framebuffer made elsewhere (the context's own), with its own depth buffer
  ColourBuffer,  // a colour buffer the device made: a render target
  DepthBuffer,   // a depth buffer the device made
};

class TGraphicsSurface final : public TGraphicsResource {
 public:
  TGraphicsSurface(TGraphicsDevice* Device, TSurfaceKind Kind, uint32_t Name, int32_t Width, int32_t Height,
                   int32_t Format)
      : TGraphicsResource(Device), Kind(Kind), Name(Name), Width(Width), Height(Height), Format(Format) {}
  TSurfaceKind GetKind() const { return Kind; }
  // The framebuffer's name (Framebuffer) or the renderbuffer's (the others).
  uint32_t GetName() const { return Name; }
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }
  int32_t GetFormat() const { return Format; }

 protected:
  ~TGraphicsSurface() override;
  void DeleteObject() noexcept override;
  void ForgetObject() noexcept override { Name = 0; }

 private:
  TSurfaceKind Kind;
  uint32_t Name;
  int32_t Width, Height, Format;
};

}  // namespace merivo
