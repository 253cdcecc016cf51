// Building the bytes of records, apart from where they are sent. A record
// is built in a buffer of fixed size: writing one allocates nothing.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recout/recout.hpp"

namespace recout::detail {

// Receives each record as it is finished; its bytes last until the call
// returns.
class record_sink {
 public:
  virtual void take(std::string_view record) = 0;

 protected:
  ~record_sink() = default;
};

// The records of one free-form output step, control column included: one
// record, or more when an item does not fit in the 80 columns of a record.
void free_form_records(std::span<const item> items, record_sink& sink);

// The bytes of one laid-out record, written at `out` (room for
// max_record_length bytes); returns their count. Its first byte is whatever
// the layout places there. Throws std::invalid_argument unless there is one
// value of its field's kind per field.
std::size_t put_laid_out_record(char* out, const layout& fields, std::span<const field_value> values);
std::size_t put_laid_out_record(char* out, const layout& fields, std::span<const float> values);

// The same records as strings.
std::vector<std::string> free_form_records(std::initializer_list<item> items);
std::string laid_out_record(const layout& fields, std::span<const field_value> values);
std::string laid_out_record(const layout& fields, std::span<const float> values);

}  // namespace recout::detail
