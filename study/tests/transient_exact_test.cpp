// The exact response against a closed form of its own at 50 digits: the
// eigenvectors of the circuit's matrix, complex where the pair is, with
// Boost.Multiprecision. Stiff circuits (a coil of 30 uH, a capacitance of
// 1e-30 F and of the smallest float), long intervals, oscillating circuits
// and the neighbourhood of the double eigenvalue, where the extended type's
// closed form must neither overflow nor lose its digits.
#include <gtest/gtest.h>

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_complex.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "edited_problem.hpp"
#include "transient_study.hpp"

namespace {

using namespace transient::study;
using big = boost::multiprecision::cpp_bin_float_50;
using big_complex = boost::multiprecision::cpp_complex_50;
using pair = std::array<big, 2>;
// The source's phase, whose product omega t reaches 10^37 for the largest
// frequency: in a decimal type of 150 digits, so that its remainder by
// 2 pi keeps 50 of them.
using long_phase = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<150>>;

program with(int n, const ::study::tests::changes& edits) {
  const program& built_in = transient_program(n);
  return transient_program_of(
      ::study::tests::edited_problem(*built_in.quantities, built_in.values, edits, transient_quantities()));
}

// The response at 50 digits from the same matrix and source: x(t) =
// sum of c_k e^{lambda_k t} v_k over the eigenvectors v_k = (a01, lambda_k -
// a00), plus Im(z e^{i (omega t + psi)}) while the source is on.
class closed_form {
 public:
  closed_form(const matrix& m, long double omega, long double psi, long double start, long double t1)
      : a00_(m.a[0][0]), a01_(m.a[0][1]), a10_(m.a[1][0]), a11_(m.a[1][1]), omega_(omega), psi_(psi), start_(start),
        t1_(t1) {
    const big mean = (a00_ + a11_) / 2;
    const big det = a00_ * a11_ - a01_ * a10_;
    const big q = mean * mean - det;
    if (q < 0) {
      const big w = sqrt(-q);
      lambda_[0] = big_complex(mean, -w);
      lambda_[1] = big_complex(mean, w);
    } else {
      const big larger = mean < 0 ? mean - sqrt(q) : mean + sqrt(q);
      lambda_[0] = big_complex(larger);
      lambda_[1] = big_complex(det / larger);
    }
    const big_complex i_omega(big(0), omega_);
    const big_complex drive{big(m.drive)};
    z_[0] = drive * (i_omega - a11_) / ((i_omega - a00_) * (i_omega - a11_) - a01_ * a10_);
    z_[1] = a10_ * z_[0] / (i_omega - a11_);
    const pair p = particular(start_);
    const pair h = free({-p[0], -p[1]}, big(t1_) - start_);
    const pair p1 = particular(t1_);
    at_t1_ = {h[0] + p1[0], h[1] + p1[1]};
  }

  const big_complex& eigenvalue(int k) const { return lambda_[k]; }

  pair at(long double t) const {
    if (t > t1_) return free(at_t1_, big(t) - t1_);
    const pair p = particular(start_);
    const pair h = free({-p[0], -p[1]}, big(t) - start_);
    const pair now = particular(t);
    return {h[0] + now[0], h[1] + now[1]};
  }

 private:
  pair particular(big t) const {
    const long_phase whole = long_phase(omega_) * long_phase(t) + long_phase(psi_);
    const long_phase turn_of = 2 * boost::math::constants::pi<long_phase>();
    const big phase(whole - floor(whole / turn_of) * turn_of);
    const big_complex turn(cos(phase), sin(phase));
    return {(z_[0] * turn).imag(), (z_[1] * turn).imag()};
  }

  pair free(const pair& from, big t) const {
    const big_complex v0[2] = {big_complex(a01_), lambda_[0] - a00_};
    const big_complex v1[2] = {big_complex(a01_), lambda_[1] - a00_};
    const big_complex det = v0[0] * v1[1] - v1[0] * v0[1];
    const big_complex c0 = (from[0] * v1[1] - v1[0] * from[1]) / det;
    const big_complex c1 = (v0[0] * from[1] - from[0] * v0[1]) / det;
    const big_complex e0 = c0 * exp(lambda_[0] * t);
    const big_complex e1 = c1 * exp(lambda_[1] * t);
    return {(e0 * v0[0] + e1 * v1[0]).real(), (e0 * v0[1] + e1 * v1[1]).real()};
  }

  big a00_, a01_, a10_, a11_, omega_, psi_, start_, t1_;
  big_complex lambda_[2];
  big_complex z_[2];
  pair at_t1_;
};

// The largest differences of the extended type's exact response from the
// closed form: relative to each state's peak over the interval, and after
// t1 relative to the state's own size there (the peaks' units), which the
// free response keeps above zero however far it decays.
struct differences {
  double of_peak = 0;
  double of_state = 0;
  double of_eigenvalues = 0;  // each eigenvalue's relative difference
};

differences compare(const program& p) {
  const matrix m = matrix_of(p, arithmetic::program);
  const exact_response exact(m, p.d.omega, p.d.psi, p.d.start, p.d.t1);
  const closed_form truth(m, p.d.omega, p.d.psi, p.d.start, p.d.t1);
  const long double start = p.d.start;
  const long double t1 = p.d.t1;
  const long double span = static_cast<long double>(p.d.t2) - start;
  std::vector<long double> times;
  constexpr int samples = 2000;
  for (int k = 0; k <= samples; ++k) times.push_back(start + span * k / samples);
  // Just before and after t1, and the first instants of the start.
  for (const long double t : {t1, std::nextafter(t1, 0.0L), t1 + span * 1e-9L, start + span * 1e-12L}) times.push_back(t);
  std::vector<pair> expected;
  big peak_i = 0;
  big peak_u = 0;
  for (const long double t : times) {
    expected.push_back(truth.at(t));
    peak_i = std::max(peak_i, big(abs(expected.back()[0])));
    peak_u = std::max(peak_u, big(abs(expected.back()[1])));
  }
  differences d;
  const auto lambda = eigenvalues(m);
  for (int k = 0; k < 2; ++k) {
    const big_complex ours(big(lambda[k].real()), big(lambda[k].imag()));
    const big relative = abs(ours - truth.eigenvalue(k)) / abs(truth.eigenvalue(k));
    d.of_eigenvalues = std::max(d.of_eigenvalues, relative <= 1 ? static_cast<double>(relative) : 1.0);
  }
  for (std::size_t k = 0; k < times.size(); ++k) {
    const exact_response::value v = exact.at(times[k]);
    EXPECT_TRUE(std::isfinite(v.i) && std::isfinite(v.u)) << p.name << " at " << static_cast<double>(times[k]);
    const big di = abs(big(v.i) - expected[k][0]) / peak_i;
    const big du = abs(big(v.u) - expected[k][1]) / peak_u;
    const big worst = std::max(di, du);
    // A NaN compares false: it is counted as the largest difference there is.
    d.of_peak = std::max(d.of_peak, worst <= 1 ? static_cast<double>(worst) : 1.0);
    // The free response as far as the extended type holds it with all its
    // digits: beyond, it underflows, as it should.
    const big normal = big(std::numeric_limits<long double>::min()) / std::numeric_limits<long double>::epsilon();
    if (times[k] > t1 && std::max(abs(expected[k][0]), abs(expected[k][1])) > normal) {
      const big size = abs(expected[k][0]) / peak_i + abs(expected[k][1]) / peak_u;
      const big relative = worst / size;
      d.of_state = std::max(d.of_state, relative <= 1 ? static_cast<double>(relative) : 1.0);
    }
  }
  return d;
}

struct closed_form_case {
  const char* what;
  int n;
  ::study::tests::changes changes;
};

class ClosedForm : public testing::TestWithParam<closed_form_case> {};

// Within 1e-13 of the peak at every time, after t1 within 1e-13 of the
// state itself down to where it has decayed by thousands of decades, and
// each eigenvalue, the slow one of a stiff circuit too, within 1e-16.
TEST_P(ClosedForm, AgreesAtFiftyDigits) {
  const closed_form_case& c = GetParam();
  const differences d = compare(with(c.n, c.changes));
  std::printf("  %-26s %.2e of the peak, %.2e of the state after t1, %.2e of the eigenvalues\n", c.what, d.of_peak,
              d.of_state, d.of_eigenvalues);
  RecordProperty("of_peak", std::to_string(d.of_peak));
  RecordProperty("of_state_after_t1", std::to_string(d.of_state));
  EXPECT_LE(d.of_peak, 1e-13);
  EXPECT_LE(d.of_state, 1e-13);
  EXPECT_LE(d.of_eigenvalues, 1e-16);
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, ClosedForm,
    testing::Values(
        closed_form_case{"Transient1", 1, {}}, closed_form_case{"Transient2", 2, {}},
        closed_form_case{"Transient3", 3, {}}, closed_form_case{"Transient4", 4, {}},
        // A coil of 30 uH: eigenvalues -1.46e6 and -800 1/s.
        closed_form_case{"Coil30MicroHenry", 1, {{"l", "0.00003"}}},
        closed_form_case{"Coil30MicroHenryReslope", 3, {{"l", "0.00003"}, {"h", "0.000001"}}},
        // Eigenvalues -8.7e27 and -1.4e4 1/s; and the smallest float, -6.2e42.
        closed_form_case{"CapacitanceOf1e30Farad", 1, {{"c", "1e-30"}}},
        closed_form_case{"SmallestCapacitance", 3, {{"c", "1e-45"}}},
        closed_form_case{"StiffBothWays", 2, {{"l", "1e-9"}, {"c", "1e-12"}}},
        closed_form_case{"SmallestCoil", 1, {{"l", "1e-45"}}},
        // Source off at 5 s, the end at 10 s: the free response decays by
        // about 1800 decades.
        closed_form_case{"FiveSecondsThenTen", 1, {{"t1", "5"}, {"t2", "10"}}},
        closed_form_case{"FiveSecondsThenTenStiff", 3, {{"t1", "5"}, {"t2", "10"}, {"l", "0.00003"}}},
        closed_form_case{"ALongStartAndInterval", 4, {{"start", "100"}, {"t1", "140"}, {"t2", "200"}, {"h", "0.01"}}},
        // Complex pairs: an oscillating circuit, stiff and over a long
        // interval.
        closed_form_case{"Oscillating", 3, {{"l", "0.5"}, {"c", "0.0001"}}},
        closed_form_case{"OscillatingLong", 2, {{"l", "0.5"}, {"c", "0.0001"}, {"t1", "5"}, {"t2", "10"}}},
        closed_form_case{"OscillatingFast", 1, {{"l", "1e-6"}, {"c", "1e-9"}, {"r3", "0.001"}}},
        // A constant source, and a source of the largest frequency.
        closed_form_case{"ConstantSource", 1, {{"omega", "0"}, {"psi", "1.5"}}},
        closed_form_case{"FastSource", 3, {{"omega", "1e7"}}},
        // Sources so fast that the phase omega t runs to 10^18 and 10^37
        // radians: the extended type's product alone would lose the phase.
        closed_form_case{"SourceOf1e20RadiansASecond", 1, {{"omega", "1e20"}}},
        closed_form_case{"SourceOf1e30RadiansASecond", 2, {{"omega", "1e30"}}},
        closed_form_case{"SourceOfTheLargestFrequency", 4, {{"omega", "3.4028235e38"}}}),
    [](const testing::TestParamInfo<closed_form_case>& info) { return std::string(info.param.what); });

// The circuit of r5 = r6 = 1 ohm, r3 = 1 kohm and c = 1 uF has a double
// eigenvalue for one coil between the floats nearest it: there q changes
// sign. On either side of it, one float and many floats away, the response
// agrees with the closed form as elsewhere.
TEST(ClosedForm, AgreesAroundTheDoubleEigenvalue) {
  auto circuit = [](float l) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(l));
    return with(3, {{"r5", "1"}, {"r6", "1"}, {"r3", "1000"}, {"c", "0.000001"}, {"l", text}});
  };
  auto q_of = [&](float l) { return centred_of(matrix_of(circuit(l), arithmetic::program)).q; };
  // q(l) falls through zero as the coil grows; bisect the floats for the
  // pair that brackets it.
  float low = 1e-4F;
  float high = 0.0175F;
  ASSERT_GT(q_of(low), 0);
  ASSERT_LT(q_of(high), 0);
  while (std::nextafter(low, high) != high) {
    const float mid = std::sqrt(low * high);
    const float probe = mid == low || mid == high ? std::nextafter(low, high) : mid;
    (q_of(probe) > 0 ? low : high) = probe;
  }
  std::vector<float> coils;
  for (const int ulps : {0, 1, 10, 1000, 100000}) {
    float below = low;
    float above = high;
    for (int k = 0; k < ulps; ++k) {
      below = std::nextafter(below, 0.0F);
      above = std::nextafter(above, 2.0F);
    }
    coils.push_back(below);
    coils.push_back(above);
  }
  differences most;
  for (const float l : coils) {
    const program p = circuit(l);
    const differences d = compare(p);
    most = {std::max(most.of_peak, d.of_peak), std::max(most.of_state, d.of_state),
            std::max(most.of_eigenvalues, d.of_eigenvalues)};
    EXPECT_LE(d.of_peak, 1e-13) << "l = " << l << ", q = " << static_cast<double>(q_of(l));
    EXPECT_LE(d.of_state, 1e-13) << "l = " << l << ", q = " << static_cast<double>(q_of(l));
  }
  std::printf("  %-26s %.2e of the peak, %.2e of the state after t1, %.2e of the eigenvalues (l = %.9g to %.9g H)\n",
              "DoubleEigenvalue", most.of_peak, most.of_state, most.of_eigenvalues, static_cast<double>(low),
              static_cast<double>(high));
}

}  // namespace

namespace {

// After t1 each state keeps its own digits, not only the pair its share of
// the peaks: where the slow mode hardly moves the current (a capacitor
// branch of 10 Gohm, a capacitance of 100 MF), the current's free response
// is no difference of two of the slow mode's own terms, whose digits it
// would lose (a quarter of a per mille with the 10 Gohm, 6e-8 with the
// 100 MF).
TEST(ClosedForm, KeepsEachStatesOwnDigitsAfterT1) {
  for (const auto& change : std::vector<::study::tests::changes>{{{"r3", "1e10"}}, {{"c", "1e8"}}, {{"c", "1e3"}}}) {
    const program p = with(1, change);
    for (const arithmetic how : {arithmetic::program, arithmetic::ideal}) {
      const matrix m = matrix_of(p, how);
      const exact_response exact(m, p.d.omega, p.d.psi, p.d.start, p.d.t1);
      const closed_form truth(m, p.d.omega, p.d.psi, p.d.start, p.d.t1);
      const long double t1 = p.d.t1;
      const long double span = static_cast<long double>(p.d.t2) - t1;
      double worst = 0;
      for (int k = 1; k <= 200; ++k) {
        const long double t = t1 + span * k / 200;
        const pair expected = truth.at(t);
        const exact_response::value v = exact.at(t);
        for (const auto& [ours, theirs] : {std::pair{v.i, expected[0]}, std::pair{v.u, expected[1]}}) {
          const big relative = abs(big(ours) - theirs) / abs(theirs);
          worst = std::max(worst, relative <= 1 ? static_cast<double>(relative) : 1.0);
        }
      }
      EXPECT_LE(worst, 1e-14) << change[0].first << " = " << change[0].second;
    }
  }
}

}  // namespace
