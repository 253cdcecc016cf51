#include "report.hpp"

namespace testkit {

std::string free_form_row(const std::vector<std::string>& texts) {
  std::string row = " ";
  std::size_t width = 15;
  for (const std::string& text : texts) {
    row += std::string(width - text.size(), ' ') + text;
    width = 16;
  }
  return row;
}

std::string as_device(const std::vector<std::string>& records) {
  std::string bytes;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (k > 0) bytes += "\r\n";
    bytes += records[k].substr(1);
  }
  return bytes + "\r\n";
}

}  // namespace testkit
