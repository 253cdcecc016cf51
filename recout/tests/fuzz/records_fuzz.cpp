// Records built from the fuzzer's bytes against a small model of the record
// rules: free-form records (texts and reals, wrapped at the record's end)
// and laid-out records (runs of blanks and fixed-point, integer and text
// fields, given values of their kinds or of others), and the bytes a disk
// file and a device receive for the whole sequence. The model renders reals
// with the independent reference and integers with std::to_string, so that
// it shares no code with the library.
//
// The bytes: a record kind (even: free-form, odd: laid-out), then for a
// free-form record a count of items, each a real (an odd byte and a bit
// pattern) or a text (an even byte giving its length, and its bytes), and
// for a laid-out record a count of elements (modulo 17; the count divided
// by 17, modulo 3, asks for one value more or one fewer than the fields),
// each a run of blanks or a field (a byte: modulo 4, blanks, fixed-point,
// text or integer; 0x80 set, a value of another kind for the field, 0x40
// which other) with its width, and for a fixed-point field its decimals;
// then one value per field: a fixed-point field's a bit pattern, a text
// field's a length and its bytes, an integer field's a byte choosing its
// type (modulo 8: 8, 16, 32 or 64 bits, signed or unsigned) and eight
// bytes.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fuzz.hpp"
#include "recout/recout.hpp"
#include "records.hpp"
#include "reference/reference_render.hpp"
#include "stream.hpp"

namespace {

// One item as the model sees it: a text, or a real's rendered text.
struct model_item {
  bool real;
  std::string text;
};

namespace model {

// The columns of a free-form record that hold items: the control column is
// column 1, and no item reaches column 80.
constexpr std::size_t last_column = 79;

// A free-form record starts with its control blank. A text follows the last
// byte directly; one that would pass the last column fills it and goes on in
// a new record after the control blank. A real takes a field of 15 columns,
// 16 after a real, its text right-justified; one that would pass the last
// column starts a new record with its field's blanks, at least the control
// blank.
std::vector<std::string> free_form(const std::vector<model_item>& items) {
  std::vector<std::string> records{" "};
  bool after_real = false;
  for (const model_item& it : items) {
    if (!it.real) {
      std::string_view rest = it.text;
      while (records.back().size() + rest.size() > last_column) {
        const std::size_t fits = last_column - records.back().size();
        records.back() += rest.substr(0, fits);
        rest.remove_prefix(fits);
        records.emplace_back(" ");
      }
      records.back() += rest;
      after_real = false;
      continue;
    }
    const std::size_t field = after_real ? 16 : 15;
    const std::string justified = std::string(field - it.text.size(), ' ') + it.text;
    if (records.back().size() + field <= last_column) {
      records.back() += justified;
    } else {
      records.push_back(field > it.text.size() ? justified : " " + it.text);
    }
    after_real = true;
  }
  return records;
}

enum class kind { blanks, fixed, text, integer };

struct element {
  kind what;
  int width;
  int decimals;
};

struct value {
  kind what;      // fixed for a number
  float number;   // a number's
  std::string shown;  // an integer's decimal digits, or a text
};

// Blanks are owed until a field follows them. A fixed-point field takes a
// number, its text right-justified in its width, or asterisks when it is
// wider; an integer field an integer, the same; a text field a text,
// padded with blanks or cut to its width. Any other value, or a count of
// values other than the fields', refuses the record: no record.
std::optional<std::string> laid_out(const std::vector<element>& layout, const std::vector<value>& values) {
  std::string record;
  std::size_t owed = 0;
  std::size_t next = 0;
  for (const element& e : layout) {
    if (e.what == kind::blanks) {
      owed += static_cast<std::size_t>(e.width);
      continue;
    }
    if (next == values.size() || values[next].what != e.what) return std::nullopt;
    const value& v = values[next++];
    const auto width = static_cast<std::size_t>(e.width);
    record += std::string(owed, ' ');
    owed = 0;
    if (e.what == kind::fixed) {
      record += reference::fixed(reference::exact_expansion(v.number), e.width, e.decimals);
    } else if (e.what == kind::integer) {
      record += v.shown.size() > width ? std::string(width, '*') : std::string(width - v.shown.size(), ' ') + v.shown;
    } else {
      record += v.shown.substr(0, width) + std::string(width - std::min(width, v.shown.size()), ' ');
    }
  }
  if (next != values.size()) return std::nullopt;
  return record;
}

// A device: the control column chooses what comes before the record, the
// rest of the record follows, and a final CR LF ends the report.
std::string device_bytes(const std::vector<std::string>& records) {
  std::string bytes;
  bool first = true;
  for (const std::string& r : records) {
    const char control = r.empty() ? ' ' : r[0];
    if (control == '0') {
      bytes += first ? "\r\n" : "\r\n\r\n";
    } else if (control == '1') {
      bytes += "\r\n\f\b \r";
    } else if (control == '+') {
      bytes += "\r";
    } else if (!first) {
      bytes += "\r\n";
    }
    if (!r.empty()) bytes += r.substr(1);
    first = false;
  }
  if (!first) bytes += "\r\n";
  return bytes;
}

}  // namespace model

// A finite value from any bit pattern: an infinity or a NaN loses the lowest
// bit of its exponent.
float finite(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  return std::isfinite(value) ? value : std::bit_cast<float>(bits & ~0x00800000U);
}

// A layout of `elements`, which the library takes only as a braced list.
template <std::size_t... K>
recout::layout layout_of(const std::array<recout::layout_element, recout::layout::capacity>& elements,
                         std::index_sequence<K...>) {
  return recout::layout{elements[K]...};
}

template <std::size_t... N>
recout::layout layout_of(const std::array<recout::layout_element, recout::layout::capacity>& elements,
                         std::size_t size, std::index_sequence<N...>) {
  using maker = recout::layout (*)(const std::array<recout::layout_element, recout::layout::capacity>&);
  static constexpr maker makers[] = {
      [](const std::array<recout::layout_element, recout::layout::capacity>& e) {
        return layout_of(e, std::make_index_sequence<N>{});
      }...};
  return makers[size](elements);
}

// Keeps the records the library builds.
class collected : public recout::detail::record_sink {
 public:
  explicit collected(std::vector<std::string>& records) : records_(records) {}
  void take(std::string_view record) override { records_.emplace_back(record); }

 private:
  std::vector<std::string>& records_;
};

std::string shown(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(b));
      out += hex;
    }
  }
  return out;
}

// An integer of the type the byte `type` chooses, from eight bytes: the
// library's value and the model's digits.
std::pair<recout::field_value, std::string> integer_of(std::uint8_t type, std::uint64_t bits) {
  const auto of = [](auto v) { return std::pair<recout::field_value, std::string>{v, std::to_string(v)}; };
  switch (type % 8) {
    case 0: return of(static_cast<std::int8_t>(bits));
    case 1: return of(static_cast<std::uint8_t>(bits));
    case 2: return of(static_cast<std::int16_t>(bits));
    case 3: return of(static_cast<std::uint16_t>(bits));
    case 4: return of(static_cast<std::int32_t>(bits));
    case 5: return of(static_cast<std::uint32_t>(bits));
    case 6: return of(static_cast<std::int64_t>(bits));
    default: return of(bits);
  }
}

std::uint64_t u64(testkit::fuzz_input& in) {
  const std::uint64_t low = in.u32();
  return low | static_cast<std::uint64_t>(in.u32()) << 32;
}

// One laid-out record from the input: the library's, when it takes it, and
// the model's.
void laid_out(testkit::fuzz_input& in, std::vector<std::string>& records, std::vector<std::string>& expected) {
  std::array<recout::layout_element, recout::layout::capacity> elements{};
  std::vector<model::element> seen;
  std::vector<bool> other_kind;  // per field: a value of another kind
  std::vector<bool> which_other;
  const std::uint8_t count = in.byte();
  const std::size_t n = count % (recout::layout::capacity + 1);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint8_t b = in.byte();
    const auto what = static_cast<model::kind>(b % 4);
    const int width = in.byte() % (recout::max_columns + 1);
    const int decimals = what == model::kind::fixed ? in.byte() % (recout::max_columns + 1) : 0;
    switch (what) {
      case model::kind::blanks: elements[k] = recout::blanks(width); break;
      case model::kind::fixed: elements[k] = recout::fixed(width, decimals); break;
      case model::kind::text: elements[k] = recout::text(width); break;
      case model::kind::integer: elements[k] = recout::integer(width); break;
    }
    seen.push_back({what, width, decimals});
    if (what != model::kind::blanks) {
      other_kind.push_back((b & 0x80) != 0);
      which_other.push_back((b & 0x40) != 0);
    }
  }
  // The values: each field's own kind, or another.
  std::vector<recout::field_value> values;
  std::vector<model::value> modelled;
  std::vector<float> numbers;  // the values as floats, where all are numbers
  const auto number = [&] {
    const float f = finite(in.u32());
    values.emplace_back(f);
    modelled.push_back({model::kind::fixed, f, ""});
    numbers.push_back(f);
  };
  const auto text = [&] {
    const std::string_view t = in.bytes(in.byte());
    values.emplace_back(t);
    modelled.push_back({model::kind::text, 0.0F, std::string(t)});
  };
  const auto integer = [&] {
    const std::uint8_t type = in.byte();
    auto [v, digits] = integer_of(type, u64(in));
    values.push_back(v);
    modelled.push_back({model::kind::integer, 0.0F, std::move(digits)});
  };
  std::size_t field = 0;
  for (const model::element& e : seen) {
    if (e.what == model::kind::blanks) continue;
    const bool other = other_kind[field];
    const bool second = which_other[field++];
    if (e.what == model::kind::fixed) {
      if (other) {
        text();
      } else {
        number();
      }
    } else if (e.what == model::kind::text) {
      if (!other) {
        text();
      } else if (second) {
        integer();
      } else {
        number();
      }
    } else if (!other) {
      integer();
    } else if (second) {
      text();
    } else {
      number();
    }
  }
  // One value more, or one fewer.
  if ((count / (recout::layout::capacity + 1)) % 3 == 1) {
    number();
  } else if ((count / (recout::layout::capacity + 1)) % 3 == 2 && !values.empty()) {
    values.pop_back();
    modelled.pop_back();
    numbers.clear();
  }
  const recout::layout fields = layout_of(elements, n, std::make_index_sequence<recout::layout::capacity + 1>{});
  std::optional<std::string> record;
  try {
    record = recout::detail::laid_out_record(fields, std::span<const recout::field_value>(values));
  } catch (const std::invalid_argument&) {
  }
  const std::optional<std::string> model_record = model::laid_out(seen, modelled);
  if (record.has_value() != model_record.has_value()) {
    testkit::fuzz_finding(std::string("a laid-out record ") + (record ? "taken" : "refused") + ", the model's " +
                          (model_record ? "taken" : "refused"));
  }
  // A list of floats makes the same record where every value is a number.
  if (numbers.size() == values.size()) {
    std::optional<std::string> from_floats;
    try {
      from_floats = recout::detail::laid_out_record(fields, std::span<const float>(numbers));
    } catch (const std::invalid_argument&) {
    }
    if (from_floats != record) testkit::fuzz_finding("a list of floats makes another record than its field values");
  }
  if (record) records.push_back(*record);
  if (model_record) expected.push_back(*model_record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testkit::fuzz_input in(data, size);
  std::vector<std::string> records;
  std::vector<std::string> expected;
  for (int count = 0; count < 64 && !in.empty(); ++count) {
    if (in.byte() % 2 == 0) {
      std::vector<recout::item> items;
      std::vector<model_item> seen;
      const int n = in.byte() % 12;
      for (int k = 0; k < n; ++k) {
        const std::uint8_t b = in.byte();
        if (b % 2 == 1) {
          const float value = finite(in.u32());
          items.emplace_back(value);
          seen.push_back({true, reference::free_form(reference::exact_expansion(value))});
        } else {
          const std::string_view text = in.bytes(b / 2);
          items.emplace_back(text);
          seen.push_back({false, std::string(text)});
        }
      }
      collected sink(records);
      recout::detail::free_form_records(items, sink);
      for (std::string& r : model::free_form(seen)) expected.push_back(std::move(r));
    } else {
      laid_out(in, records, expected);
    }
  }
  for (std::size_t k = 0; k < records.size() && k < expected.size(); ++k) {
    if (records[k] != expected[k]) {
      testkit::fuzz_finding("record " + std::to_string(k + 1) + " is \"" + shown(records[k]) + "\", the model's \"" +
                            shown(expected[k]) + "\"");
    }
  }
  if (records.size() != expected.size()) {
    testkit::fuzz_finding(std::to_string(records.size()) + " records, the model's " + std::to_string(expected.size()));
  }
  std::string device;
  for (std::size_t k = 0; k < records.size(); ++k) {
    std::string bytes;
    recout::detail::device_bytes(bytes, records[k], k > 0);
    device += bytes;
  }
  if (!records.empty()) device += "\r\n";  // the end of the report on a device
  if (device != model::device_bytes(expected)) {
    testkit::fuzz_finding("a device receives \"" + shown(device) + "\", the model's \"" +
                          shown(model::device_bytes(expected)) + "\"");
  }
  return 0;
}
