// The map of the plane: images of points, the order of its steps, and its faults.
#include "engine/Transform.h"
#include "ext/Extended.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Transform, ImagesOfPoints)
{
    struct Case {
        double x, y, fx, fy;
    } cases[] = {
        {0, 0, 2, -1},
        {4, 1, 16, 5},
        {1, 4, -1, 4},
        {-0.0, 1, 0, -1}, // negative zero is not negative for the square root
        // 4 - 2 sqrt(2) + 2 and sqrt(2) + 4 - 1, each step rounded to 64 bits, stored once
        {2, 2, 0x1.95f619980c433p+1, 0x1.1a827999fcef3p+2},
    };
    for (const Case &c : cases) {
        const TPoint2D P{c.x, c.y, 7};
        TPoint2D Q{9, 9, 9};
        Transform(P, Q);
        EXPECT_EQ(Q.x, c.fx) << c.x << "," << c.y;
        EXPECT_EQ(Q.y, c.fy) << c.x << "," << c.y;
        EXPECT_EQ(Q.z, 9);
        // P and Q may be one record.
        TPoint2D R = P;
        Transform(R, R);
        EXPECT_EQ(R.x, Q.x);
        EXPECT_EQ(R.y, Q.y);
    }
}

TEST(Transform, NegativeCoordinatesFailInTheirStep)
{
    TPoint2D Q{9, 9, 9};
    EXPECT_THROW(Transform(TPoint2D{1, -1, 0}, Q), ext::InvalidOperation);
    EXPECT_EQ(Q.x, 9); // untouched: the first step failed
    EXPECT_EQ(Q.y, 9);
    EXPECT_THROW(Transform(TPoint2D{-1, 1, 0}, Q), ext::InvalidOperation);
    EXPECT_EQ(Q.x, 1); // 1 - 2 + 2, stored before the square root of x failed
    EXPECT_EQ(Q.y, 9);
    // A result beyond the 64-bit range overflows when stored.
    EXPECT_THROW(Transform(TPoint2D{1e300, 0, 0}, Q), ext::Overflow);
}
