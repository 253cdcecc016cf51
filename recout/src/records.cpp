#include "records.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "channel.hpp"
#include "render.hpp"

namespace recout {
namespace detail {
namespace {

// Columns of a free-form record after its control column.
constexpr int record_room = 79;
// The field of a free-form real; one more column when it follows a real.
constexpr int real_field = 15;
// Owed blanks up to this many are written as one run of this length.
constexpr std::size_t short_blank_run = 16;

// The layout state of the free-form record being built, in a buffer of
// its own: no item reaches the last of its 80 columns.
class free_form_builder {
 public:
  explicit free_form_builder(record_sink& sink) : sink_(sink) {}

  void add(const item& it) {
    if (it.is_real()) {
      add_real(it.value());
    } else {
      add_text(it.text());
    }
  }

  void finish() {
    if (size_ == 0) record_[size_++] = ' ';  // a blank record: the control blank alone
    sink_.take(std::string_view(record_.data(), size_));
  }

 private:
  void add_text(std::string_view text) {
    if (pending_ != 1) pending_ = 0;  // only the control blank precedes a text
    after_real_ = false;
    while (static_cast<int>(text.size()) >= room_) {
      // Cut the text: what fits ends this record, the rest starts the next
      // one after its control blank.
      const auto fits = static_cast<std::size_t>(room_ - 1);
      append(text.substr(0, fits));
      text.remove_prefix(fits);
      new_record();
      pending_ = 1;
      room_ = record_room;
    }
    append(text);
    room_ -= static_cast<int>(text.size());
  }

  void add_real(float value) {
    const free_form_text text = free_form_of(value);
    const int size = static_cast<int>(text.length);
    const int needed = after_real_ ? real_field + 1 : real_field;
    after_real_ = true;
    if (needed < room_) {
      pending_ += needed - size;
      append_real(text);
      room_ -= needed;
      return;
    }
    // The real starts a new record with its owed blanks: its separator (if
    // any) and its justifying blanks. The first of them stands in the
    // control column, which holds a blank even when none is owed, so the
    // real keeps all its characters.
    new_record();
    pending_ = std::max(needed - size, 1);
    room_ = record_room + 1 - pending_ - size;
    append_real(text);
  }

  // A real's owed blanks, then its text written in place.
  void append_real(const free_form_text& text) {
    put_owed_blanks();
    put_free_form_text(record_.data() + size_, text);
    size_ += text.length;
  }

  void append(std::string_view text) {
    put_owed_blanks();
    if (!text.empty()) std::memcpy(record_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }

  // The blanks owed before the next item. A short run is written as a run
  // of constant length, a few stores, into the buffer's spare room past
  // the record's 80 columns; what lies past the owed blanks is overwritten
  // or never sent.
  void put_owed_blanks() {
    const auto owed = static_cast<std::size_t>(pending_);
    if (owed <= short_blank_run) {
      std::memset(record_.data() + size_, ' ', short_blank_run);
    } else {
      std::memset(record_.data() + size_, ' ', owed);
    }
    size_ += owed;
    pending_ = 0;
  }

  void new_record() {
    sink_.take(std::string_view(record_.data(), size_));
    size_ = 0;
  }

  record_sink& sink_;
  std::array<char, record_room + 1 + short_blank_run> record_;  // bytes up to size_ are set
  std::size_t size_ = 0;
  int pending_ = 1;  // the control column
  int room_ = record_room;
  bool after_real_ = false;
};

// Keeps the records it is given.
class collected : public record_sink {
 public:
  void take(std::string_view record) override { records.emplace_back(record); }
  std::vector<std::string> records;
};

// Sends each record of one output step to the report channel, which the
// step holds throughout.
class to_channel : public record_sink {
 public:
  void take(std::string_view record) override { step_.send(record); }

 private:
  channel_step step_;
};

}  // namespace

void free_form_records(std::span<const item> items, record_sink& sink) {
  free_form_builder builder(sink);
  for (const item& it : items) builder.add(it);
  builder.finish();
}

std::vector<std::string> free_form_records(std::initializer_list<item> items) {
  collected sink;
  free_form_records(std::span<const item>(items.begin(), items.size()), sink);
  return std::move(sink.records);
}

namespace {

[[noreturn]] void refuse_counts() {
  throw std::invalid_argument(
      "a laid-out record needs one value per fixed-point field, integer field and text field");
}

[[noreturn]] void refuse_kind() {
  throw std::invalid_argument(
      "a laid-out record takes a number for a fixed-point field, an integer for an integer field and a text for a "
      "text field");
}

// A text field: the text's first `width` bytes, blanks after a shorter one.
void put_text(char* out, std::string_view text, std::size_t width) {
  const std::size_t kept = std::min(text.size(), width);
  if (kept != 0) std::memcpy(out, text.data(), kept);
  std::memset(out + kept, ' ', width - kept);
}

// What each field of a record takes from a list of floats (numbers alone)
// or of field values (any kind).
void put_field(char* out, const layout_element& field, float value) {
  if (field.what != layout_element::kind::fixed) refuse_kind();
  put_fixed(out, value, field.width, field.decimals);
}

void put_field(char* out, const layout_element& field, const field_value& value) {
  const auto width = static_cast<std::size_t>(field.width);
  if (field.what == layout_element::kind::fixed) [[likely]] {
    if (value.what() == field_value::kind::text) refuse_kind();
    put_fixed(out, value.value(), field.width, field.decimals);
  } else if (field.what == layout_element::kind::integer) {
    if (value.what() != field_value::kind::integer) refuse_kind();
    put_integer(out, width, value.negative(), value.magnitude());
  } else {
    if (value.what() != field_value::kind::text) refuse_kind();
    put_text(out, value.text(), width);
  }
}

// The record's elements in order, each field at the end of the blanks owed
// before it. Every field is checked before it is written, and a record that
// is refused is never sent, so what was written of it does not matter.
template <class Value>
std::size_t put_elements(char* out, const layout& fields, std::span<const Value> values) {
  std::size_t size = 0;
  std::size_t pending = 0;
  auto value = values.begin();
  for (const layout_element& element : fields) {
    // An element made by hand is held to the bounds of those the functions
    // make.
    if (element.width < 0 || element.width > max_columns || element.decimals < 0 || element.decimals > max_columns) {
      throw std::invalid_argument("a layout element takes 0 to 132 columns and 0 to 132 decimals");
    }
    if (element.what == layout_element::kind::blanks) {
      pending += static_cast<std::size_t>(element.width);
      continue;
    }
    if (element.what != layout_element::kind::fixed && element.what != layout_element::kind::integer &&
        element.what != layout_element::kind::text) {
      throw std::invalid_argument("a layout element is a run of blanks, a fixed-point, an integer or a text field");
    }
    if (value == values.end()) refuse_counts();
    // Owed blanks are few, mostly: one run of constant length, a few
    // stores, where it fits the buffer; what it writes past them the field
    // writes over, or is never sent.
    if (pending <= short_blank_run && size + short_blank_run <= max_record_length) {
      std::memset(out + size, ' ', short_blank_run);
    } else {
      std::memset(out + size, ' ', pending);
    }
    size += pending;
    pending = 0;
    put_field(out + size, element, *value++);
    size += static_cast<std::size_t>(element.width);
  }
  if (value != values.end()) refuse_counts();
  return size;  // blanks owed at the end are never written
}

}  // namespace

std::size_t put_laid_out_record(char* out, const layout& fields, std::span<const field_value> values) {
  return put_elements(out, fields, values);
}

std::size_t put_laid_out_record(char* out, const layout& fields, std::span<const float> values) {
  return put_elements(out, fields, values);
}

std::string laid_out_record(const layout& fields, std::span<const field_value> values) {
  std::array<char, max_record_length> record;
  return std::string(record.data(), put_laid_out_record(record.data(), fields, values));
}

std::string laid_out_record(const layout& fields, std::span<const float> values) {
  std::array<char, max_record_length> record;
  return std::string(record.data(), put_laid_out_record(record.data(), fields, values));
}

}  // namespace detail

void write_free_form(std::initializer_list<item> items) {
  // A value that is not finite is a fault before the call takes the
  // channel, as a laid-out record's is: the thread's fault handler, the
  // user's code, never runs inside a step (where a record of its own would
  // find the channel held by its own thread), and nothing of the call is
  // written.
  for (const item& it : items) {
    if (it.is_real()) (void)checked(it.value());
  }
  detail::to_channel sink;
  detail::free_form_records(std::span<const item>(items.begin(), items.size()), sink);
}

namespace {

template <class Value>
void send_laid_out(const layout& fields, std::span<const Value> values) {
  std::array<char, detail::max_record_length> record;
  detail::send_record(std::string_view(record.data(), detail::put_laid_out_record(record.data(), fields, values)));
}

}  // namespace

void write_laid_out(const layout& fields, std::span<const float> values) { send_laid_out(fields, values); }

void write_laid_out(const layout& fields, std::span<const field_value> values) { send_laid_out(fields, values); }

void write_laid_out(const layout& fields, std::initializer_list<field_value> values) {
  send_laid_out(fields, std::span<const field_value>(values.begin(), values.size()));
}

}  // namespace recout
