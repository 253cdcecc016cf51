// Records built from the fuzzer's bytes against a small model of the record
// rules: free-form records (texts and reals, wrapped at the record's end)
// and laid-out records (runs of blanks and fixed-point fields), and the
// bytes a disk file and a device receive for the whole sequence. The model
// renders reals with the independent reference, so that it shares no code
// with the library.
//
// The bytes: a record kind (even: free-form, odd: laid-out), then for a
// free-form record a count of items, each a real (an odd byte and a bit
// pattern) or a text (an even byte giving its length, and its bytes), and
// for a laid-out record a count of elements, each a run of blanks (an even
// byte and its columns) or a field (an odd byte, its width and decimals),
// followed by one bit pattern per field.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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

struct element {
  bool field;
  int width;
  int decimals;
};

// Blanks are owed until a field follows them; a field's text is
// right-justified in its width, or asterisks when it is wider.
std::string laid_out(const std::vector<element>& layout, const std::vector<float>& values) {
  std::string record;
  std::size_t owed = 0;
  std::size_t next = 0;
  for (const element& e : layout) {
    if (!e.field) {
      owed += static_cast<std::size_t>(e.width);
      continue;
    }
    record += std::string(owed, ' ') +
              reference::fixed(reference::exact_expansion(values[next++]), e.width, e.decimals);
    owed = 0;
  }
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
      std::array<recout::layout_element, recout::layout::capacity> elements{};
      std::vector<model::element> seen;
      const std::size_t n = in.byte() % (recout::layout::capacity + 1);
      for (std::size_t k = 0; k < n; ++k) {
        const bool field = in.byte() % 2 == 1;
        const int width = in.byte() % (recout::max_columns + 1);
        const int decimals = field ? in.byte() % (recout::max_columns + 1) : 0;
        elements[k] = field ? recout::fixed(width, decimals) : recout::blanks(width);
        seen.push_back({field, width, decimals});
      }
      std::vector<float> values;
      for (const model::element& e : seen) {
        if (e.field) values.push_back(finite(in.u32()));
      }
      const recout::layout fields = layout_of(elements, n, std::make_index_sequence<recout::layout::capacity + 1>{});
      records.push_back(recout::detail::laid_out_record(fields, values));
      expected.push_back(model::laid_out(seen, values));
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
