// The Ui port of the client: message boxes, questions, the main window's caption, the clipboard and the
// busy pointer, with Qt.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/platform/ui.h"

namespace skar::client {

class QtUi : public Ui {
  public:
    Answer Message(std::string_view text, Icon icon, std::string_view title, Buttons buttons) override;
    void SetCaption(std::string_view caption) override;
    void SetClipboardText(std::string_view text) override;
    void SetBusy(bool busy) override;
    // The report window (frmReport), modal.
    void Report(std::string_view title, std::span<const std::string> lines) override;

    // The window whose caption SetCaption sets (the main window once it exists), and the parent of the
    // message boxes.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  private:
    QPointer<QWidget> mainWindow_;
    bool busy_ = false;
};

// The title of a message box that names none.
inline constexpr const char* kProgramTitle = "Skarnhold";

}  // namespace skar::client
