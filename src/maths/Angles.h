#pragma once
// Angle conversions. Angles are in radians unless a name says otherwise.

namespace merivo {

inline constexpr double Pi = 3.14159265358979323846;

inline constexpr double RadiansToDegrees(double X) { return X * 57.295779513082320877; }
inline constexpr double DegreesToRadians(double X) { return X * 0.017453292519943295769; }

// The same angle in [-Pi, Pi). Pi itself maps to -Pi. A value that is not
// finite raises EInvalidFloatingPointOperation.
double WrapAngle(double X);

}  // namespace merivo
