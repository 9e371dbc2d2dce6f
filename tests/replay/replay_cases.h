// The table of operator's cases (tests/replay/cases.txt) as the C++ drivers
// read it: the Qt window's replay, the Windows program's test, the handlers'
// reference replay. Its format is described at the top of that file; the page
// test reads it with tests/replay/cases.py.
//
//   std::vector<ReplayCase> cases = ReadReplayCases(text);
//   cases[1].name == "Slot6ThenZeroCalculationGives200And5"
//   cases[1].steps[0] == ReplayStep{"type", "SpinEdit1", "6"}
//   cases[1].steps[4] == ReplayStep{"expect", "line", "16 постоянная времени судна 200"}
//   ExpectedLine(cases[1].steps[4]) == std::pair{16, "постоянная времени судна 200"}
//   Unescaped("AB\\r\\nCD") == "AB\r\nCD"
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace diz::testing_support {

struct ReplayStep {
  std::string verb;     // type, paste, click, doubleclick, up, down, press, menu, answer,
                        // write, expect
  std::string control;  // the control's name (for press, answer: the keys, the answer; for
                        // write: the file); for expect what it checks
  std::string text;     // the rest of the line, escapes undone
  friend bool operator==(const ReplayStep&, const ReplayStep&) = default;
};

struct ReplayCase {
  std::string name;
  char separator = '.';
  std::vector<ReplayStep> steps;
};

// "\n", "\r" and "\\" in a step's text.
inline std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The verbs of the table, and the things an "expect" step checks (cases.txt
// describes each).
inline bool KnownStep(const ReplayStep& step) {
  for (const char* verb : {"type", "paste", "click", "doubleclick", "up", "down", "press", "menu",
                           "answer", "write"}) {
    if (step.verb == verb) return true;
  }
  if (step.verb != "expect") return false;
  for (const char* what :
       {"line", "text", "box", "list", "selected", "focus", "window", "entry", "disabled"}) {
    if (step.control == what) return true;
  }
  return false;
}

// The cases of the table's text; throws std::runtime_error on a line it does not know.
inline std::vector<ReplayCase> ReadReplayCases(const std::string& table) {
  std::vector<ReplayCase> cases;
  std::size_t at = 0;
  while (at < table.size()) {
    std::size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t verb_end = line.find(' ');
    const std::string verb = line.substr(0, verb_end);
    const std::string rest = verb_end == std::string::npos ? "" : line.substr(verb_end + 1);
    if (verb == "case") {
      cases.push_back({rest, '.', {}});
      continue;
    }
    if (cases.empty()) throw std::runtime_error("a step before the first case: " + line);
    if (verb == "separator" && rest.size() == 1 && cases.back().steps.empty()) {
      cases.back().separator = rest[0];
      continue;
    }
    const std::size_t control_end = rest.find(' ');
    ReplayStep step{
        verb, rest.substr(0, control_end),
        control_end == std::string::npos ? "" : Unescaped(rest.substr(control_end + 1))};
    const bool known = KnownStep(step);
    if (!known || step.control.empty()) throw std::runtime_error("an unknown step: " + line);
    cases.back().steps.push_back(std::move(step));
  }
  return cases;
}

inline std::vector<ReplayCase> ReadReplayCasesFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return ReadReplayCases(std::string(std::istreambuf_iterator<char>(in), {}));
}

// An "expect line" step's line number and text; an "expect text" step's
// control and text.
inline std::pair<int, std::string> ExpectedLine(const ReplayStep& step) {
  const std::size_t blank = step.text.find(' ');
  return {std::stoi(step.text.substr(0, blank)),
          blank == std::string::npos ? "" : step.text.substr(blank + 1)};
}
inline std::pair<std::string, std::string> ExpectedText(const ReplayStep& step) {
  const std::size_t blank = step.text.find(' ');
  return {step.text.substr(0, blank),
          blank == std::string::npos ? "" : step.text.substr(blank + 1)};
}

}  // namespace diz::testing_support
