#include "records.hpp"

#include <algorithm>
#include <stdexcept>

#include "channel.hpp"

namespace recout {
namespace detail {
namespace {

// Columns of a free-form record after its control column.
constexpr int record_room = 79;
// The field of a free-form real; one more column when it follows a real.
constexpr int real_field = 15;

// The layout state of the free-form record being built.
class free_form_builder {
 public:
  explicit free_form_builder(std::vector<std::string>& records) : records_(records) {}

  void add(const item& it) {
    if (it.is_real()) {
      add_real(render_free_form(it.value()));
    } else {
      add_text(it.text());
    }
  }

  void finish() {
    if (record_.empty()) record_.push_back(' ');  // a blank record: the control blank alone
    records_.push_back(std::move(record_));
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

  void add_real(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int needed = after_real_ ? real_field + 1 : real_field;
    after_real_ = true;
    if (needed < room_) {
      pending_ += needed - size;
      append(text);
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
    append(text);
  }

  void append(std::string_view text) {
    record_.append(static_cast<std::size_t>(pending_), ' ');
    record_.append(text);
    pending_ = 0;
  }

  void new_record() {
    records_.push_back(std::move(record_));
    record_.clear();
  }

  std::vector<std::string>& records_;
  std::string record_;
  int pending_ = 1;  // the control column
  int room_ = record_room;
  bool after_real_ = false;
};

}  // namespace

std::vector<std::string> free_form_records(std::span<const item> items) {
  std::vector<std::string> records;
  free_form_builder builder(records);
  for (const item& it : items) builder.add(it);
  builder.finish();
  return records;
}

std::string laid_out_record(const layout& fields, std::span<const float> values) {
  std::size_t wanted = 0;
  for (const layout_element& element : fields) {
    if (element.what == layout_element::kind::fixed) ++wanted;
  }
  if (wanted != values.size()) {
    throw std::invalid_argument("a laid-out record needs one value per fixed-point field");
  }
  std::string record;
  std::size_t pending = 0;
  auto value = values.begin();
  for (const layout_element& element : fields) {
    if (element.what == layout_element::kind::blanks) {
      pending += static_cast<std::size_t>(element.width);
      continue;
    }
    record.append(pending, ' ');
    pending = 0;
    record += render_fixed(*value++, element.width, element.decimals);
  }
  return record;  // blanks owed at the end are never written
}

}  // namespace detail

void write_free_form(std::initializer_list<item> items) {
  for (const std::string& record : detail::free_form_records(items)) detail::send_record(record);
}

void write_laid_out(const layout& fields, std::initializer_list<float> values) {
  detail::send_record(detail::laid_out_record(fields, {values.begin(), values.size()}));
}

void write_laid_out(const layout& fields, std::initializer_list<real> values) {
  std::vector<float> stored;
  stored.reserve(values.size());
  for (const real value : values) stored.push_back(value.value());
  detail::send_record(detail::laid_out_record(fields, stored));
}

}  // namespace recout
