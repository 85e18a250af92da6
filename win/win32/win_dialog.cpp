#include "win/win32/win_dialog.h"

#include <commdlg.h>

#include <string>

#include "win/forms/form_description.h"

namespace kaldora::win32 {
namespace {

UINT IconOf(engine::MessageKind kind) {
  switch (kind) {
    case engine::MessageKind::kError:
      return MB_ICONERROR;
    case engine::MessageKind::kWarning:
      return MB_ICONWARNING;
    case engine::MessageKind::kInformation:
      return MB_ICONINFORMATION;
  }
  return MB_ICONERROR;
}

// With no owner window the box is task-modal, so that the main window
// takes no clicks while a session's message is open.
int Box(engine::MessageKind kind, std::string_view title, std::string_view text, UINT buttons) {
  std::string t(title);
  std::string m(text);
  return MessageBoxA(nullptr, m.c_str(), t.c_str(), buttons | IconOf(kind) | MB_TASKMODAL);
}

// The open dialog's library is loaded when first asked for, from the
// system folder only: as an import it would come with the printing
// libraries (winspool, and under Wine CUPS and its own), a good part of
// the program's start for a dialog that most sessions never open.
using GetOpenFileNameFn = BOOL(WINAPI*)(LPOPENFILENAMEA);

GetOpenFileNameFn OpenFileDialog() {
  static const GetOpenFileNameFn open = [] {
    HMODULE dll = LoadLibraryExA("comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return dll == nullptr ? nullptr
                          : reinterpret_cast<GetOpenFileNameFn>(
                                reinterpret_cast<void*>(GetProcAddress(dll, "GetOpenFileNameA")));
  }();
  return open;
}

}  // namespace

void WindowsDialog::Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
                         engine::Emphasis) {
  Box(kind, title, text, MB_OK);
}

engine::RetryAnswer WindowsDialog::AskRetry(engine::MessageKind kind, std::string_view title,
                                            std::string_view text, engine::Emphasis) {
  return Box(kind, title, text, MB_RETRYCANCEL) == IDRETRY ? engine::RetryAnswer::kRetry
                                                           : engine::RetryAnswer::kCancel;
}

// Not asked by this program.
engine::YesNoAnswer WindowsDialog::AskYesNo(std::string_view, std::string_view, engine::Emphasis) {
  return {};
}

std::string WindowsDialog::AskLine(std::string_view) {
  return "";
}

std::optional<std::string> WindowsDialog::AskPath(std::string_view prompt) {
  std::string filter = kOpenDialogFilter;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.push_back('\0');
  std::string title(prompt);
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = main_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  const auto open = OpenFileDialog();
  if (open == nullptr || !open(&ofn)) return std::nullopt;
  return std::string(file);
}

void WindowsDialog::EndProgram(int status) {
  if (main_ != nullptr && IsWindow(main_)) DestroyWindow(main_);
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace kaldora::win32
