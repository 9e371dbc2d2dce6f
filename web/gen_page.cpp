// Build-time generator of the page's form: the controls of the window's
// design table (handlers/form_design.h) as HTML, and their places and sizes as
// CSS, written into the page's templates. Run by the web build under node:
//
//   gen_page index.html.in style.css.in index.html style.css
//
// In index.html.in "@CAPTION@" becomes the window's caption, "@FORM@" the
// controls in their tab order (ids the controls' names, their captions, the
// names a screen reader gives them, the spin edits' limits) and
// "@REPORT_COPY@" the report menu's copy entry, "@LIST_OPEN@", "@LIST_TITLE@",
// "@LIST_FILTER@" the catalogue list's opening button, title and filter
// field's name, "@LIST_HEADERS@" its column headers, each a button that sorts
// by its column (handlers/catalogue_list.h); in style.css.in
// "/* @FORM_STYLE@ */" becomes the frame's size, the font and each control's
// place, each label placed by the design's label rule (FormDesign::LabelBox).
// For Button2 it writes
//   <button id="Button2" class="button">Изменения</button>
//   #Button2 { left: 656px; top: 256px; width: 75px; height: 25px; white-space: nowrap; }
// and for the stroke's label, above its edit at 608, 144 in a client area
// 804 pixels wide:
//   label[for="ss_LabeledEdit"] { left: 608px; bottom: 289px; max-width: 196px; }
// A marker missing from its template stops the build (exit code 1).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/catalogue_list.h"
#include "handlers/form_design.h"
#include "handlers/report_menu.h"
#include "handlers/spin_rules.h"
#include "report/report_sheet.h"

namespace {

using diz::ControlKind;
using diz::FormControl;
using diz::HtmlText;
using diz::kMaindizForm;

// The frame the page draws around the client area: a border on every side
// and the caption bar above.
constexpr int kFrameBorder = 4;
constexpr int kCaptionBar = 22;

constexpr diz::Place PageClientArea() {
  return {0, 0, kMaindizForm.outer.width - 2 * kFrameBorder,
          kMaindizForm.outer.height - 2 * kFrameBorder - kCaptionBar};
}

std::string Px(int pixels) {
  return std::to_string(pixels) + "px";
}

// A caption with its mnemonic ("&Close"): the letter after "&" underlined.
std::string CaptionHtml(std::string_view text) {
  const std::size_t amp = text.find('&');
  if (amp == std::string_view::npos || amp + 1 >= text.size()) return HtmlText(text);
  return HtmlText(text.substr(0, amp)) + "<u>" + HtmlText(text.substr(amp + 1, 1)) + "</u>" +
         HtmlText(text.substr(amp + 2));
}

// ` accesskey="c"` for a caption with a mnemonic, else nothing.
std::string AccessKey(std::string_view text) {
  const std::size_t amp = text.find('&');
  if (amp == std::string_view::npos || amp + 1 >= text.size()) return "";
  const char key = text[amp + 1];
  return " accesskey=\"" + HtmlText(std::string(1, key >= 'A' && key <= 'Z' ? key + 32 : key)) +
         "\"";
}

// ` aria-label="..."` when the control's own text does not name it.
std::string AriaLabel(const FormControl& c) {
  if (c.accessible_name.empty()) return "";
  return " aria-label=\"" + HtmlText(diz::AccessibleName(c)) + "\"";
}

std::string ControlHtml(const FormControl& c) {
  const std::string id = HtmlText(c.name);
  const std::string focus = c.tab_order == 0 ? " autofocus" : "";
  switch (c.kind) {
    case ControlKind::kMemo:
      return "<textarea id=\"" + id + "\"" + AriaLabel(c) + " spellcheck=\"false\"" + focus + ">" +
             HtmlText(c.text) + "</textarea>";
    case ControlKind::kCloseButton:
      return "<button id=\"" + id + "\" class=\"button\"" + AccessKey(c.text) + AriaLabel(c) +
             focus + "><span class=\"close-glyph\" aria-hidden=\"true\"></span>" +
             CaptionHtml(c.text) + "</button>";
    case ControlKind::kButton:
      return "<button id=\"" + id + "\" class=\"button\"" + AccessKey(c.text) + AriaLabel(c) +
             focus + ">" + CaptionHtml(c.text) + "</button>";
    case ControlKind::kLabeledEdit:
      return "<label class=\"edit-label\" for=\"" + id + "\">" + HtmlText(c.text) +
             "</label>\n<input class=\"edit\" id=\"" + id + "\"" + AriaLabel(c) + focus +
             " autocomplete=\"off\" spellcheck=\"false\">";
    case ControlKind::kSpinEdit:
      return "<div class=\"spin\" id=\"" + id + "_box\">\n  <input id=\"" + id + "\" value=\"" +
             HtmlText(c.text) + "\" role=\"spinbutton\"" + AriaLabel(c) + " aria-valuenow=\"" +
             std::to_string(diz::SpinValue(c.text, c.minimum)) + "\" aria-valuemin=\"" +
             std::to_string(c.minimum) + "\" aria-valuemax=\"" + std::to_string(c.maximum) + "\"" +
             focus +
             " autocomplete=\"off\" spellcheck=\"false\" inputmode=\"numeric\">\n"
             "  <button class=\"spin-up\" id=\"" +
             id +
             "_up\" tabindex=\"-1\" aria-label=\"Больше\"></button>\n"
             "  <button class=\"spin-down\" id=\"" +
             id + "_down\" tabindex=\"-1\" aria-label=\"Меньше\"></button>\n</div>";
    case ControlKind::kStaticText:
      return "<span id=\"" + id + "\">" + HtmlText(c.text) + "</span>";
  }
  return "";
}

std::string PlaceCss(const diz::Place& p, bool sized) {
  std::string css = "left: " + Px(p.left) + "; top: " + Px(p.top) + ";";
  if (sized) css += " width: " + Px(p.width) + "; height: " + Px(p.height) + ";";
  return css;
}

std::string ControlCss(const FormControl& c) {
  const std::string id = "#" + std::string(c.name);
  switch (c.kind) {
    case ControlKind::kMemo:
      return id + " { " + PlaceCss(c.place, true) + " }\n";
    case ControlKind::kCloseButton:
    case ControlKind::kButton:
      return id + " { " + PlaceCss(c.place, true) +
             (c.wraps ? " white-space: normal; }\n" : " white-space: nowrap; }\n");
    case ControlKind::kLabeledEdit: {
      // The label's box for a text of no width gives its left edge, the
      // bottom it keeps however many lines it takes, and one line's height;
      // it wraps at the room the rule gives it.
      const diz::Place client = PageClientArea();
      const diz::Place line = kMaindizForm.LabelBox(c, client.width, 0, [](int) { return 0; });
      return id + " { " + PlaceCss(c.place, true) + " }\nlabel[for=\"" + std::string(c.name) +
             "\"] { left: " + Px(line.left) + "; bottom: " + Px(client.height - line.bottom()) +
             "; max-width: " + Px(kMaindizForm.LabelRoom(c, client.width)) +
             "; min-height: " + Px(line.height) + "; line-height: " + Px(line.height) + "; }\n";
    }
    case ControlKind::kSpinEdit:
      return id + "_box { " + PlaceCss(c.place, true) + " }\n";
    case ControlKind::kStaticText:
      return id + " { " + PlaceCss(c.place, false) +
             " line-height: " + Px(kMaindizForm.label_height) + "; }\n";
  }
  return "";
}

// The controls in the order the Tab key visits them; a static text comes
// right before the control it labels, any other out of the order at the end.
std::vector<const FormControl*> DocumentOrder() {
  std::vector<const FormControl*> stops;
  for (const FormControl& c : kMaindizForm.controls) {
    if (c.tab_order != diz::kNoTabStop) stops.push_back(&c);
  }
  std::stable_sort(stops.begin(), stops.end(), [](const FormControl* a, const FormControl* b) {
    return a->tab_order < b->tab_order;
  });
  std::vector<const FormControl*> order;
  std::vector<const FormControl*> rest;
  for (const FormControl* stop : stops) {
    for (const FormControl& c : kMaindizForm.controls) {
      if (c.tab_order == diz::kNoTabStop && c.labels == stop->name) order.push_back(&c);
    }
    order.push_back(stop);
  }
  for (const FormControl& c : kMaindizForm.controls) {
    if (std::find(order.begin(), order.end(), &c) == order.end()) rest.push_back(&c);
  }
  order.insert(order.end(), rest.begin(), rest.end());
  return order;
}

std::string FormHtml() {
  std::string html;
  for (const FormControl* c : DocumentOrder()) html += ControlHtml(*c) + "\n";
  return html;
}

std::string FormCss() {
  const diz::Place client = PageClientArea();
  std::string css =
      "/* Generated from the window's design table (handlers/form_design.h) by gen_page. */\n"
      ":root {\n  --font-family: \"" +
      std::string(kMaindizForm.font_name) +
      "\";\n  --font-size: " + std::to_string(kMaindizForm.font_points) +
      "pt;\n  --form-width: " + Px(kMaindizForm.outer.width) +
      ";\n}\n\n.form { width: var(--form-width); height: " + Px(kMaindizForm.outer.height) +
      "; border-width: " + Px(kFrameBorder) + "; }\n.caption { height: " + Px(kCaptionBar) +
      "; }\n.client { width: " + Px(client.width) + "; height: " + Px(client.height) + "; }\n\n";
  for (const FormControl& c : kMaindizForm.controls) css += ControlCss(c);
  return css;
}

// The catalogue list's column headers: a sorting button in each, which names
// its column by the number ListOrder takes (ListColumn).
//   <th scope="col"><button type="button" data-column="0">№</button></th>
std::string ListHeadersHtml() {
  std::string html;
  for (std::size_t i = 0; i < diz::kListHeaders.size(); ++i) {
    html += "<th scope=\"col\"><button type=\"button\" data-column=\"" + std::to_string(i) + "\">" +
            HtmlText(diz::kListHeaders[i]) + "</button></th>";
  }
  return html;
}

std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return text.str();
}

void Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

// Every marker in text replaced by what; at least one must be there.
std::string Filled(std::string text, std::string_view marker, const std::string& what) {
  std::size_t at = text.find(marker);
  if (at == std::string::npos)
    throw std::runtime_error("no " + std::string(marker) + " in a template");
  for (; at != std::string::npos; at = text.find(marker, at + what.size())) {
    text.replace(at, marker.size(), what);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: gen_page index.html.in style.css.in index.html style.css\n";
    return 2;
  }
  try {
    std::string page = Read(argv[1]);
    page = Filled(page, "@CAPTION@", HtmlText(kMaindizForm.caption));
    page = Filled(page, "@FORM@", FormHtml());
    page = Filled(page, "@REPORT_COPY@",
                  HtmlText(diz::ReportMenuEntryOf(diz::ReportAction::kCopy).text));
    page = Filled(page, "@LIST_OPEN@", HtmlText(diz::kListOpenEntry));
    page = Filled(page, "@LIST_TITLE@", HtmlText(diz::kListTitle));
    page = Filled(page, "@LIST_FILTER@", HtmlText(diz::kListFilterName));
    page = Filled(page, "@LIST_HEADERS@", ListHeadersHtml());
    Write(argv[3], page);
    Write(argv[4], Filled(Read(argv[2]), "/* @FORM_STYLE@ */", FormCss()));
  } catch (const std::exception& e) {
    std::cerr << "gen_page: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
