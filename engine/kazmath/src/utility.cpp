/*
 * Squares scalars for vector lengths and converts degrees to radians.
 */
#include "kazmath/utility.h"

kmScalar kmSQR(kmScalar s) {
    return s * s;
}

kmScalar kmDegreesToRadians(kmScalar degrees) {
    return degrees * 0.017453f;
}
