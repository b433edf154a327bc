#include "client/app/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>
#include <QWidget>

#include "client/windows/frm_help.h"

// The help pages live in the client's library; the program registers them before the first use.
static void RegisterHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace skar::client {

namespace {

constexpr const char* kTopicProperty = "skarHelpTopic";

QPointer<frmHelp>& Viewer() {
    static QPointer<frmHelp> viewer;
    return viewer;
}

// The help viewer, made when needed. While a modal dialog is open the viewer belongs to it, so that it takes
// input beside the dialog.
frmHelp* OpenViewer() {
    EnsureHelpPages();
    QWidget* modal = QApplication::activeModalWidget();
    QPointer<frmHelp>& viewer = Viewer();
    if (viewer && viewer->parentWidget() != modal) {
        viewer->setParent(modal, Qt::Window);
    }
    if (!viewer) viewer = new frmHelp(modal);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

class ContextHelp : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                // Seen by the widget with the focus (the event reaches the window's surface first).
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                    static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
                    watched->isWidgetType()) {
                    ShowHelp(HelpTopicOf(static_cast<QWidget*>(watched)));
                    return true;
                }
                break;
            case QEvent::WhatsThis: {
                // A control without an explanation of its own shows the page of its window.
                auto* widget = qobject_cast<QWidget*>(watched);
                if (widget == nullptr) break;
                for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
                    if (!w->whatsThis().isEmpty()) return false;
                    if (w->isWindow()) break;
                }
                event->accept();
                QWhatsThis::leaveWhatsThisMode();
                ShowHelp(HelpTopicOf(widget));
                return true;
            }
            case QEvent::WhatsThisClicked:
                ShowHelp(static_cast<QWhatsThisClickedEvent*>(event)->href());
                return true;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

void EnsureHelpPages() {
    static const bool registered = [] {
        RegisterHelpPages();
        return true;
    }();
    (void)registered;
}

void SetHelpTopic(QWidget* window, const QString& topic) {
    window->setProperty(kTopicProperty, topic);
}

QString HelpTopicOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        QString topic = w->property(kTopicProperty).toString();
        if (!topic.isEmpty()) return topic;
    }
    return QStringLiteral("index.html");
}

QString HelpPageUrl(const QString& topic) {
    return QStringLiteral("qrc:/help/") + (topic.isEmpty() ? QStringLiteral("index.html") : topic);
}

void ShowHelp(const QString& topic) {
    OpenViewer()->ShowTopic(topic.isEmpty() ? QStringLiteral("index.html") : topic);
}

void ShowHelpSearch(const QString& text) {
    OpenViewer()->ShowSearch(text);
}

void EnterWhatsThisMode() {
    QWhatsThis::enterWhatsThisMode();
}

void InstallContextHelp() {
    static ContextHelp* filter = nullptr;
    if (filter != nullptr) return;
    filter = new ContextHelp(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace skar::client
