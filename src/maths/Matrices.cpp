/*
 * Builds, converts and multiplies the row-by-row matrices declared in Matrices.h. Conversions from
 * the double layout round each item to single. The products work in double and round each output
 * element once, as the vector functions do. The two axis functions write the same three axes, as
 * columns or as rows, so for unit, perpendicular Direction and Up each is the transpose, and so
 * the inverse, of the other.
 */
#include "maths/Matrices.h"

namespace merivo {

TMatrix3x3 MatrixFromDoubleRows(const TVector3DDouble& Row0, const TVector3DDouble& Row1,
                                const TVector3DDouble& Row2) {
  TMatrix3x3 m;
  // Pointers to the three arguments let one loop fill row r from the r-th row vector.
  const TVector3DDouble* rows[3] = {&Row0, &Row1, &Row2};
  for (int r = 0; r < 3; ++r) {
    m(r, 0) = static_cast<float>(rows[r]->X);
    m(r, 1) = static_cast<float>(rows[r]->Y);
    m(r, 2) = static_cast<float>(rows[r]->Z);
  }
  return m;
}

TMatrix3x3 MatrixFromDouble(const TMatrix3x3Double& M) {
  TMatrix3x3 m;
  for (int i = 0; i < 9; ++i) m.Items[i] = static_cast<float>(M.Items[i]);
  return m;
}

TMatrix3x3 RotationMatrixFromAxes(const TVector3D& Direction, const TVector3D& Up) {
  // The side axis is rounded to single before it is stored; for unit, perpendicular Direction and
  // Up it is itself a unit vector to within that rounding.
  const TVector3D side = CrossProduct(Up, Direction);
  return {{side.X, Up.X, Direction.X,  //
           side.Y, Up.Y, Direction.Y,  //
           side.Z, Up.Z, Direction.Z}};
}

TMatrix3x3 InverseRotationMatrixFromAxes(const TVector3D& Direction, const TVector3D& Up) {
  const TVector3D side = CrossProduct(Up, Direction);
  return {{side.X, side.Y, side.Z,  //
           Up.X, Up.Y, Up.Z,        //
           Direction.X, Direction.Y, Direction.Z}};
}

TVector3D MultiplyMatrixVector(const TMatrix3x3& M, const TVector3D& V) {
  const double v[3] = {V.X, V.Y, V.Z};
  double out[3];
  // Each float item is multiplied by a double of v, so the three-term sum is rounded only once,
  // into the result.
  for (int r = 0; r < 3; ++r) out[r] = M(r, 0) * v[0] + M(r, 1) * v[1] + M(r, 2) * v[2];
  return internal::Round3(out[0], out[1], out[2]);
}

TMatrix4x4 MultiplyMatrices4(const TMatrix4x4& A, const TMatrix4x4& B) {
  TMatrix4x4 m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      // A product of two floats is exact in double; the sum of four is rounded to single once,
      // when stored.
      for (int k = 0; k < 4; ++k) sum += double(A(i, k)) * B(k, j);
      m(i, j) = static_cast<float>(sum);
    }
  }
  return m;
}

TVector4D MultiplyMatrixVector4(const TMatrix4x4& M, const TVector4D& V) {
  const double v[4] = {V.X, V.Y, V.Z, V.W};
  double out[4];
  for (int r = 0; r < 4; ++r) out[r] = M(r, 0) * v[0] + M(r, 1) * v[1] + M(r, 2) * v[2] + M(r, 3) * v[3];
  return MakeVector4D(out[0], out[1], out[2], out[3]);
}

TMatrix4x4 TransposeMatrix4(const TMatrix4x4& M) {
  TMatrix4x4 t;
  // Every element is written once; the diagonal is copied onto itself.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(c, r) = M(r, c);
  return t;
}

}  // namespace merivo
