#include "messagebox.h"

#include <QMessageBox>

namespace torn::ui {

namespace {
MessageHandler &handler()
{
    static MessageHandler h;
    return h;
}
} // namespace

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }

void showMessage(QWidget *parent, const QString &text)
{
    if (handler()) {
        handler()(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("INTRODUCCIÓ DE DADES"), text, QMessageBox::Ok, parent);
    box.exec();
}

void MessageBoxPort::showMessage(const std::string &text)
{
    torn::ui::showMessage(m_parent, QString::fromStdString(text));
}

} // namespace torn::ui
