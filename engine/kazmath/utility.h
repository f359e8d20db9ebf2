#ifndef KAZMATH_UTILITY_H
#define KAZMATH_UTILITY_H

// Scalar helpers of the matrix library.

typedef float kmScalar;

#define kmPI 3.14159265358979323846f

// s * s.
kmScalar kmSQR(kmScalar s);
// Uses 0.017453 per degree (not the exact pi / 180); the renderer's angles were tuned with it.
kmScalar kmDegreesToRadians(kmScalar degrees);

#endif
