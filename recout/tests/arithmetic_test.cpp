// Named quantities, rounding points and counted loops.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "recout/arithmetic.hpp"

namespace {

using recout::extended;
using recout::real;
using recout::trip_count;

TEST(TripCount, CountsThePassesOfTheTimeLoops) {
  const real zero = 0.0F;
  EXPECT_EQ(trip_count(zero, real(0.02F), real(0.0001F)), 201);
  EXPECT_EQ(trip_count(zero, real(0.01F), real(0.0001F)), 101);
  EXPECT_EQ(trip_count(real(0.01F), real(0.02F), real(0.0001F)), 101);
  EXPECT_EQ(trip_count(zero, real(0.02F), real(0.00005F)), 401);
}

TEST(TripCount, AStopBelowTheFirstValueGivesNoPass) {
  EXPECT_EQ(trip_count(1.0F, 0.5F, 0.1F), -3);
  EXPECT_EQ(trip_count(1.0F, 0.0F, 0.5F), -1);
  EXPECT_EQ(trip_count(1.0F, 0.95F, 0.1F), 0);
}

TEST(TripCount, TruncatesTowardZero) {
  EXPECT_EQ(trip_count(0.0F, 0.99F, 0.5F), 2);
  EXPECT_EQ(trip_count(0.0F, 1.0F, 0.5F), 3);
  EXPECT_EQ(trip_count(0.0F, -0.99F, -0.5F), 2);
}

TEST(Real, AnExpressionIsRoundedOnceWhenAssigned) {
  const real third = 1.0F / real(3.0F);
  // Evaluated in the extended type, then rounded to single precision once.
  EXPECT_EQ(third.value(), 1.0F / 3.0F);
  const real a = 16777216.0F;  // 2^24: a + 1 is not a float, a + 1 + 1 is.
  const real sum = a + 1.0F + 1.0F;
  EXPECT_EQ(sum.value(), 16777218.0F);
  real stepwise = a + 1.0F;
  stepwise = stepwise + 1.0F;
  EXPECT_EQ(stepwise.value(), 16777216.0F);
}

TEST(Real, ARunningSumIsRoundedAfterEveryAddition) {
  real sum;
  const real tenth = 0.1F;
  for (int k = 0; k < 10; ++k) sum = sum + tenth;
  EXPECT_NE(sum.value(), 1.0F);
  EXPECT_EQ(sum.value(), 1.00000012F);
}

// A quantity never assigned holds +0, wherever it is made: here in storage
// full of other bytes, where nothing but the class itself sets the value.
TEST(Real, StartsAtPositiveZero) {
  alignas(real) unsigned char storage[sizeof(real)];
  std::memset(storage, 0xFF, sizeof storage);
  const real* never_assigned = new (storage) real;
  EXPECT_EQ(never_assigned->value(), 0.0F);
  EXPECT_FALSE(std::signbit(never_assigned->value()));
}

// In an expression a quantity is its stored float, widened: products and
// sums keep the digits a float would drop until the result is assigned.
TEST(Real, ReadsAsItsStoredValueInTheExtendedType) {
  const real tenth = 0.1L;  // stored as the float nearest 0.1
  EXPECT_EQ(tenth.value(), 0.1F);
  const extended square = tenth * tenth;
  EXPECT_EQ(square, static_cast<extended>(0.1F) * static_cast<extended>(0.1F));
  EXPECT_NE(square, static_cast<extended>(0.1F * 0.1F));
  const real big = 16777216.0F;  // 2^24
  const real one = 1.0F;
  const extended sum = big + one;
  EXPECT_EQ(sum, 16777217.0L);
  const real stored_sum = big + one;
  EXPECT_EQ(stored_sum.value(), 16777216.0F);  // rounded to even when assigned
}

// A handler that throws takes the fault instead of ending the run, on its
// own thread only, and the thread's default comes back when it is removed.
struct thrown_fault {
  recout::fault kind;
};

[[noreturn]] void throw_fault(recout::fault kind) { throw thrown_fault{kind}; }

// The fault of storing what `value` makes, from clear flags.
template <class Value>
recout::fault fault_of(Value value) {
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    const real stored = value();
    ADD_FAILURE() << "stored " << stored.value();
  } catch (const thrown_fault& f) {
    return f.kind;
  }
  return recout::fault::invalid;
}

TEST(FaultHandler, TakesEachFaultOnItsOwnThread) {
  EXPECT_EQ(recout::set_fault_handler(throw_fault), nullptr);
  volatile extended zero = 0;
  volatile extended big = 1e39L;
  EXPECT_EQ(fault_of([&] { return zero / zero; }), recout::fault::invalid);
  EXPECT_EQ(fault_of([&] { return big; }), recout::fault::overflow);
  EXPECT_EQ(fault_of([&] { return 1 / zero; }), recout::fault::divide_by_zero);
  EXPECT_THROW(recout::trip_count(0, 1, zero), thrown_fault);
  // An overflow whose result was never stored leaves its flag: a division
  // by zero after it is named an overflow, as the header says; a division
  // flag left before an overflow does not make it a division.
  EXPECT_EQ(fault_of([&] {
              volatile extended huge = std::numeric_limits<extended>::max();
              const real nothing = 1 / (huge * huge);
              EXPECT_EQ(nothing.value(), 0.0F);
              return 1 / zero;
            }),
            recout::fault::overflow);
  EXPECT_EQ(fault_of([&] {
              volatile extended lost = 1 / zero;
              (void)lost;
              volatile extended huge = std::numeric_limits<extended>::max();
              return huge * huge;
            }),
            recout::fault::overflow);
  std::thread other([] { EXPECT_EQ(recout::set_fault_handler(nullptr), nullptr) << "another thread's handler"; });
  other.join();
  EXPECT_EQ(recout::set_fault_handler(nullptr), throw_fault);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
