/*
 * Loads libzip at run time by its shared-object name and binds each function the updater uses into
 * a ZipLibrary table of function pointers. The load runs once, on the first call to zip_library,
 * and its outcome is kept for every later call. That outcome is either the filled table or the
 * loader's error.
 */
#include "shell/update/zip_library.hpp"

#include "base/shared_library.hpp"

namespace zolva::shell {

namespace {

constexpr char kSoname[] = "libzip.so.4";

base::Result<ZipLibrary> load() {
  auto library = ZOLVA_TRY(base::SharedLibrary::open(kSoname));
  ZipLibrary zip{};
  // The && chain stops at the first name that cannot be bound, so a partly filled table is never
  // returned. The error text does not say which function was missing.
  const bool bound =
      library.bind("zip_error_init", zip.error_init) &&
      library.bind("zip_error_fini", zip.error_fini) &&
      library.bind("zip_error_strerror", zip.error_strerror) &&
      library.bind("zip_source_buffer_create", zip.source_buffer_create) &&
      library.bind("zip_source_free", zip.source_free) &&
      library.bind("zip_open_from_source", zip.open_from_source) &&
      library.bind("zip_discard", zip.discard) && library.bind("zip_strerror", zip.strerror) &&
      library.bind("zip_get_num_entries", zip.get_num_entries) &&
      library.bind("zip_get_name", zip.get_name) &&
      library.bind("zip_file_get_external_attributes", zip.file_get_external_attributes) &&
      library.bind("zip_fopen_index", zip.fopen_index) && library.bind("zip_fread", zip.fread) &&
      library.bind("zip_fclose", zip.fclose) &&
      library.bind("zip_file_strerror", zip.file_strerror);
  if (!bound) return base::fail(std::string(kSoname) + " lacks a function the program uses");
  return zip;
}

}  // namespace

base::Result<const ZipLibrary*> zip_library() {
  // A function-local static is initialised only once, even with concurrent callers, so a failed
  // load is never retried: every later call gets the same error.
  static const base::Result<ZipLibrary> loaded = load();
  if (!loaded) return std::unexpected(loaded.error());
  // The pointer refers to the static object, so it stays valid for the rest of the program.
  return &*loaded;
}

}  // namespace zolva::shell
