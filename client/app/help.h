// The program's help: our own HTML pages, built into the program, shown in the help viewer with its contents
// and search. F1 opens the page of the window that has the focus; What's This mode explains the control
// clicked next, and a link in such an explanation opens its page.
#pragma once

#include <QString>

class QWidget;

namespace skar::client {

// The page (and anchor) that F1 opens for a window and everything in it, e.g. "editors.html#unit".
void SetHelpTopic(QWidget* window, const QString& topic);
// The topic of the widget or the nearest window around it; the contents when none has one.
QString HelpTopicOf(const QWidget* widget);

// Opens the help viewer (or brings it forward) at a page; the contents page when the topic is empty.
void ShowHelp(const QString& topic = {});
// Opens the help viewer at its search, with the text searched for already.
void ShowHelpSearch(const QString& text = {});
// Switches the program into What's This mode: the next click explains what was clicked.
void EnterWhatsThisMode();

// Installs F1 and the links of What's This explanations for the whole program. Call once.
void InstallContextHelp();

// Makes the pages available (they are built into the program); the help functions call it themselves.
void EnsureHelpPages();

// The resource path of a help page ("qrc:/help/index.html").
QString HelpPageUrl(const QString& topic);

}  // namespace skar::client
