#pragma once
// Every message box and file dialog of the system goes through here, so tests can answer them
// without a modal loop.
#include "ports.h"

#include <QString>
#include <functional>

class QWidget;

namespace torn::ui {

// The title of the data-entry messages.
QString dataEntryTitle();

// Warning icon, one OK button, modal; titled "INTRODUCCIÓ DE DADES" unless a title is given.
void showMessage(QWidget *parent, const QString &text);
void showMessage(QWidget *parent, const QString &title, const QString &text);

// Replaces the real box (tests); an empty function restores it. It receives the text only.
using MessageHandler = std::function<void(QWidget *parent, const QString &text)>;
void setMessageHandler(MessageHandler handler);

// Whether to save the changes before they are lost: "Desa", "No desis" or "Anul·la".
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer askToSave(QWidget *parent, const QString &title, const QString &text);
using SaveQuestionHandler = std::function<SaveAnswer(QWidget *parent, const QString &text)>;
void setSaveQuestionHandler(SaveQuestionHandler handler);

// A file to open or a name to save under; an empty text when the person cancels.
enum class FileChoice { Open, Save };
struct FileRequest {
    FileChoice choice;
    QString title;
    QString suggested; // a path or a directory to start from
    QString suffix;    // "sulcam": the filter and the suffix added to a name without one
    QString filter;    // "Feines de sulcam (*.sulcam)"
};
QString chooseFile(QWidget *parent, const FileRequest &request);
using FileHandler = std::function<QString(QWidget *parent, const FileRequest &request)>;
void setFileHandler(FileHandler handler);

// The core's message port, answered through showMessage.
class MessageBoxPort : public MessagePort {
public:
    explicit MessageBoxPort(QWidget *parent) : m_parent(parent) {}
    void showMessage(const std::string &text, std::string_view field) override;

private:
    QWidget *m_parent;
};

} // namespace torn::ui
