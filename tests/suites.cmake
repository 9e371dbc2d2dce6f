# The Qt-free suites, listed once for every build that runs them: natively
# (and cross-built) core_tests holds both lists; the browser edition's
# web_core_tests (web/) only the first, since WebAssembly under node has no
# operating system to speak of. A new Qt-free test file goes into one of the two.

# Suites that need nothing of the operating system: no files, folders,
# processes, environment or floating-point environment.
set(DIZ_OS_FREE_SUITES
  errors/fatal_test.cpp
  text/decimal_test.cpp
  text/cp1251_test.cpp
  text/utf8_test.cpp
  text/numtext_test.cpp
  text/exact_num_test.cpp
  catalogue/catalogue_test.cpp
  catalogue/csv_cells_test.cpp
  catalogue/undo_test.cpp
  model/model_test.cpp
  model/trace_test.cpp
  report/report_test.cpp
  report/report_sheet_test.cpp
  report/explanation_test.cpp
  handlers/calculator_test.cpp
  handlers/form_design_test.cpp
  handlers/control_rules_test.cpp
  handlers/form_handlers_test.cpp
  handlers/report_menu_test.cpp
  handlers/catalogue_list_test.cpp
)

# Suites that do need it: files and folders, programs started, the
# floating-point environment.
set(DIZ_OS_SUITES
  platform/platform_test.cpp
  platform/file_test.cpp
  platform/dirs_test.cpp
  catalogue/catalogue_file_test.cpp
  catalogue/catalogue_csv_test.cpp
  catalogue/export_test.cpp
  catalogue/run_catalogue_test.cpp
  catalogue/pascal_text_test.cpp
  catalogue/fpc_test.cpp
  handlers/program_run_test.cpp
  handlers/report_output_test.cpp
  handlers/catalogue_list_presenter_test.cpp
  model/extended_test.cpp
)

# With DIZ_UNITY_TESTS, a many-file suite's target is compiled as CMake's unity
# build, a few of its files to one source: from nothing in about half the time,
# since GoogleTest's and the standard library's headers are read once a batch,
# but an edit recompiles its whole batch, so the scripts' test-only builds use
# it and the everyday build/ does not. The files of a suite then share their
# batch's anonymous namespace: a helper used by several goes into a header of
# tests/ (tests/doubles.h), one of a file's own has a name the others do not use.
function(diz_unity_suite target)
  if(DIZ_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

list(TRANSFORM DIZ_OS_FREE_SUITES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
list(TRANSFORM DIZ_OS_SUITES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
