/*
 * Repeats a failed save in a loop that ends by returning or rethrowing.
 */
#include "catalogue/save_retry.h"

namespace diz {

std::string SaveFailureText(const std::exception& e) {
  return e.what();
}

std::vector<int> SaveWithRetry(RunCatalogue& run, const std::string& catalogue_path,
                               const std::string& source_table_path,
                               const AskAfterFailedSave& ask) {
  for (;;) {
    try {
      return run.SaveAndExport(catalogue_path, source_table_path);
    } catch (const std::exception& e) {
      // An empty ask is tested first, as calling it would throw; the bare throw keeps the
      // exception's own type.
      if (!ask || ask(SaveFailureText(e)) != SaveAnswer::kRetry) throw;
    }
  }
}

}  // namespace diz
