// The window layer: real Win32 windows built from the form descriptions.
// MainWindow is TMainForm's control surface; the about box is a second
// form shown modally from it.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "win/forms/form_description.h"
#include "win/forms/main_form.h"

namespace kaldora::win32 {

// One top-level window and its controls, built from a FormDescription.
class FormWindow {
 public:
  explicit FormWindow(FormDescription layout) : layout_(std::move(layout)) {}
  virtual ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Creates the window and every control, all hidden until Show.
  bool Create(HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }
  HWND Control(ControlId id) const;
  const FormDescription& layout() const { return layout_; }

  static void RegisterClasses(HINSTANCE instance);
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  virtual void OnCommand(Command command) = 0;
  virtual void OnHint(const char* hint) { (void)hint; }
  virtual void OnDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Remembers the focused control, given back when the window is activated.
  void NoteFocus();
  const ControlDescription* DescriptionOf(HWND control) const;
  HFONT FontFor(const ControlDescription& c, int pixels);
  // The font the control's text is drawn in: its own, or a smaller one
  // when its text did not fit in its own (FitText).
  HFONT FittedFont(const ControlDescription& c);
  // Gives the control the largest font, from its own size down, in which
  // its current text fits (see text_fit.h), and redraws it if asked.
  void FitText(HWND control, const ControlDescription& c, bool redraw = true);
  void SetListFont(ControlId id, int points);
  // Gives the controls their hints, once, when the form has them.
  void AddTooltips();

  FormDescription layout_;
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr;
  HWND focus_ = nullptr;  // the focused control while the window is inactive
  HWND tips_ = nullptr;
  HINSTANCE instance_ = nullptr;
  std::map<ControlId, HWND> controls_;
  std::map<HWND, const ControlDescription*> descriptions_;
  std::map<COLORREF, HBRUSH> brushes_;
  std::map<std::string, HFONT> fonts_;
  std::map<const ControlDescription*, int> fitted_pixels_;

 private:
  HBRUSH Brush(Rgb colour);
  Rgb BackgroundOf(const ControlDescription& c) const;
  Rgb ParentBackgroundOf(const ControlDescription& c) const;
  void DrawButton(const DRAWITEMSTRUCT& item);
  void CreateMenuBar();
  friend LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
};

class AboutWindow final : public FormWindow {
 public:
  explicit AboutWindow(engine::SimEdition edition) : FormWindow(AboutBoxDescription(edition)) {}
  // Shows the box modally over owner until OK, Enter or its close box.
  void RunModal(HWND owner);

 protected:
  void OnCommand(Command command) override;

 private:
  bool done_ = false;
};

class MainWindow final : public FormWindow, public FormControls {
 public:
  MainWindow(engine::SimEdition edition, AboutWindow& about)
      : FormWindow(MainFormDescription(edition)), about_(about) {}

  void Attach(TMainForm* form) { form_ = form; }
  // Shows the window and runs the message loop until it is closed.
  int Run();

  void SetCaption(ControlId id, std::string_view text) override;
  std::string Caption(ControlId id) const override;
  void SetVisible(ControlId id, bool visible) override;
  void SetEnabled(ControlId id, bool enabled) override;
  void Show(ControlId id) override;
  void Hide(ControlId id) override;
  void ClearLines(ControlId id) override;
  void AddLine(ControlId id, std::string_view line) override;
  void SetFontSize(ControlId id, int points) override;
  void Focus(ControlId id) override;
  void SetStatusText(std::string_view text) override;
  void ShowAboutBox() override;
  void CloseMainWindow() override;

 protected:
  void OnCommand(Command command) override;
  void OnHint(const char* hint) override;
  void OnDestroy() override;

 private:
  void TrackHint(HWND under_mouse);

  AboutWindow& about_;
  TMainForm* form_ = nullptr;
  std::string hint_;
};

}  // namespace kaldora::win32
