/*
 * Builds the file names and failure texts for the report's ways out and tells from a path's ending
 * whether a PDF is wanted.
 */
#include "handlers/report_menu.h"

namespace diz {

namespace {

std::string WithDetail(std::string_view text, std::string_view detail) {
  std::string out(text);
  // An empty detail adds no colon, leaving the bare sentence.
  if (!detail.empty()) out += ": " + std::string(detail);
  return out;
}

}  // namespace

std::string ReportFileName(std::string_view extension) {
  return std::string(report_menu::kFileStem.view()) + std::string(extension);
}

std::string ExplanationFileName(std::string_view extension) {
  return std::string(report_menu::kExplanationStem.view()) + std::string(extension);
}

bool WantsPdf(std::string_view path) {
  // Keeps size() - 4 from wrapping round on a shorter path.
  if (path.size() < 4) return false;
  const std::string_view end = path.substr(path.size() - 4);
  for (std::size_t i = 0; i < 4; ++i) {
    // Folds ASCII capitals only: "R.PDF" ends in ".PDF", which compares as ".pdf".
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != ".pdf"[i]) return false;
  }
  return true;
}

std::string ReportNotSaved(std::string_view detail) {
  return WithDetail(report_menu::kNotSaved.view(), detail);
}

std::string ReportNotPrinted(std::string_view detail) {
  return WithDetail(report_menu::kNotPrinted.view(), detail);
}

}  // namespace diz
