// Building the bytes of records, apart from where they are sent.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "recout/recout.hpp"

namespace recout::detail {

// The records of one free-form output step, control column included: one
// record, or more when an item does not fit in the 80 columns of a record.
std::vector<std::string> free_form_records(std::span<const item> items);
inline std::vector<std::string> free_form_records(std::initializer_list<item> items) {
  return free_form_records(std::span<const item>(items.begin(), items.size()));
}

// The bytes of one laid-out record; its first byte is whatever the layout
// places there.
std::string laid_out_record(const layout& fields, std::span<const float> values);

}  // namespace recout::detail
