#pragma once
// libzip's functions, taken from the library the first time an update archive is opened: its
// dependencies would otherwise all load at start. Any thread.
#include <zip.h>

#include "base/result.hpp"

namespace zolva::shell {

struct ZipLibrary {
  decltype(&zip_error_init) error_init;
  decltype(&zip_error_fini) error_fini;
  decltype(&zip_error_strerror) error_strerror;
  decltype(&zip_source_buffer_create) source_buffer_create;
  decltype(&zip_source_free) source_free;
  decltype(&zip_open_from_source) open_from_source;
  decltype(&zip_discard) discard;
  decltype(&zip_strerror) strerror;
  decltype(&zip_get_num_entries) get_num_entries;
  decltype(&zip_get_name) get_name;
  decltype(&zip_file_get_external_attributes) file_get_external_attributes;
  decltype(&zip_fopen_index) fopen_index;
  decltype(&zip_fread) fread;
  decltype(&zip_fclose) fclose;
  decltype(&zip_file_strerror) file_strerror;
};

// The library, loaded once; the loader's error when it cannot be.
base::Result<const ZipLibrary*> zip_library();

}  // namespace zolva::shell
