// Reading reports back: the kinds of rows, the forms a report reaches a
// file or the console in, and lines that belong to no report.
#include <gtest/gtest.h>

#include <cmath>

#include "columns.hpp"
#include "report_data.hpp"

namespace {

using plot::read_report;
using plot::report_data;

// The reference points into the report passed in, so a temporary report is good only to the end of
// the statement that calls this. A report of another kind makes std::get throw
// std::bad_variant_access.
const plot::time_tables& tables_of(const report_data& d) { return std::get<plot::time_tables>(d); }

// The first row has the wide exponent form, the second starts its numbers with a bare period; both
// must land in one table under one heading.
TEST(ReadReport, TakesFreeFormAndFixedColumnRows) {
  const report_data d = read_report(
      "               t            I(t)             U(t)\r\n"
      "    0.000000E+00    0.000000E+00    0.000000E+00\r\n"
      "             .001        -.099552       -1.994464\r\n");
  // Stops the test here if the kind is wrong, before tables_of would throw on it.
  ASSERT_TRUE(std::holds_alternative<plot::time_tables>(d));
  const auto& t = tables_of(d);
  ASSERT_EQ(t.tables.size(), 1U);
  ASSERT_EQ(t.tables[0].size(), 2U);
  // Compared exactly, not within a tolerance: ".001" must become the same double as the literal
  // 0.001, which a detour through single precision would not give.
  EXPECT_EQ(t.tables[0][1][0], 0.001);
  EXPECT_EQ(t.tables[0][1][1], -0.099552);
  EXPECT_EQ(t.tables[0][1][2], -1.994464);
}

// Two heading lines with a blank one between them precede the rows, and they must not leave an
// empty table behind.
TEST(ReadReport, SplitsTablesAtHeadings) {
  const report_data d = read_report(
      "\t\t0<t<t1 \n\n\tt\t\tI\t\tU\n   1.0 2.0 3.0\n   2.0 3.0 4.0\n"
      "\t\tt1<t<t2\n\n\tt\t\tI\t\tU\n   5.0 6.0 7.0\n");
  ASSERT_EQ(tables_of(d).tables.size(), 2U);
  EXPECT_EQ(tables_of(d).tables[0].size(), 2U);
  EXPECT_EQ(tables_of(d).tables[1].size(), 1U);
  // One empty line stands between the tables. To gnuplot that breaks the curve but stays in the
  // same data set, so both tables are drawn by one plot clause.
  EXPECT_EQ(plot::as_columns(d), "# t\tI\tU\n1\t2\t3\n2\t3\t4\n\n5\t6\t7\n");
}

TEST(ReadReport, TakesVoltageRowsAndHeatRules) {
  const report_data u = read_report("        t                I                 U\r\n       2.019488\r\n  -9.871403E-04\r\n");
  ASSERT_TRUE(std::holds_alternative<plot::voltage_rows>(u));
  // With no time in the report, the first column is the row's number, counted from 1.
  EXPECT_EQ(plot::as_columns(u), "# row\tU\n1\t2.019488\n2\t-0.0009871403\n");

  // "ТЕПЛОТА ИНТЕГРАЛ" and "трапеций" in code page 866.
  const report_data h = read_report(
      " \t\t\t  \t \x92\x85\x8F\x8B\x8E\x92\x80         \x88\x8D\x92\x85\x83\x90\x80\x8B\r\n"
      " \xE2\xE0\xA0\xAF\xA5\xE6\xA8\xA9                      5.155614E-05    2.742348E-05\r\n");
  // A reference into h, which therefore has to outlive it.
  const auto& rules = std::get<plot::heat_rules>(h).rules;
  ASSERT_EQ(rules.size(), 1U);
  // The label comes out as UTF-8, without the space before it or the padding up to the first
  // number.
  EXPECT_EQ(rules[0].label, "трапеций");
  // The heat stands before the integral, in the order of the heading's words; the two values
  // differ, so a swap would show.
  EXPECT_EQ(rules[0].heat, 5.155614E-05);
  EXPECT_EQ(rules[0].integral, 2.742348E-05);
}

// The row has no heading over it and still opens a table. The field of asterisks keeps its place
// as nan, so U stays in the third column.
TEST(ReadReport, ReadsAsterisksAsAValueThatDidNotFit) {
  const report_data d = read_report("   .001  ********** 1.000000\n");
  // isnan is needed because nan compares unequal even to itself, so EXPECT_EQ could not pass.
  EXPECT_TRUE(std::isnan(tables_of(d).tables[0][0][1]));
  EXPECT_EQ(plot::as_columns(d), "# t\tI\tU\n0.001\tnan\t1\n");
}

TEST(ReadReport, ReadsTheSameInPiecesOfAnySize) {
  const std::string bytes = "\t\t0<t<t1 \r\n\r\n\tt\t\tI\t\tU\r\n   1.0 2.0 3.0\r\n   2.0 3.0 4.0\r\n";
  // The whole text read in one go is the measure, so this test checks that the two ways agree, not
  // what the values are.
  const std::string whole = plot::as_columns(read_report(bytes));
  // Pieces of 1 byte part each carriage return from its line feed and cut through the numbers, 2
  // and 7 fall across the lines at shifting places, and 100 is more than the 55 bytes there are,
  // which makes a single feed.
  for (std::size_t piece : {1U, 2U, 7U, 100U}) {
    plot::report_reader reader;
    // substr cuts the last piece short at the end of the text: with pieces of 7 the last has 6
    // bytes. finish() comes after all of them, when no more input can complete a line.
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(plot::as_columns(reader.finish()), whole) << piece;
  }
}

// Six lines follow the header. Five have a row number and are rows; the one with an empty row
// number tells where an unstable step left the bound, and goes to departures instead.
TEST(ReadReport, TakesATransientStudy) {
  const report_data d = read_report(
      "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n"
      "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1\n"
      "0.0001,1,2,0.001,-0.0995,-1.99,-0.0997,-1.9949,stable,program,0.01,transient1\n"
      "5e-05,1,1,0,0,0,0,0,stable,program,0.01,transient1\n"
      "5e-05,1,1,0,0,0,0,0,stable,ideal,0.01,transient1\n"
      "0.001,1,1,0,0,0,0,0,unstable,program,0.01,transient1\n"
      "0.001,1,,0.003,,,0.05,1.5,unstable,program,0.01,transient1\n");
  const auto& s = std::get<plot::transient_study>(d);
  ASSERT_EQ(s.rows.size(), 5U) << "the line where a step left the bound is no row";
  EXPECT_EQ(s.rows[1].u_exact, -1.9949);
  EXPECT_EQ(s.rows[1].t1, 0.01);
  EXPECT_EQ(s.program, "transient1") << "the program, for the picture's title";
  // The program's arithmetic first, step by step, then the rule's own.
  EXPECT_TRUE(s.rows[3].unstable);
  // This line is the fourth after the header, ahead of both lines of step 0.001, and moves behind
  // them.
  EXPECT_TRUE(s.rows[4].ideal);
  ASSERT_EQ(s.departures.size(), 1U);
  EXPECT_EQ(s.departures[0].step, 0.001);
  EXPECT_EQ(s.departures[0].t, 0.003);
  // The empty i field is read as nan, while the exact values on the same line are kept.
  EXPECT_TRUE(std::isnan(s.departures[0].i)) << "the arithmetic faulted there";
  EXPECT_EQ(s.departures[0].u_exact, 1.5);
  EXPECT_FALSE(s.h_limit) << "an older CSV has no stability limit";
  // Two empty lines part the blocks, which gnuplot takes as separate data sets. A block is one
  // step in one arithmetic, so 5e-05 appears twice. The departure at t = 0.003 is not in this
  // text.
  EXPECT_EQ(plot::as_columns(d),
            "# step\tt\tI\tU\tI exact\tU exact\tstate\tarithmetic\n0.0001\t0\t0\t0\t0\t0\tstable\tprogram\n"
            "0.0001\t0.001\t-0.0995\t-1.99\t-0.0997\t-1.9949\tstable\tprogram\n"
            "\n\n5e-05\t0\t0\t0\t0\t0\tstable\tprogram\n\n\n0.001\t0\t0\t0\t0\t0\tunstable\tprogram\n"
            "\n\n5e-05\t0\t0\t0\t0\t0\tstable\tideal\n");
}

// The study's CSV carries the rule's stability limit as its last column;
// a CSV written before it did is read as well, without a limit.
TEST(ReadReport, TakesATransientStudysStabilityLimit) {
  // The limit stands on the departure's line too, with the same value as on the row.
  const report_data d = read_report(
      "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit\n"
      "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.00026840655\n"
      "0.001,1,,0.003,,,0.05,1.5,unstable,program,0.01,transient1,0.00026840655\n");
  const auto& s = std::get<plot::transient_study>(d);
  // An assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(s.h_limit);
  EXPECT_EQ(*s.h_limit, 0.00026840655);
  EXPECT_EQ(s.rows.size(), 1U);
  EXPECT_FALSE(std::get<plot::transient_study>(read_report("step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n"
                                                           "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1\n"))
                   .h_limit);
  // Under the new header every line has the limit, a finite positive number
  // (or none, empty).
  const std::string header = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit\n";
  // In turn: 12 fields under 13 names, a limit of zero, a negative one, an infinite one, and 14
  // fields under 13 names.
  for (const char* row : {"0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1\n",
                          "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0\n",
                          "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,-1e-4\n",
                          "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,inf\n",
                          "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,1e-4,1e-4\n"}) {
    EXPECT_THROW(read_report(header + row), plot::unreadable_line) << row;
  }
}

// The study's bounds of |I| and |U|, each arithmetic's own, the same on
// every line of it; a CSV without them (or with one of the two alone) is
// read without bounds.
TEST(ReadReport, TakesEachArithmeticsBounds) {
  const std::string header = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit,i_bound,u_bound\n";
  // The two program lines agree on 151.5 and 2215.25, the departure's line included. The ideal
  // line may differ from them because its bounds are kept apart.
  const report_data d = read_report(header +
                                    "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,151.5,2215.25\n"
                                    "0.001,1,,0.003,,,0.05,1.5,unstable,program,0.01,transient1,0.000268,151.5,2215.25\n"
                                    "0.0001,1,1,0,0,0,0,0,stable,ideal,0.01,transient1,0.000268,151.6,2215.5\n");
  const auto& s = std::get<plot::transient_study>(d);
  // Index 0 is the program's arithmetic and index 1 the ideal one.
  ASSERT_TRUE(s.bound[0]);
  ASSERT_TRUE(s.bound[1]);
  EXPECT_EQ(s.bound[0]->i, 151.5);
  EXPECT_EQ(s.bound[0]->u, 2215.25);
  EXPECT_EQ(s.bound[1]->i, 151.6);
  EXPECT_EQ(s.bound[1]->u, 2215.5);
  const report_data one = read_report(
      "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,i_bound\n"
      "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,151.5\n");
  // With i_bound but no u_bound column, the file is read without complaint and the lone value is
  // not kept.
  EXPECT_FALSE(std::get<plot::transient_study>(one).bound[0]);
  // Once both columns are there, both must hold finite positive numbers. The cases are an empty
  // field, zero, a negative number and nan, then two lines of the same arithmetic whose U bounds
  // differ by 0.01.
  for (const char* rows : {"0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,,2215.25\n",
                           "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,151.5,0\n",
                           "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,-151.5,2215.25\n",
                           "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,151.5,nan\n",
                           "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1,0.000268,151.5,2215.25\n"
                           "0.0001,1,2,0,0,0,0,0,stable,program,0.01,transient1,0.000268,151.5,2215.26\n"}) {
    EXPECT_THROW(read_report(header + rows), plot::unreadable_line) << rows;
  }
}

// Six lines give four rows: simpson at 99 has no values at all and at 100 has "fault" for its
// passes, and neither has an error to draw.
TEST(ReadReport, TakesAHeatStudy) {
  const report_data d = read_report(
      "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"
      "central,400,3.2e-05,6.0e-05,1.378e-10,4.255e-06,2.04,full,no,0,program,heatquad1\n"
      "central,800,3.2e-05,6.0e-05,2.136e-11,6.597e-07,2.69,full,yes,0,program,heatquad1\n"
      "simpson,99,,,,,,,,0.5,program,heatquad1\n"
      "simpson,100,,,,,,fault,,0,program,heatquad1\n"
      "simpson,300,3.2e-05,6.0e-05,-1.848e-07,-5.707e-03,,short,no,0.33,program,heatquad1\n"
      "simpson,300,3.2e-05,6.0e-05,-1.848e-07,-5.707e-03,,full,no,0.33,ideal,heatquad1\n");
  const auto& h = std::get<plot::heat_study>(d);
  EXPECT_EQ(h.program, "heatquad1");
  ASSERT_EQ(h.rows.size(), 4U) << "a rule left out or faulted at a count has no row";
  EXPECT_EQ(h.rows[1].subintervals, 800);
  EXPECT_TRUE(h.rows[1].at_floor);
  EXPECT_FALSE(h.rows[2].full_passes);
  // The row keeps the error's sign; the absolute value is taken when the columns are written.
  EXPECT_EQ(h.rows[2].error, -1.848e-07);
  EXPECT_TRUE(h.rows[3].ideal);
  // "short" passes are written as "missed" and a floor of "no" as a dash. The two simpson lines
  // differ in arithmetic, so they stand in separate blocks although the rule and the count are the
  // same.
  EXPECT_EQ(plot::as_columns(d),
            "# rule\tn\t|error|\tpasses\tfloor\tarithmetic\ncentral\t400\t1.378e-10\tfull\t-\tprogram\n"
            "central\t800\t2.136e-11\tfull\tfloor\tprogram\n"
            "\n\nsimpson\t300\t1.848e-07\tmissed\t-\tprogram\n\n\nsimpson\t300\t1.848e-07\tfull\t-\tideal\n");
}

// Lines of the rules in any order make one block per rule and arithmetic;
// an error that logarithmic axes cannot take is left out and counted.
TEST(ReadReport, GroupsAHeatStudysLinesByRule) {
  std::string csv = "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n";
  // Five counts: 100, 200, 400, 800 and 1600. The rules alternate within each count, so no rule's
  // lines are together in the text.
  for (int n = 100; n <= 1600; n *= 2) {
    for (const char* rule : {"left", "central", "left", "simpson"}) {
      // The exponent is n / 100, so the errors run 1e-1, 1e-2, 1e-4, 1e-8 and 1e-16, all of them
      // fit for a logarithmic axis.
      csv += std::string(rule) + "," + std::to_string(n) + ",1,1,1e-" + std::to_string(n / 100) + ",1,,full,no,0,program,heatquad1\n";
    }
    csv += "right," + std::to_string(n) + ",1,1,0,0,,full,no,0,program,heatquad1\n";
    // Zero written with a point and an exponent counts as zero just like the plain 0 above.
    csv += "right," + std::to_string(n) + ",-0.0e+00,1,0.0e+00,0,,full,no,0,program,heatquad1\n";
    csv += "right," + std::to_string(n) + ",1,1,4.9e-324,0,,full,no,0,ideal,heatquad1\n";
    // Too small for a double, this becomes zero when converted, yet it must be counted apart from
    // a written zero. The converted value alone cannot tell the two; the digits can.
    csv += "right," + std::to_string(n) + ",1,1,-1.8e-357,0,,full,no,0,ideal,heatquad1\n";
  }
  // The report needs a name of its own: d refers into it and would dangle if it were a temporary.
  const report_data read = read_report(csv);
  const auto& d = std::get<plot::heat_study>(read);
  // Two such lines at each of five counts make 10, and likewise for the count below.
  EXPECT_EQ(d.left_out, 10U) << "an error of zero";
  EXPECT_EQ(d.below_a_double, 10U) << "an error other than zero that a double holds as subnormal or as zero";
  std::vector<std::string> blocks;
  // Notes a rule each time it changes from one row to the next, so a rule whose rows were not
  // together would be listed twice. "right" is missing from the expected list because all of its
  // lines were left out.
  for (const auto& r : d.rows) {
    if (blocks.empty() || blocks.back() != r.rule) blocks.push_back(r.rule);
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"left", "central", "simpson"}));
  // Within a rule, the lines keep their order.
  EXPECT_EQ(d.rows[0].subintervals, 100);
  // "left" is written twice at each count, so its rows begin 100, 100, 200.
  EXPECT_EQ(d.rows[1].subintervals, 100);
  EXPECT_EQ(d.rows[2].subintervals, 200);
}

// The tool's own largest count, and a number beyond single precision with
// either sign.
TEST(ReadReport, TakesTheLargestCountOfTheHeatStudy) {
  const report_data d = read_report(
      "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"
      "left,1000000,1,1,1e-9,1,,full,no,0,program,heatquad1\n");
  ASSERT_EQ(std::get<plot::heat_study>(d).rows.size(), 1U);
  EXPECT_EQ(std::get<plot::heat_study>(d).rows[0].subintervals, 1000000);
  // The largest single-precision number is about 3.4028235E+38. With seven digits, 3.402824E+38
  // lies just above it and is refused, while 3.402823E+38 lies just below and is read.
  EXPECT_THROW(read_report(" 1.0 -3.402824E+38 3.0\n"), plot::unreadable_line);
  EXPECT_EQ(tables_of(read_report(" 1.0 -3.402823E+38 3.0\n")).tables[0][0][1], -3.402823e38);
}

// The inputs are mostly halves, quarters and eighths, whose differences a double holds exactly, so
// the errors can be compared without a tolerance.
TEST(WorstErrors, SplitEachStableStepAtItsSwitchOffTime) {
  const report_data d = read_report(
      "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n"
      "0.0001,1,1,0.005,1,2,1.5,2.25,stable,program,0.01,transient1\n"
      "0.0001,1,2,0.006,1,2,0.75,2,stable,program,0.01,transient1\n"
      "0.0001,1,3,0.01,1,2,1,1,stable,program,0.01,transient1\n"
      "5e-05,1,1,0.011,1,2,1.125,1.5,stable,program,0.01,transient1\n"
      "0.001,1,1,0.011,1,2000,1.125,1.5,unstable,program,0.01,transient1\n"
      "5e-05,1,1,0.011,1,2,1.125,1.75,stable,ideal,0.02,transient1\n");
  // Three results in the rows' order: program at 0.0001, program at 5e-05, ideal at 5e-05. The
  // unstable step's U error of 1998.5 must not appear.
  const auto errors = plot::worst_errors(std::get<plot::transient_study>(d).rows);
  ASSERT_EQ(errors.size(), 3U) << "an unstable step has no errors";
  // Before t1: the worst I error 0.5 and U error 0.25; from t1 on 0 and 1.
  EXPECT_EQ(errors[0].i_before, 0.5);
  EXPECT_EQ(errors[0].u_before, 0.25);
  EXPECT_EQ(errors[0].i_after, 0);
  // The row at t = 0.01 equals t1 and counts as after it: |2 - 1| = 1 for U and |1 - 1| = 0 for I.
  EXPECT_EQ(errors[0].u_after, 1);
  // This step has no row before t1, which gives nan, not an error of zero.
  EXPECT_TRUE(std::isnan(errors[1].i_before));
  EXPECT_EQ(errors[1].i_after, 0.125);
  EXPECT_EQ(errors[1].u_after, 0.5);
  // The rule's own arithmetic, in a block of its own, with its own t1.
  EXPECT_TRUE(errors[2].ideal);
  // Its t1 is 0.02, so t = 0.011 falls before the switch-off here, though the same time falls
  // after it in the program's block: |2 - 1.75| = 0.25.
  EXPECT_EQ(errors[2].u_before, 0.25);
  EXPECT_TRUE(std::isnan(errors[2].u_after));
  // An error of exactly zero has no place on a logarithmic axis: nan, as for no rows.
  EXPECT_EQ(plot::as_columns(errors), "# step\tI before t1\tI after t1\tU before t1\tU after t1\n"
                                      "0.0001\t0.5\tnan\t0.25\t1\n5e-05\tnan\t0.125\tnan\t0.5\n"
                                      "\n\n5e-05\t0.125\tnan\t0.25\tnan\n");
}

// An exponent of one digit or more after its sign, up to the largest
// single-precision magnitude a report prints.
TEST(ReadReport, TakesExponentsUpToTheSinglePrecisionRange) {
  // Taken by value, since the report it comes from is a temporary that ends with this statement.
  const auto row = tables_of(read_report(" 1.0E+0 -2.5E-12 3.402823E+38\n")).tables[0][0];
  EXPECT_EQ(row[0], 1.0);
  EXPECT_EQ(row[1], -2.5e-12);
  EXPECT_EQ(row[2], 3.402823e38);
}

// A line of 512 bytes, the limit, with either line end; one of 513 bytes
// is refused with either.
TEST(ReadReport, TakesALineOfExactlyTheLimit) {
  // The numbers take 11 characters, so 501 spaces in front make 512.
  const std::string row = std::string(512 - 11, ' ') + "1.0 2.0 3.0";
  // Ties the 512 written here to the reader's own limit: if that changes, the test stops here and
  // not at a puzzling failure below.
  ASSERT_EQ(row.size(), plot::max_line_length);
  // The line end does not count towards the limit, and neither does the carriage return: with
  // "\r\n" there are 513 bytes before the line feed and the line is still read.
  for (const char* end : {"\n", "\r\n"}) {
    EXPECT_EQ(tables_of(read_report(row + end)).tables[0][0][2], 3.0) << end;
    // Caught by hand, because the line number and the message are checked as well as the type.
    try {
      read_report(" " + row + end);
      FAIL() << "read a line of 513 bytes";
    } catch (const plot::unreadable_line& e) {
      EXPECT_EQ(e.line(), 1);
      // The same exception type serves for all refused lines, so the text is what shows that the
      // length was the reason.
      EXPECT_NE(std::string(e.what()).find("longer than any line of a report"), std::string::npos);
    }
  }
}

// The columns are taken by their names: the stability limit of a newer CSV
// wherever it stands, the same on every line, and columns of no meaning to
// the picture passed over.
TEST(ReadReport, TakesATransientStudysColumnsByTheirNames) {
  // With h_limit in front, each familiar column stands one place further right. The values 1 to 8
  // all differ, so a column taken by its place would show.
  const report_data read = read_report(
      "h_limit,step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,note\n"
      "0.0002684,0.0001,1,1,0,1,2,3,4,stable,program,0.01,transient1,x\n"
      "0.0002684,0.0001,1,,0.002,5,6,7,8,unstable,program,0.01,transient1,y\n");
  const auto& s = std::get<plot::transient_study>(read);
  ASSERT_TRUE(s.h_limit);
  EXPECT_EQ(*s.h_limit, 0.0002684);
  ASSERT_EQ(s.rows.size(), 1U);
  EXPECT_EQ(s.rows[0].u_exact, 4);
  ASSERT_EQ(s.departures.size(), 1U);
  // A departure may also carry its values: unlike an empty field, the 6 here is kept.
  EXPECT_EQ(s.departures[0].u, 6);
  // One limit for the whole study.
  EXPECT_THROW(read_report("step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit\n"
                           "0.0001,1,1,0,1,2,3,4,stable,program,0.01,transient1,0.0002684\n"
                           "0.0001,1,2,0,1,2,3,4,stable,program,0.01,transient1,0.0002685\n"),
               plot::unreadable_line);
}

// what becomes the end of the test's name, so it has to be unique and made of letters, digits or
// underscores. line is the number the exception must give, counted from 1, or 0 for input with no
// line.
struct bad_case {
  const char* what;
  const char* bytes;
  int line;
};

class Unreadable : public testing::TestWithParam<bad_case> {};

// The first lines of the two studies' CSV.
#define TH "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n"
#define HH "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"

// An exception of another type is not caught here, and the framework reports it as a failure.
TEST_P(Unreadable, NamesTheLine) {
  try {
    read_report(GetParam().bytes);
    FAIL() << "read a report from " << GetParam().bytes;
  } catch (const plot::unreadable_line& e) {
    EXPECT_EQ(e.line(), GetParam().line) << e.what();
  }
}

// Where a fault shows only once the input ends, the last line read is named: 2 for two blank
// lines, 1 for a study's header alone, 2 for a heat study whose single line has no values. A last
// line without its line end is refused even when its numbers are complete. A breakpoint of 1 is
// refused, while 0, 0.33 and 0.5 are read in the tests above.
INSTANTIATE_TEST_SUITE_P(
    Lines, Unreadable,
    testing::Values(bad_case{"Words", "hello world\n", 1}, bad_case{"TwoNumbers", "t I U\n 1.0 2.0 3.0\n 1.0 2.0\n", 3},
                    bad_case{"AnotherKind", " 1.0 2.0 3.0\n 4.0\n", 2},
                    bad_case{"TrailingLetter", " 1.0 2.0 3.0\n 1.0 2.0 3.0x\n", 2},
                    bad_case{"FourNumbers", " 1.0 2.0 3.0 4.0\n", 1}, bad_case{"DecimalComma", " 1,5 2.0 3.0\n", 1},
                    bad_case{"NoPeriod", " 1e5 2.0 3.0\n", 1}, bad_case{"OnlyBlankLines", "\n\n", 2},
                    bad_case{"Empty", "", 0}, bad_case{"UnknownLabel", "label 1.0 2.0\n", 1},
                    bad_case{"NoLastLineEnd", " 1.0 2.0 3.0\n 1.0 2.0 3.0", 2},
                    bad_case{"OutOfRange", " 1.0 1.0E+999 3.0\n", 1},
                    bad_case{"JustBeyondSinglePrecision", " 1.0 3.402824E+38 3.0\n", 1},
                    bad_case{"EmptyExponent", " 1.0E+ 2.0 3.0\n", 1},
                    bad_case{"ExponentWithoutSign", " 1.0E5 2.0 3.0\n", 1},
                    bad_case{"LowerCaseExponent", " 1.0e+05 2.0 3.0\n", 1},
                    bad_case{"StudyRowTooShort", TH "0.0001,1,1,0,0,0,0,stable,program,transient1\n", 2},
                    bad_case{"StudyRowNotANumber", TH "0.0001,1,1,0,0,0,0,x,stable,program,0.01,transient1\n", 2},
                    bad_case{"StudyRowUnknownState", TH "0.0001,1,1,0,0,0,0,0,steady,program,0.01,transient1\n", 2},
                    bad_case{"StudyRowUnknownArithmetic", TH "0.0001,1,1,0,0,0,0,0,stable,double,0.01,transient1\n", 2},
                    bad_case{"StudyRowWithoutT1", TH "0.0001,1,1,0,0,0,0,0,stable,program,,transient1\n", 2},
                    bad_case{"StudyRowWithoutProgram", TH "0.0001,1,1,0,0,0,0,0,stable,program,0.01,\n", 2},
                    bad_case{"StudyRowOfAnotherProgram",
                             TH "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1\n0.0001,1,2,0,0,0,0,0,stable,program,0.01,transient2\n", 3},
                    bad_case{"StudyStableStepLeavingTheBound", TH "0.0001,1,,0.001,,,0,0,stable,program,0.01,transient1\n", 2},
                    bad_case{"StudyEmptyValueInARow", TH "0.0001,1,1,0.001,,1,0,0,unstable,program,0.01,transient1\n", 2},
                    bad_case{"StudyWithoutRows", TH, 1},
                    bad_case{"HeatStudyUnknownRule", HH "midpoint,100,1,1,1,1,,full,no,0,program,heatquad1\n", 2},
                    bad_case{"HeatStudyElevenFields", HH "left,100,1,1,1,1,,full,no,0,program\n", 2},
                    bad_case{"HeatStudyThirteenFields", HH "left,100,1,1,1,1,,full,no,0,program,heatquad1,\n", 2},
                    bad_case{"HeatStudyProgramNotAName", HH "left,100,1,1,1,1,,full,no,0,program,heat quad\n", 2},
                    bad_case{"HeatStudyUnknownPasses", HH "left,100,1,1,1,1,,half,no,0,program,heatquad1\n", 2},
                    bad_case{"HeatStudyZeroCount", HH "left,0,1,1,1,1,,full,no,0,program,heatquad1\n", 2},
                    bad_case{"HeatStudyBreakpointOutsideItsCell", HH "left,100,1,1,1,1,,full,no,1,program,heatquad1\n", 2},
                    bad_case{"HeatStudyUnknownArithmetic", HH "left,100,1,1,1,1,,full,no,0,exact,heatquad1\n", 2},
                    bad_case{"HeatStudyLeftOutWithAValue", HH "simpson,99,1,,,,,,,0,program,heatquad1\n", 2},
                    bad_case{"HeatStudyOnlyLeftOut", HH "simpson,99,,,,,,,,0,program,heatquad1\n", 2},
                    bad_case{"HeatStudyOnlyFaults", HH "simpson,100,,,,,,fault,,0,program,heatquad1\n", 2}),
    [](const testing::TestParamInfo<bad_case>& info) { return std::string(info.param.what); });

}  // namespace
