#pragma once
// A cubic curve whose single-precision coefficients are widened once for
// many points: each point is worked out in exactly the operations of
// EvaluateCubic, so it is bit for bit the same, without converting twelve
// coefficients again for every point. The colon's walk along its centre line
// and the endoscope coupling's samples evaluate hundreds per step.
//
// X and Y share the two lanes of one SSE2 register: each lane multiplies,
// adds and rounds to single precision exactly as the scalar code does, in
// the same order, so the lanes change the count of instructions, not a bit
// of the result.

#include <emmintrin.h>

#include "maths/Curves.h"

namespace merivo {

class TWideCubic {
 public:
  TWideCubic() = default;
  explicit TWideCubic(const TCubicCurve& Curve)
      : AXY(_mm_set_pd(Curve.A.Y, Curve.A.X)),
        BXY(_mm_set_pd(Curve.B.Y, Curve.B.X)),
        CXY(_mm_set_pd(Curve.C.Y, Curve.C.X)),
        DXY(_mm_set_pd(Curve.D.Y, Curve.D.X)),
        AZ(Curve.A.Z),
        BZ(Curve.B.Z),
        CZ(Curve.C.Z),
        DZ(Curve.D.Z) {}

  // T1 = t, T2 = t * t, T3 = T2 * t, as EvaluateCubic forms them.
  TVector3D At(double T1, double T2, double T3) const {
    const __m128d xy = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(AXY, _mm_set1_pd(T3)), _mm_mul_pd(BXY, _mm_set1_pd(T2))),
                   _mm_mul_pd(CXY, _mm_set1_pd(T1))),
        DXY);
    const __m128 rounded = _mm_cvtpd_ps(xy);
    return {_mm_cvtss_f32(rounded), _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1)),
            static_cast<float>(AZ * T3 + BZ * T2 + CZ * T1 + DZ)};
  }
  TVector3D At(double T) const {
    const double t2 = T * T;
    return At(T, t2, t2 * T);
  }

 private:
  __m128d AXY = _mm_setzero_pd(), BXY = _mm_setzero_pd(), CXY = _mm_setzero_pd(), DXY = _mm_setzero_pd();
  double AZ = 0.0, BZ = 0.0, CZ = 0.0, DZ = 0.0;
};

}  // namespace merivo
