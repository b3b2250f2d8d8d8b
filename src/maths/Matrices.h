#pragma once
// Matrices stored row by row that multiply column vectors (M x v). A 4x4
// matrix keeps its translation in column 3 and (0, 0, 0, 1) in row 3; the
// graphics layer transposes where its device wants row vectors.

#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

struct TMatrix3x3 {
  float Items[9];  // element (r, c) is item 3r + c
  float operator()(int r, int c) const { return Items[3 * r + c]; }
  float& operator()(int r, int c) { return Items[3 * r + c]; }
  bool operator==(const TMatrix3x3&) const = default;
};

// As older files stored matrices; converted on reading.
struct TMatrix3x3Double {
  double Items[9];
  double operator()(int r, int c) const { return Items[3 * r + c]; }
  bool operator==(const TMatrix3x3Double&) const = default;
};

struct TMatrix4x4 {
  float Items[16];  // element (r, c) is item 4r + c
  float operator()(int r, int c) const { return Items[4 * r + c]; }
  float& operator()(int r, int c) { return Items[4 * r + c]; }
  bool operator==(const TMatrix4x4&) const = default;
};

static_assert(sizeof(TMatrix3x3) == 36 && std::is_trivially_copyable_v<TMatrix3x3>);
static_assert(sizeof(TMatrix3x3Double) == 72);
static_assert(sizeof(TMatrix4x4) == 64 && std::is_trivially_copyable_v<TMatrix4x4>);

inline constexpr TMatrix4x4 IdentityMatrix4 = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

TMatrix3x3 MatrixFromDoubleRows(const TVector3DDouble& Row0, const TVector3DDouble& Row1,
                                const TVector3DDouble& Row2);
TMatrix3x3 MatrixFromDouble(const TMatrix3x3Double& M);

// Columns Up x Direction, Up, Direction: local to world.
TMatrix3x3 RotationMatrixFromAxes(const TVector3D& Direction, const TVector3D& Up);
// Rows Up x Direction, Up, Direction: world to local.
TMatrix3x3 InverseRotationMatrixFromAxes(const TVector3D& Direction, const TVector3D& Up);

TVector3D MultiplyMatrixVector(const TMatrix3x3& M, const TVector3D& V);
TMatrix4x4 MultiplyMatrices4(const TMatrix4x4& A, const TMatrix4x4& B);
TVector4D MultiplyMatrixVector4(const TMatrix4x4& M, const TVector4D& V);

TMatrix4x4 TransposeMatrix4(const TMatrix4x4& M);

}  // namespace merivo
