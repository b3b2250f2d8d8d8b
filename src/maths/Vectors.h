#pragma once
// Points and directions, and the arithmetic on them. Storage is single
// precision; every function works in double and rounds only the result it
// returns, so chains of sums lose no more than one rounding per stored value.

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace merivo {

// Also a texture coordinate: X is U, Y is V.
struct TVector2D {
  float X, Y;
  bool operator==(const TVector2D&) const = default;
};

// A point or a direction.
struct TVector3D {
  float X, Y, Z;
  bool operator==(const TVector3D&) const = default;
};

// A homogeneous vector.
struct TVector4D {
  float X, Y, Z, W;
  bool operator==(const TVector4D&) const = default;
};

// As older files stored vectors; converted to TVector3D on reading.
struct TVector3DDouble {
  double X, Y, Z;
  bool operator==(const TVector3DDouble&) const = default;
};

static_assert(sizeof(TVector2D) == 8 && std::is_trivially_copyable_v<TVector2D>);
static_assert(sizeof(TVector3D) == 12 && std::is_trivially_copyable_v<TVector3D>);
static_assert(offsetof(TVector3D, Y) == 4 && offsetof(TVector3D, Z) == 8);
static_assert(sizeof(TVector4D) == 16 && std::is_trivially_copyable_v<TVector4D>);
static_assert(sizeof(TVector3DDouble) == 24);

// ---- Construction and conversion ----

inline TVector2D MakeVector2D(double X, double Y) { return {static_cast<float>(X), static_cast<float>(Y)}; }
inline TVector2D MakeVector2DFromSingles(float X, float Y) { return {X, Y}; }
inline TVector3D MakeVector3D(float X, float Y, float Z) { return {X, Y, Z}; }
inline TVector3D MakeVector3DFrom2D(const TVector2D& V, float Z) { return {V.X, V.Y, Z}; }
inline TVector4D MakeVector4D(double X, double Y, double Z, double W) {
  return {static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), static_cast<float>(W)};
}

inline TVector3D VectorFromDouble(const TVector3DDouble& V) {
  return {static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z)};
}

inline void VectorsFromDouble(const TVector3DDouble& A, const TVector3DDouble& B, const TVector3DDouble& C,
                              const TVector3DDouble& D, TVector3D& OutA, TVector3D& OutB, TVector3D& OutC,
                              TVector3D& OutD) {
  OutA = VectorFromDouble(A);
  OutB = VectorFromDouble(B);
  OutC = VectorFromDouble(C);
  OutD = VectorFromDouble(D);
}

// ---- 2D arithmetic ----

inline TVector2D Add2D(const TVector2D& A, const TVector2D& B) {
  return MakeVector2D(double(A.X) + B.X, double(A.Y) + B.Y);
}

inline TVector2D Add2D4(const TVector2D& A, const TVector2D& B, const TVector2D& C, const TVector2D& D) {
  return MakeVector2D(double(A.X) + B.X + C.X + D.X, double(A.Y) + B.Y + C.Y + D.Y);
}

inline TVector2D Scale2D(const TVector2D& V, double S) { return MakeVector2D(S * V.X, S * V.Y); }

// ---- 3D arithmetic and measures ----

namespace internal {
inline TVector3D Round3(double X, double Y, double Z) {
  return {static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)};
}
inline double Dot(const TVector3D& A, const TVector3D& B) {
  return double(A.X) * B.X + double(A.Y) * B.Y + double(A.Z) * B.Z;
}
[[noreturn]] void RaiseZeroLengthVector();

// Intermediate vectors of a function stay in double; only its result is
// rounded, once.
inline TVector3DDouble Widen(const TVector3D& V) { return {V.X, V.Y, V.Z}; }
inline TVector3DDouble Difference(const TVector3D& A, const TVector3D& B) {
  return {double(A.X) - B.X, double(A.Y) - B.Y, double(A.Z) - B.Z};
}
inline TVector3DDouble Cross(const TVector3DDouble& A, const TVector3DDouble& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
inline double Dot(const TVector3DDouble& A, const TVector3DDouble& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
inline TVector3D Round3(const TVector3DDouble& V) { return Round3(V.X, V.Y, V.Z); }
}  // namespace internal

inline TVector3D AddVectors(const TVector3D& A, const TVector3D& B) {
  return internal::Round3(double(A.X) + B.X, double(A.Y) + B.Y, double(A.Z) + B.Z);
}

inline TVector3D AddVectors3(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
  return internal::Round3(double(A.X) + B.X + C.X, double(A.Y) + B.Y + C.Y, double(A.Z) + B.Z + C.Z);
}

inline TVector3D AddVectors4(const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D) {
  return internal::Round3(double(A.X) + B.X + C.X + D.X, double(A.Y) + B.Y + C.Y + D.Y,
                          double(A.Z) + B.Z + C.Z + D.Z);
}

inline TVector3D SubtractVectors(const TVector3D& A, const TVector3D& B) {
  return internal::Round3(double(A.X) - B.X, double(A.Y) - B.Y, double(A.Z) - B.Z);
}

inline TVector3D ScaleVector(const TVector3D& V, double S) { return internal::Round3(S * V.X, S * V.Y, S * V.Z); }

inline TVector3D NegateVector(const TVector3D& V) { return {-V.X, -V.Y, -V.Z}; }

inline float DotProduct(const TVector3D& A, const TVector3D& B) { return static_cast<float>(internal::Dot(A, B)); }

inline TVector3D CrossProduct(const TVector3D& A, const TVector3D& B) {
  return internal::Round3(double(A.Y) * B.Z - double(A.Z) * B.Y, double(A.Z) * B.X - double(A.X) * B.Z,
                          double(A.X) * B.Y - double(A.Y) * B.X);
}

inline double VectorLength(const TVector3D& V) { return std::sqrt(internal::Dot(V, V)); }

namespace internal {
// V divided by Length (VectorLength(V), which the caller has already worked
// out) into Unit; false, leaving Unit alone, for a vector that
// NormalizeVector refuses.
inline bool TryNormalizeVectorOfLength(const TVector3D& V, double Length, TVector3D& Unit) {
  if (!(Length > 0.0) || !std::isfinite(Length)) return false;
  Unit = Round3(V.X / Length, V.Y / Length, V.Z / Length);
  return true;
}

// V divided by its length into Unit; false, leaving Unit alone, for a vector
// that NormalizeVector refuses. For callers that fall back to a default
// without raising (and so without allocating an exception).
inline bool TryNormalizeVector(const TVector3D& V, TVector3D& Unit) {
  return TryNormalizeVectorOfLength(V, VectorLength(V), Unit);
}
}  // namespace internal

// No epsilon: any vector with a positive finite length is normalised. A zero
// length, or fields that are not finite, raise
// E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector.
inline TVector3D NormalizeVector(const TVector3D& V) {
  TVector3D unit;
  if (!internal::TryNormalizeVector(V, unit)) internal::RaiseZeroLengthVector();
  return unit;
}

inline float Distance(const TVector3D& A, const TVector3D& B) {
  const double x = double(A.X) - B.X, y = double(A.Y) - B.Y, z = double(A.Z) - B.Z;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

// The inner product is compared as computed, before any rounding to single.
inline bool ArePerpendicular(const TVector3D& A, const TVector3D& B) { return std::fabs(internal::Dot(A, B)) < 0.001; }

}  // namespace merivo
