#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/color.h"
#include "engine/core/mathf.h"
#include "engine/core/matrix.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace vk {
namespace {

std::string Str(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.6g, %.6g, %.6g)", v.x, v.y, v.z);
    return buf;
}

std::string Str(Quat q) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.6g, %.6g, %.6g, %.6g)", q.x, q.y, q.z, q.w);
    return buf;
}

const Quat kYaw90 = AngleAxis(90, kVec3Up);

TEST(MathScalar, UnitySemantics) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    const Case cases[] = {
        // Repeat stays in [0, length) for negative input, unlike fmod.
        {"Repeat(-1, 360)", Repeat(-1, 360), 359},
        {"Repeat(370, 360)", Repeat(370, 360), 10},
        // A tiny negative must not round up to length itself.
        {"Repeat(-1e-7, 360)", Repeat(-1e-7f, 360), 0},
        // DeltaAngle takes the short way round, across the 0/360 seam.
        {"DeltaAngle(350, 10)", DeltaAngle(350, 10), 20},
        {"DeltaAngle(10, 350)", DeltaAngle(10, 350), -20},
        {"DeltaAngle(0, 540)", DeltaAngle(0, 540), 180},
        // Lerp clamps t, LerpUnclamped extrapolates.
        {"Lerp t=2", Lerp(10, 20, 2), 20},
        {"Lerp t=-1", Lerp(10, 20, -1), 10},
        {"LerpUnclamped t=2", LerpUnclamped(10, 20, 2), 30},
        // InverseLerp clamps, and an empty range gives 0 instead of NaN.
        {"InverseLerp inside", InverseLerp(10, 20, 12.5f), 0.25f},
        {"InverseLerp beyond", InverseLerp(10, 20, 30), 1},
        {"InverseLerp a == b", InverseLerp(5, 5, 5), 0},
        // MoveTowards steps by maxDelta in either direction and never overshoots.
        {"MoveTowards up", MoveTowards(0, 10, 3), 3},
        {"MoveTowards down", MoveTowards(0, -10, 3), -3},
        {"MoveTowards arrives", MoveTowards(9, 10, 3), 10},
        {"Clamp below", Clamp(-2.0f, -1.0f, 1.0f), -1},
        {"Clamp01 above", Clamp01(1.5f), 1},
        // Unity's Sign treats zero as positive.
        {"Sign(0)", Sign(0), 1},
        {"Sign(-0.5)", Sign(-0.5f), -1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(MathScalar, Approximately) {
    struct Case {
        float a, b;
        bool want;
    };
    const Case cases[] = {
        // Relative: a millionth of the magnitude...
        {1000000.0f, 1000000.5f, true},
        {1.0f, 1.00001f, false},
        // ...so tiny values only match tiny values.
        {1e-7f, 2e-7f, false},
        {0.0f, 0.0f, true},
        {0.1f + 0.2f, 0.3f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Approximately(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(MathVector, CrossFollowsLeftHandedBasis) {
    struct Case {
        Vec3 a, b, want;
    };
    const Case cases[] = {
        // up x right points back in a left-handed, z-forward world.
        {kVec3Up, kVec3Right, kVec3Back},
        // up x forward is right: what LookRotation relies on to build its frame.
        {kVec3Up, kVec3Forward, kVec3Right},
        // forward x up is left: order matters.
        {kVec3Forward, kVec3Up, kVec3Left},
        {kVec3Right, kVec3Up, kVec3Forward},
        {kVec3Forward, kVec3Right, kVec3Up},
        // Not a unit result: the magnitude is |a||b|sin.
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
    };
    for (const Case& c : cases) EXPECT_EQ(Cross(c.a, c.b), c.want) << Str(c.a) << " x " << Str(c.b);
}

// The orbit camera builds its basis from an up direction: right = up x (1,0,0),
// forward = up x right, which expands to (-(y*y + z*z), x*y, x*z) of up.
TEST(MathVector, OrbitBasisFromUp) {
    const Vec3 ups[] = {
        kVec3Up,                         // world up: right (0,0,-1), forward (-1,0,0)
        Normalize(Vec3{0.3f, 1, 0.2f}),  // a tilted target's own up
        Normalize(Vec3{0, 0.6f, -0.8f}),
    };
    for (Vec3 up : ups) {
        Vec3 right = Cross(up, kVec3Right);
        Vec3 forward = Cross(up, right);
        EXPECT_TRUE(ApproxEqual(right, {0, up.z, -up.y})) << Str(up);
        EXPECT_TRUE(ApproxEqual(forward, {-(up.y * up.y + up.z * up.z), up.x * up.y, up.x * up.z}))
            << Str(up);
    }
    EXPECT_EQ(Cross(kVec3Up, Cross(kVec3Up, kVec3Right)), (Vec3{-1, 0, 0}));
}

TEST(MathVector, DirectionalOperations) {
    struct Case {
        const char* what;
        Vec3 got, want;
    };
    const Case cases[] = {
        {"Normalize 3-4-0", Normalize(Vec3{3, 4, 0}), {0.6f, 0.8f, 0}},
        // At or below length 1e-5 there is no usable direction: zero, not a blown-up vector.
        {"Normalize tiny", Normalize(Vec3{9e-6f, 0, 0}), kVec3Zero},
        {"Normalize tiny diagonal", Normalize(Vec3{5e-6f, 5e-6f, 5e-6f}), kVec3Zero},
        {"Normalize just above cut-off", Normalize(Vec3{0, 2e-5f, 0}), kVec3Up},
        {"Normalize zero", Normalize(kVec3Zero), kVec3Zero},
        {"Project onto axis", Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}},
        // A zero normal projects to zero instead of NaN.
        {"Project onto zero", Project({3, 4, 5}, kVec3Zero), kVec3Zero},
        {"ProjectOnPlane", ProjectOnPlane({3, 4, 5}, kVec3Up), {3, 0, 5}},
        {"MoveTowards steps", MoveTowards(kVec3Zero, {10, 0, 0}, 4), {4, 0, 0}},
        {"MoveTowards arrives", MoveTowards(Vec3{9, 0, 0}, {10, 0, 0}, 4), {10, 0, 0}},
        {"Lerp clamps t", Lerp(kVec3Zero, {2, 4, 6}, 1.5f), {2, 4, 6}},
        {"Min", Min(Vec3{1, 5, -3}, {2, -1, 0}), {1, -1, -3}},
        {"Max", Max(Vec3{1, 5, -3}, {2, -1, 0}), {2, 5, 0}},
        {"Scale", Scale(Vec3{1, 2, 3}, {4, 5, -6}), {4, 10, -18}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ApproxEqual(c.got, c.want, 1e-5f)) << c.what << ": " << Str(c.got);

    struct Case2 {
        const char* what;
        Vec2 got, want;
    };
    const Case2 cases2[] = {
        {"Vec2 Normalize tiny", Normalize(Vec2{0, 9e-6f}), kVec2Zero},
        {"Vec2 Normalize", Normalize(Vec2{0, -3}), {0, -1}},
    };
    for (const Case2& c : cases2) EXPECT_TRUE(ApproxEqual(c.got, c.want, 1e-5f)) << c.what;
}

TEST(MathVector, AngleInDegrees) {
    struct Case {
        Vec3 a, b;
        float want;
    };
    const Case cases[] = {
        {kVec3Right, kVec3Up, 90},
        {kVec3Forward, kVec3Back, 180},
        // Length does not matter.
        {{5, 0, 0}, {1, 1, 0}, 45},
        // Small angles keep their precision (acos of the dot would give 0 or 0.0198).
        {{1, 0, 0}, {1, 1e-3f, 0}, 0.0572958f},
        // A zero vector has no direction: 0, not NaN.
        {kVec3Zero, kVec3Up, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Angle(c.a, c.b), c.want, 1e-4f) << Str(c.a) << " vs " << Str(c.b);
}

TEST(MathColor, LerpClampsEveryChannel) {
    struct Case {
        Color a, b;
        float t;
        Color want;
    };
    const Case cases[] = {
        {kBlack, kWhite, 0.25f, {0.25f, 0.25f, 0.25f, 1}},
        // Alpha interpolates too: fading to clear.
        {kRed, kClear, 0.5f, {0.5f, 0, 0, 0.5f}},
        {kRed, kGreen, 3.0f, kGreen},
    };
    for (const Case& c : cases) EXPECT_EQ(Lerp(c.a, c.b, c.t), c.want) << "t=" << c.t;
}

TEST(MathQuat, EulerAppliesZThenXThenY) {
    struct Case {
        Vec3 euler, in, want;
    };
    const Case cases[] = {
        // Positive x pitches forward down.
        {{90, 0, 0}, kVec3Forward, kVec3Down},
        // Positive y turns forward to the right.
        {{0, 90, 0}, kVec3Forward, kVec3Right},
        // Positive z rolls right to up.
        {{0, 0, 90}, kVec3Right, kVec3Up},
        // x before y: right stays right under x, then y turns it back (y before x gives up).
        {{90, 90, 0}, kVec3Right, kVec3Back},
        // z before y: up rolls to left, then y turns it forward (y before z gives left).
        {{0, 90, 90}, kVec3Up, kVec3Forward},
        // z before x: right rolls to up, then x tips it forward (x before z gives up).
        {{90, 0, 90}, kVec3Right, kVec3Forward},
    };
    for (const Case& c : cases) {
        Vec3 got = Euler(c.euler) * c.in;
        EXPECT_TRUE(ApproxEqual(got, c.want, 1e-5f))
            << "Euler" << Str(c.euler) << " * " << Str(c.in) << " = " << Str(got);
    }
}

TEST(MathQuat, EulerAnglesReadsBackLikeUnity) {
    struct Case {
        Vec3 in, want;
    };
    const Case cases[] = {
        // Negative angles read back in [0, 360).
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 350, 359}, {10, 350, 359}},
        // Identity sits on the 0/360 seam and must still come back inside [0, 360).
        {{0, 0, 0}, {0, 0, 0}},
        // x is kept within [-90, 90]: beyond it the same rotation is spelled with y and z + 180.
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 10, 20}, {0, 190, 200}},
        // Gimbal lock: at x = 90 only y - z matters, and z reads back 0.
        {{90, 30, 20}, {90, 10, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        // At x = -90 it is y + z.
        {{-90, 30, 20}, {270, 50, 0}},
        // Just off the pole all three are still distinct.
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
    };
    for (const Case& c : cases) {
        Vec3 got = EulerAngles(Euler(c.in));
        for (float a : {got.x, got.y, got.z}) {
            EXPECT_GE(a, 0.0f) << Str(c.in);
            EXPECT_LT(a, 360.0f) << Str(c.in);
        }
        // Within [0, 360), a zero DeltaAngle means the same number (so -90 cannot pass for 270).
        EXPECT_NEAR(DeltaAngle(got.x, c.want.x), 0, 2e-3f) << Str(c.in) << " -> " << Str(got);
        EXPECT_NEAR(DeltaAngle(got.y, c.want.y), 0, 2e-3f) << Str(c.in) << " -> " << Str(got);
        EXPECT_NEAR(DeltaAngle(got.z, c.want.z), 0, 2e-3f) << Str(c.in) << " -> " << Str(got);
        EXPECT_TRUE(ApproxEqual(Euler(got), Euler(c.in)))
            << Str(c.in) << " -> " << Str(got) << " does not restore the orientation";
    }
}

TEST(MathQuat, EulerAnglesRestoresArbitraryRotations) {
    struct Case {
        Quat q;
    };
    const Case cases[] = {
        {AngleAxis(73, {1, 2, 3})},
        {AngleAxis(-170, {0.3f, -1, 0.2f})},
        // Built by products, as a transform chain would.
        {AngleAxis(40, kVec3Up) * AngleAxis(50, kVec3Right) * AngleAxis(-20, kVec3Forward)},
        // Near gimbal lock, reached without going through Euler.
        {AngleAxis(90.001f, kVec3Right) * AngleAxis(33, kVec3Forward)},
        {AngleAxis(25, kVec3Up) * AngleAxis(-89.9999f, kVec3Right) * AngleAxis(-60, kVec3Forward)},
    };
    for (const Case& c : cases) {
        Vec3 e = EulerAngles(c.q);
        EXPECT_TRUE(ApproxEqual(Euler(e), c.q)) << Str(c.q) << " -> " << Str(e);
    }
}

TEST(MathQuat, RotatesVectors) {
    struct Case {
        const char* what;
        Quat q;
        Vec3 in, want;
    };
    const Case cases[] = {
        {"AngleAxis 90 about up", AngleAxis(90, kVec3Up), kVec3Forward, kVec3Right},
        // The axis need not be unit length.
        {"AngleAxis long axis", AngleAxis(90, {0, 7, 0}), kVec3Forward, kVec3Right},
        {"AngleAxis negative", AngleAxis(-90, kVec3Forward), kVec3Right, kVec3Down},
        {"AngleAxis 180", AngleAxis(180, kVec3Right), kVec3Up, kVec3Down},
        {"AngleAxis diagonal 120", AngleAxis(120, {1, 1, 1}), kVec3Right, kVec3Up},
        // A zero axis means identity (unit length, so it composes without shrinking anything).
        {"AngleAxis zero axis", AngleAxis(90, kVec3Zero) * kYaw90, kVec3Forward, kVec3Right},
        // a * b applies b first: pitch forward down, then yaw leaves down alone.
        {"yaw * pitch", kYaw90 * AngleAxis(90, kVec3Right), kVec3Forward, kVec3Down},
        // ...while yaw first turns forward right, which the pitch leaves alone.
        {"pitch * yaw", AngleAxis(90, kVec3Right) * kYaw90, kVec3Forward, kVec3Right},
        {"Inverse undoes", Inverse(Euler(30, 40, 50)) * Euler(30, 40, 50), {1, 2, 3}, {1, 2, 3}},
        // Inverse of a non-unit quaternion is still the inverse rotation (scaled by 1/|q|^2).
        {"Inverse of scaled",
         Quat{0, 2 * kYaw90.y, 0, 2 * kYaw90.w} * Inverse(Quat{0, 2 * kYaw90.y, 0, 2 * kYaw90.w}),
         kVec3Right, kVec3Right},
        {"Normalize scaled", Normalize(Quat{0, 3 * kYaw90.y, 0, 3 * kYaw90.w}), kVec3Forward,
         kVec3Right},
        {"Normalize zero", Normalize(Quat{0, 0, 0, 0}), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Vec3 got = c.q * c.in;
        EXPECT_TRUE(ApproxEqual(got, c.want, 1e-5f)) << c.what << ": " << Str(got);
    }
}

TEST(MathQuat, AnglesBetweenAndAbout) {
    struct Case {
        const char* what;
        float got, want;
    };
    float toAngle = 0;
    Vec3 toAxis;
    ToAngleAxis(AngleAxis(120, {0, 0, -2}), toAngle, toAxis);
    const Case cases[] = {
        {"Angle 90", Angle(Quat::Identity(), kYaw90), 90},
        // q and -q are one rotation.
        {"Angle q vs -q", Angle(kYaw90, Quat{0, -kYaw90.y, 0, -kYaw90.w}), 0},
        // The short way across the seam.
        {"Angle 10 vs 350", Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20},
        {"Angle small", Angle(Quat::Identity(), AngleAxis(0.01f, kVec3Right)), 0.01f},
        {"ToAngleAxis angle", toAngle, 120},
        {"ToAngleAxis axis z", toAxis.z, -1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-3f) << c.what;
}

TEST(MathQuat, LookRotation) {
    const float r = 0.70710678f;
    struct Case {
        const char* what;
        Vec3 forward, up, wantForward, wantUp;
    };
    const Case cases[] = {
        {"straight ahead", kVec3Forward, kVec3Up, kVec3Forward, kVec3Up},
        // Looking right: local right ends up pointing back (checked through up and forward).
        {"right", kVec3Right, kVec3Up, kVec3Right, kVec3Up},
        {"behind", kVec3Back, kVec3Up, kVec3Back, kVec3Up},
        // Forward and up hint need not be unit length.
        {"unnormalised", {0, 0, 4}, {0, 9, 0}, kVec3Forward, kVec3Up},
        // Looking 45 degrees up: local up leans back, as close to world up as it can be.
        {"pitched up", {0, 1, 1}, kVec3Up, {0, r, r}, {0, r, -r}},
        // The up hint wins over world up: a 45 degree roll.
        {"rolled", kVec3Forward, {1, 1, 0}, kVec3Forward, {r, r, 0}},
        // An up hint not perpendicular to forward is only approximated.
        {"leaning hint", kVec3Right, {1, 1, 0}, kVec3Right, kVec3Up},
        // Parallel to up: forward is still honoured, pitched as from identity.
        {"straight up", kVec3Up, kVec3Up, kVec3Up, kVec3Back},
        {"straight down", kVec3Down, kVec3Up, kVec3Down, kVec3Forward},
        {"zero up hint", kVec3Right, kVec3Zero, kVec3Right, kVec3Up},
        // No direction to look along: identity.
        {"zero forward", kVec3Zero, kVec3Up, kVec3Forward, kVec3Up},
    };
    for (const Case& c : cases) {
        Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f) << c.what;
        EXPECT_TRUE(ApproxEqual(q * kVec3Forward, c.wantForward, 1e-5f))
            << c.what << ": forward " << Str(q * kVec3Forward);
        EXPECT_TRUE(ApproxEqual(q * kVec3Up, c.wantUp, 1e-5f))
            << c.what << ": up " << Str(q * kVec3Up);
    }
}

TEST(MathQuat, FromToRotationTakesShortestTurn) {
    struct Case {
        Vec3 from, to;
        float wantDegrees;
    };
    const Case cases[] = {
        {kVec3Forward, kVec3Right, 90},
        {{2, 0, 0}, {0, 0, 3}, 90},
        {{1, 1, 0}, {1, 1, 0}, 0},
        // Opposite directions need a chosen axis; every one of these must still land.
        {kVec3Forward, kVec3Back, 180},
        {kVec3Up, kVec3Down, 180},
        {kVec3Right, kVec3Left, 180},
        {{1, 2, 3}, {-1, -2, -3}, 180},
    };
    for (const Case& c : cases) {
        Quat q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(ApproxEqual(q * Normalize(c.from), Normalize(c.to), 1e-5f))
            << Str(c.from) << " -> " << Str(c.to) << " gives " << Str(q * Normalize(c.from));
        EXPECT_NEAR(Angle(Quat::Identity(), q), c.wantDegrees, 1e-2f) << Str(c.from);
    }
}

TEST(MathQuat, InterpolationAndTurning) {
    struct Case {
        const char* what;
        Quat got, want;
    };
    const Quat negYaw90{0, -kYaw90.y, 0, -kYaw90.w};
    const Case cases[] = {
        {"Slerp half", Slerp(Quat::Identity(), kYaw90, 0.5f), AngleAxis(45, kVec3Up)},
        {"Slerp clamps t", Slerp(Quat::Identity(), kYaw90, 2), kYaw90},
        {"SlerpUnclamped extrapolates", SlerpUnclamped(Quat::Identity(), kYaw90, 2),
         AngleAxis(180, kVec3Up)},
        // -q is the same target: no detour the long way round.
        {"Slerp to -q", Slerp(Quat::Identity(), negYaw90, 0.5f), AngleAxis(45, kVec3Up)},
        {"Slerp across seam", Slerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Quat::Identity()},
        {"Lerp half", Lerp(Quat::Identity(), kYaw90, 0.5f), AngleAxis(45, kVec3Up)},
        {"RotateTowards steps", RotateTowards(Quat::Identity(), kYaw90, 30),
         AngleAxis(30, kVec3Up)},
        {"RotateTowards stops at target", RotateTowards(Quat::Identity(), kYaw90, 200), kYaw90},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ApproxEqual(c.got, c.want)) << c.what << ": " << Str(c.got);
}

TEST(MathQuat, ApproxEqualTreatsNegationAsSame) {
    struct Case {
        Quat a, b;
        bool want;
    };
    const Case cases[] = {
        {kYaw90, Quat{-kYaw90.x, -kYaw90.y, -kYaw90.z, -kYaw90.w}, true},
        {Quat::Identity(), Quat{0, 0, 0, -1}, true},
        // One degree apart is a different rotation.
        {Quat::Identity(), AngleAxis(1, kVec3Up), false},
        {kYaw90, AngleAxis(-90, kVec3Up), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApproxEqual(c.a, c.b), c.want) << Str(c.a) << " vs " << Str(c.b);
}

TEST(MathMatrix, TransformsPointsAndVectors) {
    struct Case {
        const char* what;
        Mat4 m;
        Vec3 in, wantPoint, wantVector;
    };
    const Mat4 move = TRS({10, 0, 0}, Quat::Identity(), kVec3One);
    const Mat4 turn = TRS(kVec3Zero, kYaw90, kVec3One);
    const Case cases[] = {
        // Scale first (x doubled), then the yaw turns +x to -z, then translate.
        {"TRS", TRS({1, 2, 3}, kYaw90, {2, 1, 1}), kVec3Right, {1, 2, 1}, {0, 0, -2}},
        // Scale acts on local axes, before the turn: scaling after it would leave length 1 here.
        {"TRS scales local axes",
         TRS(kVec3Zero, kYaw90, {1, 1, 3}),
         kVec3Forward,
         {3, 0, 0},
         {3, 0, 0}},
        {"TRS general",
         TRS({-4, 5, 6}, Euler(90, 0, 0), {1, 2, 3}),
         {0, 1, 0},
         {-4, 5, 8},
         {0, 0, 2}},
        // Every axis scaled differently and a roll: x goes to y, y to -x.
        {"TRS all axes",
         TRS({1, 2, 3}, Euler(0, 0, 90), {2, 3, 4}),
         kVec3One,
         {-2, 4, 7},
         {-3, 2, 4}},
        // A * B applies B first: turn, then move...
        {"move * turn", move * turn, kVec3Forward, {11, 0, 0}, kVec3Right},
        // ...or move, then turn the moved point about the origin.
        {"turn * move", turn * move, kVec3Forward, {1, 0, -10}, kVec3Right},
        // The transpose of a rotation is its inverse.
        {"Transpose", Transpose(turn), kVec3Right, kVec3Forward, kVec3Forward},
    };
    for (const Case& c : cases) {
        Vec3 point = MultiplyPoint(c.m, c.in);
        Vec3 vector = MultiplyVector(c.m, c.in);
        EXPECT_TRUE(ApproxEqual(point, c.wantPoint, 1e-5f)) << c.what << ": point " << Str(point);
        EXPECT_TRUE(ApproxEqual(vector, c.wantVector, 1e-5f))
            << c.what << ": vector " << Str(vector);
    }
}

TEST(MathMatrix, InverseUndoes) {
    struct Case {
        const char* what;
        Mat4 m;
    };
    Mat4 general;
    const float values[16] = {2, 1, 0, 3, -1, 4, 2, 0, 0, 5, 1, -2, 1, 0, 3, 6};
    for (int i = 0; i < 16; ++i) general.m[i] = values[i];
    const Case cases[] = {
        {"TRS", TRS({3, -2, 7}, Euler(20, 130, -45), {2, 0.5f, 3})},
        {"Perspective", Perspective(60, 16.0f / 9.0f, 0.1f, 1000)},
        {"Orthographic", Orthographic(-8, 4, -3, 5, 0.5f, 50)},
        {"LookAtView", LookAtView({1, 2, 3}, {-4, 0, 9})},
        // No affine structure at all: a non-zero bottom row.
        {"general", general},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ApproxEqual(Inverse(c.m) * c.m, Mat4::Identity(), 1e-4f)) << c.what;
        EXPECT_TRUE(ApproxEqual(c.m * Inverse(c.m), Mat4::Identity(), 1e-4f)) << c.what;
    }
    // Zero scale flattens space; there is nothing to invert.
    EXPECT_EQ(Inverse(TRS({1, 2, 3}, kYaw90, {1, 0, 1})), Mat4{});
}

TEST(MathMatrix, ViewProjectionPutsForwardIntoScreen) {
    struct Case {
        const char* what;
        Mat4 viewProj;
        Vec3 world;
        Vec3 wantNdc;
        float wantW;
    };
    // 90 degrees, square: x and y in NDC are x/depth and y/depth.
    const Mat4 persp = Perspective(90, 1, 1, 100);
    const Mat4 ahead = persp * LookAtView(kVec3Zero, kVec3Forward);
    // Looking along -x from +x, our left-handed right is +z.
    const Mat4 west = persp * LookAtView({10, 0, 0}, kVec3Zero);
    const Mat4 ortho = Orthographic(-2, 2, -1, 1, 1, 11) * LookAtView(kVec3Zero, {0, 0, 5});
    const Case cases[] = {
        {"centre", ahead, {0, 0, 5}, {0, 0, 0.616162f}, 5},
        // Depth maps near to -1 and far to +1, and w is the distance ahead.
        {"near plane", ahead, {0, 0, 1}, {0, 0, -1}, 1},
        {"far plane", ahead, {0, 0, 100}, {0, 0, 1}, 100},
        // World right and up stay right and up on screen: no mirror from the z flip.
        {"right", ahead, {1, 0, 5}, {0.2f, 0, 0.616162f}, 5},
        {"up", ahead, {0, 2, 5}, {0, 0.4f, 0.616162f}, 5},
        {"turned camera", west, {0, 0, 0}, {0, 0, 0.818182f}, 10},
        {"turned camera right", west, {0, 0, 5}, {0.5f, 0, 0.818182f}, 10},
        {"turned camera up", west, {0, 5, 0}, {0, 0.5f, 0.818182f}, 10},
        {"ortho corner", ortho, {2, 1, 11}, {1, 1, 1}, 1},
        {"ortho near", ortho, {-2, -1, 1}, {-1, -1, -1}, 1},
    };
    for (const Case& c : cases) {
        Vec4 clip = c.viewProj * Vec4{c.world.x, c.world.y, c.world.z, 1};
        EXPECT_NEAR(clip.w, c.wantW, 1e-4f) << c.what;
        Vec3 ndc = MultiplyPoint(c.viewProj, c.world);
        EXPECT_TRUE(ApproxEqual(ndc, c.wantNdc, 1e-4f)) << c.what << ": " << Str(ndc);
    }
}

}  // namespace
}  // namespace vk
