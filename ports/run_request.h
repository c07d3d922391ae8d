#pragma once
// What one press of "&Go!" asks for, taken once when it is pressed: the
// operation, the size, the check marks, the folders and the selected file.
// The run reads only this value; the lists may be browsed meanwhile without
// changing where it reads or writes. The window fills it from its controls
// (read_run_request), parvix-cli from its arguments.

#include "ports/form_state.h"
#include "ports/window_port.h"

#include <string>

namespace ui {

struct RunRequest {
  bool split = false;  // Option5
  bool join = false;   // Option6
  SizeOption size_option = SizeOption::k144M;
  std::string size_text;  // the `size` box
  bool raw_split = false;
  bool delete_orig = false;
  bool delete_split = false;
  bool checksum_file = false;  // the split writes <base>.sha256
  RecoveryAmount recovery;     // "Recovery Data...": PAR 2.0 files beside the set
  std::string source_dir;      // Dir1 path
  std::string dest_dir;        // Dir2 path
  std::string file_list_dir;   // File1 path
  std::string selected_file;   // File1 selected name ("" for none)
  // Full DOS path of the selected file; empty when none is selected (a
  // split then makes an archive of the source folder first).
  std::string source_path;
};

// The request as WINDOW and FORM show it now.
inline RunRequest read_run_request(const WindowPort& window, const FormState& form) {
  RunRequest request;
  request.split = window.split_chosen();
  request.join = window.join_chosen();
  request.size_option = window.size_option();
  request.size_text = window.size_text();
  request.raw_split = window.raw_split_checked();
  request.delete_orig = window.delete_orig_checked();
  request.delete_split = window.delete_split_checked();
  request.checksum_file = window.checksum_file_checked();
  request.recovery = window.recovery_amount();
  request.source_dir = window.source_dir();
  request.dest_dir = window.dest_dir();
  request.file_list_dir = window.file_list_dir();
  request.selected_file = window.selected_file();
  request.source_path = form.source_path;
  return request;
}

}  // namespace ui
