// Program entry of kaldora. The build names the simulator edition; the
// edition picks the engine profile and the forms' edition items, and
// nothing else differs.
#include <windows.h>

#include "win/forms/form_description.h"
#include "win/forms/main_form.h"
#include "win/win32/win_dialog.h"
#include "win/win32/window.h"

namespace {

// A build for an edition named nowhere here does not compile.
#if defined(KV_EDITION_dos)
constexpr engine::SimEdition kEdition = engine::SimEdition::kDos;
#elif defined(KV_EDITION_windows)
constexpr engine::SimEdition kEdition = engine::SimEdition::kWindows;
#else
#error "the build names no simulator edition (KV_EDITION_windows or KV_EDITION_dos)"
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace kaldora;
  win32::FormWindow::RegisterClasses(instance);

  // The application object: a hidden window that carries the title.
  WNDCLASSA app{};
  app.lpfnWndProc = DefWindowProcA;
  app.hInstance = instance;
  app.lpszClassName = "TApplication";
  RegisterClassA(&app);
  HWND application = CreateWindowExA(0, "TApplication", kApplicationTitle, WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance, nullptr);

  win32::WindowsDialog dialog;
  win32::AboutWindow about(kEdition);
  win32::MainWindow window(kEdition, about);
  if (!window.Create(instance)) return 1;
  TMainForm form(engine::ProfileOf(kEdition), dialog, window);
  window.Attach(&form);
  dialog.SetMainWindow(window.hwnd());
  // The construction's start-up and the create event end the program
  // themselves (through the dialog) when a check fails.
  if (form.Construct() != 0 || form.FormCreate() != 0) return 1;
  if (!about.Create(instance)) return 1;
  int status = window.Run();
  DestroyWindow(application);
  return status;
}
