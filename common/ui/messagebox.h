#pragma once
// Every message box of the system goes through here, so tests can answer it without a modal loop.
#include "ports.h"

#include <QString>
#include <functional>

class QWidget;

namespace torn::ui {

// Title "INTRODUCCIÓ DE DADES", warning icon, one OK button, modal.
void showMessage(QWidget *parent, const QString &text);

// Replaces the real box (tests); an empty function restores it.
using MessageHandler = std::function<void(QWidget *parent, const QString &text)>;
void setMessageHandler(MessageHandler handler);

// The core's message port, answered through showMessage.
class MessageBoxPort : public MessagePort {
public:
    explicit MessageBoxPort(QWidget *parent) : m_parent(parent) {}
    void showMessage(const std::string &text) override;

private:
    QWidget *m_parent;
};

} // namespace torn::ui
