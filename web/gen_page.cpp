// Build-time generator of the page's form: the controls of the window's
// design table (handlers/form_design.h) as HTML, and their places and sizes as
// CSS, written into the page's templates. Run by the web build under node:
//
//   gen_page index.html.in style.css.in index.html style.css
//
// In index.html.in "@CAPTION@" becomes the window's caption, "@FORM@" the
// controls in their tab order (ids the controls' names, their captions, the
// names a screen reader gives them, the spin edits' limits), "@REPORT_MENU@"
// the report menu's entries as buttons (handlers/report_menu.h),
// "@LIST_OPEN@", "@LIST_TITLE@", "@LIST_FILTER@" the catalogue list's opening
// button, title and filter field's name, "@LIST_HEADERS@" its column headers,
// each a button that sorts by its column (handlers/catalogue_list.h),
// "@LIST_ACTIONS@" the catalogue's actions as the dialog's two groups of
// buttons, "@UNDO@" and "@REDO@" the page's own buttons of the first two, and
// "@IMPORT_CSV@", "@EXPORT_CSV@" the numbers of the CSV actions
// (handlers/catalogue_list_presenter.h), "@EXPLANATION_MENU@" the explanation
// window's menu as buttons; in style.css.in "/* @FORM_STYLE@ */"
// becomes the frame's size, the font and each control's place, each label
// placed by the design's label rule (FormDesign::LabelBox), "/* @LIST_STYLE@ */"
// the list's columns' alignment and "/* @SHEET_STYLE@ */" the printed sheet's
// layout (kSheetLayout: margins in millimetres, sizes in points).
// For Button2 it writes
//   <button id="Button2" class="button">Изменения</button>
//   #Button2 { left: 656px; top: 256px; width: 75px; height: 25px; white-space: nowrap; }
// and for the stroke's label, above its edit at 608, 144 in a client area
// 804 pixels wide:
//   label[for="ss_LabeledEdit"] { left: 608px; bottom: 289px; max-width: 196px; }
// A marker missing from its template stops the build (exit code 1).
#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "handlers/catalogue_list.h"
#include "handlers/catalogue_list_presenter.h"
#include "handlers/form_design.h"
#include "handlers/report_menu.h"
#include "handlers/report_output.h"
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

// Each column's cells and header standing where ListColumnAlignment puts them.
//   .list td:nth-child(2), .list th:nth-child(2) button { text-align: left; }
std::string ListCss() {
  std::string css;
  for (int i = 0; i < diz::kListColumns; ++i) {
    const std::string n = std::to_string(i + 1);
    css += ".list td:nth-child(" + n + "), .list th:nth-child(" + n + ") button { text-align: " +
           (diz::ListColumnAlignment(static_cast<diz::ListColumn>(i)) == diz::CellAlignment::kLeft
                ? "left"
                : "right") +
           "; }\n";
  }
  return css;
}

// A key with Ctrl as aria-keyshortcuts writes it: "Control+Z", "Control+Shift+Z".
std::string KeyShortcut(char key, bool shift) {
  return std::string("Control+") + (shift ? "Shift+" : "") + key;
}

// A button of the catalogue's actions (kCatalogueActions): its number, its
// keys, its text without the slots (the page shows the slots and whether it
// can be taken as the core says, from the first report on).
//   <button type="button" id="Undo" data-action="0" aria-keyshortcuts="Control+Z">Отменить
//   запись</button>
std::string ActionButtonHtml(diz::CatalogueAction action, std::string_view id) {
  const diz::CatalogueActionEntry& entry = diz::kCatalogueActions[static_cast<std::size_t>(action)];
  std::string keys;
  if (entry.ctrl_key) keys = KeyShortcut(entry.ctrl_key, false);
  if (entry.shift_ctrl_key)
    keys += (keys.empty() ? "" : " ") + KeyShortcut(entry.shift_ctrl_key, true);
  return "<button type=\"button\"" + (id.empty() ? "" : " id=\"" + std::string(id) + "\"") +
         " data-action=\"" + std::to_string(static_cast<int>(action)) + "\"" +
         (keys.empty() ? "" : " aria-keyshortcuts=\"" + keys + "\"") + ">" + HtmlText(entry.text) +
         "</button>";
}

// The list dialog's actions: a group of buttons for each of its menus
// (kCatalogueMenuTitles), titled by the menu's title.
//   <div class="list-menu" role="group" aria-labelledby="ListMenu0"><span
//   class="list-menu-title" id="ListMenu0">Правка</span><button ...>Отменить запись</button>...
std::string ListActionsHtml() {
  std::string html;
  for (std::size_t m = 0; m < diz::kCatalogueMenuTitles.size(); ++m) {
    const std::string id = "ListMenu" + std::to_string(m);
    html += "<div class=\"list-menu\" role=\"group\" aria-labelledby=\"" + id +
            "\"><span class=\"list-menu-title\" id=\"" + id + "\">" +
            HtmlText(diz::kCatalogueMenuTitles[m]) + "</span>";
    for (const diz::CatalogueActionEntry& entry : diz::kCatalogueActions) {
      if (static_cast<std::size_t>(entry.menu) == m) html += ActionButtonHtml(entry.action, "");
    }
    html += "</div>\n";
  }
  return html;
}

// A menu's entries (kReportMenu, kExplanationMenu) as the page's buttons,
// each carrying its entry's number (in the attribute named by number) and
// its keys; ids by the entry's action where given.
//   <button id="SaveReport" data-report="1" aria-keyshortcuts="Control+S">Сохранить отчет…</button>
template <std::size_t N>
std::string MenuHtml(const std::array<diz::ReportMenuEntry, N>& menu, std::string_view number,
                     bool ids) {
  std::string html;
  for (std::size_t i = 0; i < N; ++i) {
    const diz::ReportMenuEntry& entry = menu[i];
    std::string keys;
    if (entry.ctrl_key) keys = KeyShortcut(entry.ctrl_key, false);
    if (entry.function_key) keys = "F" + std::to_string(entry.function_key);
    const char* id = entry.action == diz::ReportAction::kCopy    ? "CopyReport"
                     : entry.action == diz::ReportAction::kSave  ? "SaveReport"
                     : entry.action == diz::ReportAction::kPrint ? "PrintButton"
                                                                 : "ExplainButton";
    html += "<button type=\"button\"" + (ids ? " id=\"" + std::string(id) + "\"" : "") + " " +
            std::string(number) + "=\"" + std::to_string(i) + "\"" +
            (keys.empty() ? "" : " aria-keyshortcuts=\"" + keys + "\"") + ">" +
            HtmlText(entry.text) + "</button>\n";
  }
  return html;
}

std::string Pt(int points) {
  return std::to_string(points) + "pt";
}

// The printed sheet's layout (kSheetLayout) as the print style of the page's
// printed section, which page.js fills with the sheet's rows: the margin on
// every side of the paper, the title bold, the heading, the gap, the body's
// lines wrapping at their blanks, the footer after the last line, on the
// last page only; titles, heading lines and the footer do not wrap. (A
// footer fixed to the page's bottom edge, as the desktop's painters place
// it, Chromium repeats on every page, or leaves out, by where the page was
// scrolled to.)
std::string SheetCss() {
  const diz::SheetLayout& l = diz::kSheetLayout;
  return "/* Generated from the printed sheet's layout (handlers/report_output.h) by gen_page. */\n"
         "@media print {\n"
         "  @page { margin: " +
         std::to_string(l.margin_mm) +
         "mm; }\n"
         "  .sheet-title { font-size: " +
         Pt(l.title_points) +
         "; font-weight: bold; white-space: pre; }\n"
         "  .sheet-heading { font-size: " +
         Pt(l.heading_points) +
         "; white-space: pre; }\n"
         "  .sheet-body { font-size: " +
         Pt(l.body_points) +
         "; white-space: pre-wrap; overflow-wrap: normal; word-break: normal; }\n"
         "  .sheet-heading + .sheet-body, .sheet-title + .sheet-body { margin-top: " +
         Pt(l.gap_points) +
         "; }\n"
         "  .sheet-footer { margin-top: " +
         Pt(l.gap_points) + "; font-size: " + Pt(l.footer_points) +
         "; white-space: pre; break-inside: avoid; }\n}\n";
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
    page = Filled(page, "@REPORT_MENU@", MenuHtml(diz::kReportMenu, "data-report", true));
    page = Filled(page, "@EXPLANATION_MENU@",
                  MenuHtml(diz::kExplanationMenu, "data-explanation", false));
    page = Filled(page, "@LIST_OPEN@", HtmlText(diz::kListOpenEntry));
    page = Filled(page, "@LIST_TITLE@", HtmlText(diz::kListTitle));
    page = Filled(page, "@LIST_FILTER@", HtmlText(diz::kListFilterName));
    page = Filled(page, "@LIST_HEADERS@", ListHeadersHtml());
    page = Filled(page, "@LIST_ACTIONS@", ListActionsHtml());
    page = Filled(page, "@UNDO@", ActionButtonHtml(diz::CatalogueAction::kUndo, "Undo"));
    page = Filled(page, "@REDO@", ActionButtonHtml(diz::CatalogueAction::kRedo, "Redo"));
    page = Filled(page, "@IMPORT_CSV@",
                  std::to_string(static_cast<int>(diz::CatalogueAction::kImportCsv)));
    page = Filled(page, "@EXPORT_CSV@",
                  std::to_string(static_cast<int>(diz::CatalogueAction::kExportCsv)));
    Write(argv[3], page);
    std::string style = Filled(Read(argv[2]), "/* @FORM_STYLE@ */", FormCss());
    style = Filled(style, "/* @LIST_STYLE@ */", ListCss());
    Write(argv[4], Filled(style, "/* @SHEET_STYLE@ */", SheetCss()));
  } catch (const std::exception& e) {
    std::cerr << "gen_page: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
