// The engine's seven inputs, one row each: every place an input has in the
// program, so that the record's reading and writing, the report's input lines,
// the handlers' reading of the edits, the catalogue list's columns, the CSV
// columns, the Pascal export and diztable's columns all go over this one table.
// A new input is a member of tdvidiz and of EngineInputs (record.h), its use in
// the model, and a row here. Texts in Windows-1251 (written here in UTF-8).
//
//   const EngineInput& ss = InputOf(EditField::SS);
//   ss.name == "SS"                    // the member, CSV column, Pascal field, diztable column
//   ss.kind == InputKind::kReal
//   ss.report_line == 6                // from 0: the report's line "Ход поршня(см) 180"
//   ss.report_label == "Ход поршня(см) "   ss.edit_label == "Ход поршня(см)"
//   ss.list_header == "Ход поршня (см)"
//   InputsOf(dvi_.slot(1)).SS == 180   // the record's values, name through SlotName
//   InputsOf(dvi_.slot(1)).*ss.real == 180
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/record.h"
#include "text/cp1251_literal.h"

namespace diz {

// The inputs, in the order of the table (the report's, the CSV's, the export's).
enum class EditField { nazv, obor0, moch0, DD, SS, mat, bb };
inline constexpr int kInputCount = 7;

enum class InputKind {
  kName,  // text; a slot keeps kNameMax characters
  kReal,  // a double, shown through FormatNum
  kCode,  // an unsigned 8-bit code, shown through FormatInt; a typed integer keeps its low 8 bits
};

struct EngineInput {
  EditField field;
  InputKind kind;
  std::string_view name;               // the member's name, which the CSV column, the Pascal field
                                       // and diztable's column take
  double tdvidiz::*record_real;        // kReal: the record's member
  std::uint8_t tdvidiz::*record_code;  // kCode: the record's member
  double EngineInputs::*real;          // kReal: the value's member
  std::uint8_t EngineInputs::*code;    // kCode: the value's member
  std::string_view edit_label;         // the labelled edit's label in the window
  std::string_view report_label;       // the report line's text before the value
  std::size_t report_line;             // the report line (from 0) that shows the value
  std::string_view list_header;        // the catalogue list's column header
};

namespace engine_inputs {
inline constexpr Cp1251Literal kNazvEdit = "НАЗВАНИЕ ДВИГАТЕЛЯ";
inline constexpr Cp1251Literal kNazvReport = "НАЗВАНИЕ ДВИГАТЕЛЯ ";
inline constexpr Cp1251Literal kNazvList = "Название";
inline constexpr Cp1251Literal kObor0Edit = "'Число оборотов в мин ";
inline constexpr Cp1251Literal kObor0Report = "Число оборотов в мин ";
inline constexpr Cp1251Literal kObor0List = "Обороты в мин";
inline constexpr Cp1251Literal kMoch0Edit = "Мощность (КВТ на цилиндр)";
inline constexpr Cp1251Literal kMoch0Report = "Мощность (КВТ на цилиндр) ";
inline constexpr Cp1251Literal kMoch0List = "КВТ на цилиндр";
inline constexpr Cp1251Literal kDDEdit = "Диаметр (см)";
inline constexpr Cp1251Literal kDDReport = "Диаметр (см) ";
inline constexpr Cp1251Literal kSSEdit = "Ход поршня(см)";
inline constexpr Cp1251Literal kSSReport = "Ход поршня(см) ";
inline constexpr Cp1251Literal kSSList = "Ход поршня (см)";
inline constexpr Cp1251Literal kMatEdit = "Вид материала(0- чугун,1-сулумин)";
inline constexpr Cp1251Literal kMatList = "Материал";
inline constexpr Cp1251Literal kBbEdit = "число полостей цилиндров ";
inline constexpr Cp1251Literal kBbList = "Полости";
}  // namespace engine_inputs

inline constexpr std::array<EngineInput, kInputCount> kEngineInputs = {{
    // clang-format off
    {EditField::nazv, InputKind::kName, "nazv", nullptr, nullptr, nullptr, nullptr,
     engine_inputs::kNazvEdit.view(), engine_inputs::kNazvReport.view(), 1,
     engine_inputs::kNazvList.view()},
    {EditField::obor0, InputKind::kReal, "obor0", &tdvidiz::obor0, nullptr, &EngineInputs::obor0,
     nullptr, engine_inputs::kObor0Edit.view(), engine_inputs::kObor0Report.view(), 3,
     engine_inputs::kObor0List.view()},
    {EditField::moch0, InputKind::kReal, "moch0", &tdvidiz::moch0, nullptr, &EngineInputs::moch0,
     nullptr, engine_inputs::kMoch0Edit.view(), engine_inputs::kMoch0Report.view(), 4,
     engine_inputs::kMoch0List.view()},
    {EditField::DD, InputKind::kReal, "DD", &tdvidiz::DD, nullptr, &EngineInputs::DD, nullptr,
     engine_inputs::kDDEdit.view(), engine_inputs::kDDReport.view(), 5,
     engine_inputs::kDDEdit.view()},  // the list's header is the edit's label
    {EditField::SS, InputKind::kReal, "SS", &tdvidiz::SS, nullptr, &EngineInputs::SS, nullptr,
     engine_inputs::kSSEdit.view(), engine_inputs::kSSReport.view(), 6,
     engine_inputs::kSSList.view()},
    // The report writes the code right after its label, without a blank.
    {EditField::mat, InputKind::kCode, "mat", nullptr, &tdvidiz::mat, nullptr, &EngineInputs::mat,
     engine_inputs::kMatEdit.view(), engine_inputs::kMatEdit.view(), 7,
     engine_inputs::kMatList.view()},
    {EditField::bb, InputKind::kCode, "bb", nullptr, &tdvidiz::bb, nullptr, &EngineInputs::bb,
     engine_inputs::kBbEdit.view(), engine_inputs::kBbEdit.view(), 8,
     engine_inputs::kBbList.view()},
    // clang-format on
}};

// The row of a field: InputOf(EditField::SS).name == "SS".
constexpr const EngineInput& InputOf(EditField field) {
  return kEngineInputs[static_cast<std::size_t>(field)];
}

// The fields in the table's order, for loops that need only the field.
inline constexpr std::array<EditField, kInputCount> kEditFields = [] {
  std::array<EditField, kInputCount> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = kEngineInputs[i].field;
  return fields;
}();

// A record's inputs as values (the name through SlotName), and the values
// stored into a record (the name through SetSlotName, cut to 10 characters);
// every other byte of the record stays as it is.
EngineInputs InputsOf(const tdvidiz& record);
void StoreInputs(tdvidiz& record, const EngineInputs& inputs);

}  // namespace diz
