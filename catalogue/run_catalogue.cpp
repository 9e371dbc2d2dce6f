#include "catalogue/run_catalogue.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/export.h"

namespace diz {

RunCatalogue::RunCatalogue() : working_(&own_) {}

RunCatalogue::RunCatalogue(Catalogue& working) : working_(&working) {}

void RunCatalogue::Load(const std::string& path) {
  Catalogue read;
  LoadCatalogue(read, path);
  Start(read);
}

void RunCatalogue::Start(const Catalogue& cat) {
  *working_ = cat;
  loaded_ = cat;
  stored_ = StoredSlots();
}

tdvidiz& RunCatalogue::StoreInto(int k) {
  tdvidiz& record = working_->slot(k);
  stored_.Mark(k);
  return record;
}

std::vector<int> RunCatalogue::Merge(const Catalogue* now) {
  std::vector<int> gave_way;
  const Catalogue merged = MergeStoredSlots(loaded_, *working_, stored_, now, gave_way);
  *working_ = merged;
  loaded_ = merged;
  return gave_way;
}

std::vector<int> RunCatalogue::SaveAndExport(const std::string& catalogue_path,
                                             const std::string& source_table_path) {
  Catalogue saved = *working_;
  std::vector<int> gave_way;
  {
    CatalogueSave save(catalogue_path);
    gave_way = save.Write(saved, loaded_, stored_);
    WriteSourceTable(saved, source_table_path);
  }
  *working_ = saved;
  loaded_ = saved;
  return gave_way;
}

}  // namespace diz
