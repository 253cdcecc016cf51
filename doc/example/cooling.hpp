// The cooling report: a body cooling by Newton's law, written as records.
#pragma once

// Writes the report to the report channel and closes it: a heading, then a
// row of time, temperature and the rate every ten steps, in fixed columns.
void write_cooling_report();
